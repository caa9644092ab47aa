/*
 * Builds the meshes and materials that the procedural models share, and the helpers that hang
 * parts on scene objects. Mesh accessors build their mesh on the first call and then hand out the
 * same pointer for the rest of the process. solid(), shiny() and glowing() go through one locked
 * cache, so equal requests get the same material. addPart() joins a mesh and a material under a
 * parent node, while addGroup() adds a node without a renderer.
 */
#include "content/models/ModelParts.h"

#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <map>
#include <mutex>
#include <tuple>

namespace kr::model_parts {
namespace {

// The hub is slightly longer than the tyre (1.06 against 1.0) so that it stands out from it. Both
// are merged before the turn, so one rotation lays the whole wheel on its side.
Mesh makeWheel() {
    Mesh tyre = MeshBuilder::cylinder(0.5f, 1.0f, 18, true, Color::white());
    Mesh hub = MeshBuilder::cylinder(0.26f, 1.06f, 10, true, Color::fromHex(0xC9CED6));
    MeshBuilder::append(tyre, hub);
    // Axle along X: the cylinder's Y axis turned onto X.
    Mesh out;
    MeshBuilder::append(out, tyre, Mat4::rotation(Quat::euler(0.0f, 0.0f, 90.0f)));
    return out;
}

Mesh makeArrow() {
    // Two boxes leaning into a chevron, flattened for a pad surface.
    Mesh arrow;
    const Mesh bar = MeshBuilder::box({0.22f, 0.04f, 0.75f});
    // The two bars are mirror images: offset 0.2 to either side and yawed by 40 degrees in
    // opposite directions, so one end of each meets the other at the tip.
    MeshBuilder::append(arrow, bar,
                        Mat4::trs({-0.2f, 0.0f, 0.0f}, Quat::euler(0.0f, 40.0f, 0.0f), Vec3::one()));
    MeshBuilder::append(arrow, bar,
                        Mat4::trs({0.2f, 0.0f, 0.0f}, Quat::euler(0.0f, -40.0f, 0.0f), Vec3::one()));
    return arrow;
}

Mesh makeWedge() {
    Mesh wedge;
    wedge.positions = {{-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f},
                       {0.5f, 0.0f, 0.5f},   {-0.5f, 1.0f, 0.5f}, {0.5f, 1.0f, 0.5f}};
    // UVs and colours run parallel to positions, one entry per corner. The UV is the corner seen
    // from above, so x = -0.5, z = 0.5 becomes (0, 1).
    for (const Vec3& p : wedge.positions) {
        wedge.uvs.push_back({p.x + 0.5f, p.z + 0.5f});
        wedge.colors.push_back(Color::white());
    }
    // back-bottom 0 1, front-bottom 2 3, front-top 4 5
    wedge.indices = {0, 1, 3, 0, 3, 2,  // bottom
                     0, 4, 5, 0, 5, 1,  // slope
                     2, 3, 5, 2, 5, 4,  // front
                     0, 2, 4, 1, 5, 3}; // sides
    MeshBuilder::flatten(wedge);
    return wedge;
}

using MaterialKey = std::tuple<float, float, float, float, int, float>;

// Returns the one material for this colour, kind and amount, making it on the first request.
// Entries are never removed and the pointer is shared, so changing a returned material changes
// every part that uses it. The lock is held across lookup and creation, so two threads asking for
// the same key cannot each make one; it does not guard later changes to the material.
MaterialPtr cachedMaterial(Color color, int kind, float amount) {
    static std::mutex lock;
    static std::map<MaterialKey, MaterialPtr> cache;
    const std::lock_guard<std::mutex> guard(lock);
    // Floats are compared exactly: rim strengths 0.6 and 0.61 give two materials. The kind keeps a
    // glowing and a shiny request with equal numbers apart.
    const MaterialKey key{color.r, color.g, color.b, color.a, kind, amount};
    auto it = cache.find(key);
    if (it != cache.end()) {
        return it->second;
    }
    auto material = Material::make(color);
    material->transparent = color.a < 1.0f;
    if (kind == 1) {
        material->setFloat("_FresnelToggle", 1.0f);
        material->setFloat("_FresnelPower", 2.5f);
        material->setFloat("_FresnelStrength", amount);
    } else if (kind == 2) {
        material->setFloat("_Emission", amount);
    }
    cache.emplace(key, material);
    return material;
}

} // namespace

const MeshPtr& unitBox() {
    // A function-local static is initialised once even when threads race to the first call, so the
    // returned reference can be kept.
    static const MeshPtr mesh = MeshBuilder::share(MeshBuilder::box(Vec3::one()));
    return mesh;
}
const MeshPtr& unitCylinder() {
    static const MeshPtr mesh = MeshBuilder::share(MeshBuilder::cylinder(0.5f, 1.0f, 16));
    return mesh;
}
const MeshPtr& unitSphere() {
    static const MeshPtr mesh = MeshBuilder::share(MeshBuilder::sphere(0.5f, 16, 10));
    return mesh;
}
const MeshPtr& unitCone() {
    static const MeshPtr mesh = MeshBuilder::share(MeshBuilder::cone(0.5f, 1.0f, 16));
    return mesh;
}
const MeshPtr& wheel() {
    static const MeshPtr mesh = MeshBuilder::share(makeWheel());
    return mesh;
}
const MeshPtr& unitWedge() {
    static const MeshPtr mesh = MeshBuilder::share(makeWedge());
    return mesh;
}
const MeshPtr& arrowPlate() {
    static const MeshPtr mesh = MeshBuilder::share(makeArrow());
    return mesh;
}

MaterialPtr solid(Color color) {
    // The amount is unused for kind 0, and passing a fixed 0 keeps one entry per plain colour.
    return cachedMaterial(color, 0, 0.0f);
}
MaterialPtr shiny(Color color, float rimStrength) {
    return cachedMaterial(color, 1, rimStrength);
}
MaterialPtr glowing(Color color, float emission) {
    return cachedMaterial(color, 2, emission);
}

SceneObject& addPart(SceneObject& parent, const std::string& name, const MeshPtr& mesh,
                     const MaterialPtr& material, const Vec3& position, const Vec3& scale,
                     const Quat& rotation) {
    SceneObject& part = parent.scene().createObject(name, &parent.node());
    // Placement is local, so moving, turning or scaling the parent carries the part along.
    part.node().setLocalPosition(position);
    part.node().setLocalRotation(rotation);
    part.node().setLocalScale(scale);
    part.addComponent<MeshRenderer>(mesh, material);
    return part;
}

SceneObject& addGroup(SceneObject& parent, const std::string& name, const Vec3& position,
                      const Quat& rotation) {
    SceneObject& group = parent.scene().createObject(name, &parent.node());
    group.node().setLocalPosition(position);
    group.node().setLocalRotation(rotation);
    return group;
}

// Each channel is scaled and clamped on its own: (0.8, 0.4, 0.2) times 1.5 gives (1.0, 0.6, 0.3),
// so strong brightening can shift the hue. Alpha is kept, so a shade stays as opaque or
// transparent as its source.
Color shade(Color color, float factor) {
    return {mathf::clamp01(color.r * factor), mathf::clamp01(color.g * factor),
            mathf::clamp01(color.b * factor), color.a};
}

} // namespace kr::model_parts
