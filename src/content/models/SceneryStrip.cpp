/*
 * Scatters roadside props along a spline and bakes them into one mesh on a single child object.
 * Two passes walk the same stretch of path: the first sets marker posts at even steps, the second
 * draws position, kind and size of trees, bushes and rocks from a local seeded generator. Both
 * append coloured, world-space copies of a few template meshes. The finished strip's node then
 * cancels the parent's transform so those positions hold.
 */
#include "content/models/SceneryStrip.h"

#include "platform/core/Random.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

struct PropMeshes {
    Mesh post = MeshBuilder::box({0.25f, 1.3f, 0.25f});
    Mesh postCap = MeshBuilder::box({0.3f, 0.3f, 0.3f});
    Mesh trunk = MeshBuilder::cylinder(0.25f, 1.6f, 6);
    Mesh crown = MeshBuilder::cone(1.6f, 3.6f, 8);
    Mesh bush = MeshBuilder::sphere(1.0f, 8, 6);
    Mesh rock = MeshBuilder::sphere(1.0f, 6, 4);
};

// The templates are built once and stay constant afterwards; append() reads them and writes into
// the strip's own mesh. Only the crown and the rock are flattened.
const PropMeshes& props() {
    static const PropMeshes meshes = [] {
        PropMeshes m;
        MeshBuilder::flatten(m.crown);
        MeshBuilder::flatten(m.rock);
        return m;
    }();
    return meshes;
}

Mat4 placeAt(const Vec3& position, float yawDegrees, const Vec3& scale) {
    return Mat4::trs(position, Quat::euler(0.0f, yawDegrees, 0.0f), scale);
}

} // namespace

int buildSceneryStrip(SceneObject& parent, const SplinePath& path, float widthFactor,
                      const SceneryStripSettings& settings) {
    const float length = path.length();
    // Written as "not greater than zero" so that NaN is refused along with zero and negatives. A
    // zero spacing would keep the loops below from ever advancing.
    if (!(length > 0.0f) || !(settings.postSpacing > 0.0f) || !(settings.treeSpacing > 0.0f)) {
        return 0;
    }
    const PropMeshes& m = props();
    Random random(settings.seed);
    Mesh merged;
    int placed = 0;
    const double from = std::clamp(static_cast<double>(settings.startPercent), 0.0, 1.0);
    // The end is never below the start: 0.6 to 0.2 becomes 0.6 to 0.6, which still places one pair
    // of posts and one scattered prop, because both loops include their end point.
    const double to = std::clamp(static_cast<double>(settings.endPercent), from, 1.0);

    // Marker posts, alternating colours, right beside the curbs: the nearest things that stream past.
    const Color postColors[] = {Color::fromHex(0xF4F4F4), Color::fromHex(0xE0352B)};
    int postIndex = 0;
    for (float d = static_cast<float>(from) * length; d <= static_cast<float>(to) * length;
         d += settings.postSpacing, ++postIndex) {
        const PathSample s = path.evaluate(d / length);
        // A path size of 8 with factor 1 and clearance 1.5 puts the posts 5.5 from the centre
        // line. The colour depends on the pair's index, so both sides match.
        const float half = s.size * widthFactor * 0.5f + settings.postClearance;
        for (const float side : {-1.0f, 1.0f}) {
            const Vec3 base = s.position + s.right * (side * half);
            const Color c = postColors[postIndex % 2];
            // The post is 1.3 high, so a centre at 0.65 stands it on the path's height. The cap
            // spans 1.25 to 1.55 and overlaps the post's top by 0.05, leaving no gap.
            MeshBuilder::append(merged, m.post, placeAt(base + Vec3(0, 0.65f, 0), 0.0f, Vec3::one()), c);
            MeshBuilder::append(merged, m.postCap, placeAt(base + Vec3(0, 1.4f, 0), 45.0f, Vec3::one()),
                                Color::fromHex(0xFFC83A));
            placed += 1;
        }
    }

    // Trees, bushes and rocks, scattered with their own generator.
    for (float d = static_cast<float>(from) * length; d <= static_cast<float>(to) * length;
         d += settings.treeSpacing * random.range(0.6f, 1.4f)) {
        const PathSample s = path.evaluate(d / length);
        // The order of the draws is part of the layout: adding, removing or swapping one changes
        // every later prop for the same seed. The loop step draws too, advancing 4.2 to 9.8 units
        // at a spacing of 7.
        const float side = random.value() < 0.5f ? -1.0f : 1.0f;
        const float half = s.size * widthFactor * 0.5f;
        const float out = half + random.range(settings.treeClearanceMin, settings.treeClearanceMax);
        const Vec3 base = s.position + s.right * (side * out) - Vec3(0.0f, 0.1f, 0.0f);
        const float yaw = random.range(0.0f, 360.0f);
        const float kind = random.value();
        const float scale = random.range(0.8f, 1.5f);
        // One draw picks the kind through rising limits: 60% trees, the next 25% bushes, the last
        // 15% rocks.
        if (kind < 0.6f) {
            const Color leaves = random.value() < 0.5f ? settings.foliage : settings.foliageAlt;
            // Heights are multiplied by the same scale as the meshes, so the foot stays on the
            // base: at 1.5 the trunk is 2.4 high and its centre is at 1.2.
            MeshBuilder::append(merged, m.trunk,
                                placeAt(base + Vec3(0, 0.8f * scale, 0), yaw, Vec3::one() * scale),
                                settings.trunk);
            MeshBuilder::append(merged, m.crown,
                                placeAt(base + Vec3(0, 3.2f * scale, 0), yaw, Vec3::one() * scale), leaves);
        } else if (kind < 0.85f) {
            MeshBuilder::append(
                merged, m.bush,
                placeAt(base + Vec3(0, 0.5f * scale, 0), yaw, {scale * 1.3f, scale, scale * 1.3f}),
                settings.foliageAlt);
        } else {
            // Partly buried on purpose of shape: the half height is 0.8 * scale but the centre is
            // only 0.3 * scale above the base.
            MeshBuilder::append(
                merged, m.rock,
                placeAt(base + Vec3(0, 0.3f * scale, 0), yaw, {scale * 1.4f, scale * 0.8f, scale}),
                settings.rock);
        }
        placed += 1;
    }

    SceneObject& strip = parent.scene().createObject("SceneryStrip", &parent.node());
    // The props were placed in world space; the strip must not inherit the parent's placement.
    strip.node().setPosition(Vec3::zero());
    strip.node().setRotation(Quat::identity());
    // Undoes the parent's scale: 2 becomes 0.5, and together they give 1. Every axis of the
    // parent's scale must be non-zero.
    const Vec3 parentScale = parent.node().lossyScale();
    strip.node().setLocalScale({1.0f / parentScale.x, 1.0f / parentScale.y, 1.0f / parentScale.z});
    // The props' colours are in the mesh, so the material is white to leave them unchanged.
    strip.addComponent<MeshRenderer>(MeshBuilder::share(std::move(merged)), Material::make(Color::white()));
    return placed;
}

} // namespace kr
