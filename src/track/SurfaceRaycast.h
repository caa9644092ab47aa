#pragma once

#include "platform/math/Vec3.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kr {

class Scene;
class SceneObject;

struct SurfaceHit {
    Vec3 point;
    Vec3 normal = Vec3::up();
    float distance = 0.0f;
    SceneObject* object = nullptr;
};

// Straight-down rays for placing things on the ground. Placement only ever looks down, so this is the
// one question track code asks of the physics; keeping it behind one function lets a scene without
// a physics world (a test of the population arithmetic) still place things on generated track meshes.
class SurfaceRaycast {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr int kTrackLayer = 10;
    static constexpr uint32_t trackMask() { return 1u << kTrackLayer; }

    using Backend = std::function<std::optional<SurfaceHit>(Scene&, const Vec3& origin, uint32_t layerMask)>;

    // The nearest hit below `origin` (unlimited length) on the layers of the mask, triggers ignored:
    // through the engine's physics world when it has one, else against the generated track meshes.
    static std::optional<SurfaceHit> castDown(Scene& scene, const Vec3& origin, uint32_t layerMask);

    // Replaces the backend; an empty one restores the default. Returns the previous one.
    static Backend setBackend(Backend backend);

    // Without a physics world: intersects the generated TrackMesh surfaces of the scene (every
    // TrackMesh on an object of a layer in the mask).
    static std::optional<SurfaceHit> castAgainstTrackMeshes(Scene& scene, const Vec3& origin,
                                                            uint32_t layerMask);
};

} // namespace kr
