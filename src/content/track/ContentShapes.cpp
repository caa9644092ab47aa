/*
 * Turns shape definitions into meshes with materials, and attaches looks and box colliders to
 * scene objects. A look is made once and passed to addVisual for each copy, which then shares its
 * mesh and material.
 */
#include "content/track/ContentShapes.h"

#include "content/track/TrackContent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace kr::content_shapes {

Look boxLook(const Vec3& size, Color color) {
    return {MeshBuilder::share(MeshBuilder::box(size)), Material::make(color)};
}

Look cylinderLook(float radius, float height, Color color) {
    return {MeshBuilder::share(MeshBuilder::cylinder(radius, height, 16, true)), Material::make(color)};
}

// A cylinder takes its diameter from x and ignores z, and a sphere takes its diameter from the
// largest side. Any other shape name, including a misspelt one, becomes a box.
Look lookFor(const ShapeDef& shape) {
    if (shape.shape == "cylinder") {
        return cylinderLook(shape.size.x * 0.5f, shape.size.y, shape.color);
    }
    if (shape.shape == "sphere") {
        const float diameter = std::max({shape.size.x, shape.size.y, shape.size.z});
        return {MeshBuilder::share(MeshBuilder::sphere(diameter * 0.5f, 16, 10)),
                Material::make(shape.color)};
    }
    return boxLook(shape.size, shape.color);
}

SceneObject& addVisual(SceneObject& parent, const std::string& name, const Look& look, const Vec3& position) {
    SceneObject& part = parent.scene().createObject(name, &parent.node());
    part.node().setLocalPosition(position);
    part.addComponent<MeshRenderer>(look.mesh, look.material);
    return part;
}

void addStandingTrigger(SceneObject& object, const Vec3& size) {
    // The collider is placed by its centre, so it is raised by half its height: a box 2 high is
    // centred at y = 1.
    BoxCollider& volume = object.addComponent<BoxCollider>(size, Vec3(0.0f, size.y * 0.5f, 0.0f));
    volume.setTrigger(true);
}

void addSolidBox(SceneObject& object, const Vec3& size, const Vec3& center) {
    object.addComponent<BoxCollider>(size, center);
}

} // namespace kr::content_shapes
