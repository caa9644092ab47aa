#include "platform/spline/TrackMesh.h"

#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/TrackMeshBuilder.h"

namespace kr {

void TrackMesh::onCreate() {
    if (buildOnCreate) {
        build();
    }
}

void TrackMesh::onAfterFrame() {
    if (firstFrameDone_) {
        return;
    }
    firstFrameDone_ = true;
    if (!announceAfterFirstFrame) {
        return;
    }
    if (built_) {
        onMeshBuilt.invoke();
    } else {
        build(); // not built at creation (or it failed then): this is its first surface
    }
}

SplinePath* TrackMesh::resolvePath() {
    if (SplinePath* authored = path.get()) {
        return authored;
    }
    SplinePath* found = object().getComponentInParent<SplinePath>();
    if (found != nullptr) {
        path = Ref<SplinePath>(found);
    }
    return found;
}

bool TrackMesh::build() {
    SplinePath* source = resolvePath();
    if (source == nullptr) {
        Log::error("TrackMesh '" + object().name() + "': no SplinePath to build along");
        return false;
    }
    if (const std::string problem = TrackMeshBuilder::validate(settings); !problem.empty()) {
        Log::error("TrackMesh '" + object().name() + "': " + problem);
        return false;
    }
    MeshData built = TrackMeshBuilder::build(source->curve(), settings);

    // The path answers in world space; the mesh lives in this object's space so it moves with it.
    const Mat4 toLocal = node().worldToLocal();
    for (Vec3& p : built.positions) {
        p = toLocal.transformPoint(p);
    }
    for (Vec3& n : built.normals) {
        n = node().inverseTransformDirection(n);
    }

    object().setLayer(kTrackLayer);
    MeshCollider* collider = object().getComponent<MeshCollider>();
    if (collider == nullptr) {
        collider = &object().addComponent<MeshCollider>();
    }
    if (!collider->setMesh(built.positions, built.indices)) {
        // The collider has logged why; a surface that is not solid is no finished track.
        return false;
    }
    mesh_ = std::move(built);
    built_ = true;
    onMeshBuilt.invoke();
    return true;
}

} // namespace kr
