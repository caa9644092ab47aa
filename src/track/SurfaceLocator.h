#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class SceneNode;
class TrackMesh;

// Drops the children of its object onto whatever lies below them: authored scenery (trees, signs,
// arches) follows the generated ground instead of floating where it was authored.
class SurfaceLocator : public Component {
public:
    bool relocateOnStart = false;
    bool postSplineBuildRelocate = false;
    Ref<TrackMesh> splineMesh;
    bool relocateNestedChildren = false;
    bool normalUp = false;

    void onCreate() override;
    void onBegin() override;

    void Relocate();

    static constexpr float kRayHeight = 20.0f; // world units above each child

private:
    void drop(SceneNode& target) const;
};

} // namespace kr
