#pragma once

#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace kr {

// Dresses a driver in a skin drawn at random: every part of the suit shares one material of its
// own with that texture.
class ActorController : public Component {
public:
    std::vector<Ref<MeshRenderer>> actorRenderers;
    std::vector<TexturePtr> actorSkins;

    void onBegin() override;

    // The skin the driver wears; null before onBegin or without skins.
    const TexturePtr& skin() const { return skin_; }

private:
    TexturePtr skin_;
};

} // namespace kr
