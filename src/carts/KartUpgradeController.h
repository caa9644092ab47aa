#pragma once

#include "carts/KartUpgrade.h"
#include "platform/math/Vec3.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

#include <array>
#include <map>

namespace kr {

// A kart's look at an upgrade stage: the body's paint, the parts bolted on or taken off, and the
// tail pipes' layout. The player's kart shows its Speed stage; an opponent wears a stage drawn at
// random. Looks only: nothing here touches the race.
class KartUpgradeController : public Component {
public:
    std::map<int, KartUpgrade> cartUpgrades; // stage number (0, 1, 2 ... without gaps) to its look
    Ref<MeshRenderer> cartBodyRenderer;      // gets the stage's texture
    std::array<Ref<SceneObject>, 2> tailpipes;
    std::array<Vec3, 2> tailpipePositionSmall{}; // local positions of the two pipes
    std::array<Vec3, 2> tailpipePositionBig{};

    // Every stage up to `index` counts as reached; an index past the last stage shows the last one.
    void SetUpgradeStage(int index);
    void SetTailpipePosition(bool big);

private:
    bool ownsBodyMaterial_ = false;
};

} // namespace kr
