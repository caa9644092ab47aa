/*
 * Answers downward ray queries from one of three sources, tried in a fixed order: an installed
 * backend, the engine's physics world, then the generated track meshes. The first source present
 * gives the final answer, so a miss there does not fall through to the next. The mesh path tests
 * each triangle on the masked layers in world space and keeps the nearest hit.
 */
#include "track/SurfaceRaycast.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/TrackMesh.h"

#include <cmath>

namespace kr {
namespace {

SurfaceRaycast::Backend& backendSlot() {
    static SurfaceRaycast::Backend backend;
    return backend;
}

// Ray (origin, straight down) against triangle abc: the distance down to the hit, or nothing.
std::optional<float> downHit(const Vec3& origin, const Vec3& a, const Vec3& b, const Vec3& c) {
    // Work in XZ: barycentric coordinates of the origin's column in the triangle's shadow.
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    // The value is twice the signed area of the triangle's shadow. Near zero the triangle is
    // vertical or degenerate, and the divisions below would blow up.
    if (std::fabs(d) < 1e-9f) {
        return std::nullopt;
    }
    const float u = ((b.z - c.z) * (origin.x - c.x) + (c.x - b.x) * (origin.z - c.z)) / d;
    const float v = ((c.z - a.z) * (origin.x - c.x) + (a.x - c.x) * (origin.z - c.z)) / d;
    const float w = 1.0f - u - v;
    // The small negative margin keeps a ray on an edge shared by two triangles from slipping
    // between them through rounding.
    constexpr float kEdge = -1e-5f;
    if (u < kEdge || v < kEdge || w < kEdge) {
        return std::nullopt;
    }
    // For a (0, 0, 0), b (4, 2, 0), c (0, 4, 4) and an origin at (1, 10, 1), the weights are 0.5,
    // 0.25 and 0.25, so y is 1.5 and the distance 8.5.
    const float y = u * a.y + v * b.y + w * c.y;
    if (y > origin.y) {
        return std::nullopt;
    }
    return origin.y - y;
}

} // namespace

std::optional<SurfaceHit> SurfaceRaycast::castDown(Scene& scene, const Vec3& origin, uint32_t layerMask) {
    const Backend& backend = backendSlot();
    if (backend) {
        return backend(scene, origin, layerMask);
    }
    if (const PhysicsWorld* world = scene.engine().service<PhysicsWorld>()) {
        const std::optional<RaycastHit> hit =
            world->raycast(origin, Vec3::down(), PhysicsWorld::Unlimited, layerMask, false);
        if (!hit) {
            return std::nullopt;
        }
        SceneObject* object = hit->collider != nullptr ? &hit->collider->object() : nullptr;
        // The object is null when the hit names no collider, so callers must check it before use.
        return SurfaceHit{hit->point, hit->normal, hit->distance, object};
    }
    return castAgainstTrackMeshes(scene, origin, layerMask);
}

SurfaceRaycast::Backend SurfaceRaycast::setBackend(Backend backend) {
    Backend previous = std::move(backendSlot());
    backendSlot() = std::move(backend);
    return previous;
}

std::optional<SurfaceHit> SurfaceRaycast::castAgainstTrackMeshes(Scene& scene, const Vec3& origin,
                                                                 uint32_t layerMask) {
    std::optional<SurfaceHit> best;
    for (TrackMesh* mesh : scene.findObjectsOfType<TrackMesh>()) {
        SceneObject& owner = mesh->object();
        // The range test comes first because shifting a 32-bit value by a negative amount or by 32
        // and more is undefined.
        if (owner.layer() < 0 || owner.layer() > 31 || (layerMask & (1u << owner.layer())) == 0) {
            continue;
        }
        const MeshData& data = mesh->mesh();
        const Mat4 toWorld = owner.node().localToWorld();
        // The t + 2 bound skips an incomplete last triple and copes with an empty index list.
        for (size_t t = 0; t + 2 < data.indices.size(); t += 3) {
            const Vec3 a = toWorld.transformPoint(data.positions[data.indices[t]]);
            const Vec3 b = toWorld.transformPoint(data.positions[data.indices[t + 1]]);
            const Vec3 c = toWorld.transformPoint(data.positions[data.indices[t + 2]]);
            const std::optional<float> distance = downHit(origin, a, b, c);
            if (!distance || (best && *distance >= best->distance)) {
                continue;
            }
            Vec3 normal = Vec3::cross(b - a, c - a).normalized();
            // Flipped to point up, so the triangle's winding does not affect the result.
            if (normal.y < 0.0f) {
                normal = -normal;
            }
            best = SurfaceHit{origin - Vec3::up() * *distance, normal, *distance, &owner};
        }
    }
    return best;
}

} // namespace kr
