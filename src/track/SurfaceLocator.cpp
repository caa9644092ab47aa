/*
 * Casts a ray down from above each child and moves the child to the hit point, at begin, after
 * mesh builds, or on a direct call, depending on the flags.
 */
#include "track/SurfaceLocator.h"

#include "platform/scene/SceneObject.h"
#include "platform/spline/TrackMesh.h"
#include "track/SurfaceRaycast.h"

#include <vector>

namespace kr {

void SurfaceLocator::onCreate() {
    if (!postSplineBuildRelocate) {
        return;
    }
    if (TrackMesh* mesh = splineMesh.get()) {
        Ref<SurfaceLocator> self(this);
        mesh->onMeshBuilt.add([self] {
            if (SurfaceLocator* live = self.get()) {
                live->Relocate();
            }
        });
    }
}

void SurfaceLocator::onBegin() {
    if (relocateOnStart) {
        Relocate();
    }
}

void SurfaceLocator::drop(SceneNode& target) const {
    const Vec3 origin = target.position() + Vec3::up() * kRayHeight;
    const auto hit = SurfaceRaycast::castDown(target.object().scene(), origin, SurfaceRaycast::kAllLayers);
    // With nothing below, the child keeps its authored place and rotation.
    if (!hit) {
        return;
    }
    target.setPosition(hit->point);
    if (normalUp) {
        // The turn is applied in world space, on top of the current rotation. Once up matches the
        // normal it adds nothing, so relocating again does not build up tilt.
        target.setRotation(Quat::fromToRotation(target.up(), hit->normal) * target.rotation());
    }
}

void SurfaceLocator::Relocate() {
    // Copies: a drop never reparents, but the lists are the nodes' own.
    const std::vector<SceneNode*> children = node().children();
    for (SceneNode* child : children) {
        drop(*child);
        // Nested children come after their parent, because moving the parent carries them along
        // and would undo an earlier drop.
        if (relocateNestedChildren) {
            const std::vector<SceneNode*> grandchildren = child->children();
            for (SceneNode* grandchild : grandchildren) {
                drop(*grandchild);
            }
        }
    }
}

} // namespace kr
