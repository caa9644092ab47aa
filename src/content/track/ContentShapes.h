#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <string>

namespace kr {

class SceneObject;
struct ShapeDef;

// Small building blocks of the track content: shared looks, visible parts and volumes.
namespace content_shapes {

// A mesh and a material made once per template and shared by every copy.
struct Look {
    MeshPtr mesh;
    MaterialPtr material;
};

Look lookFor(const ShapeDef& shape);
Look boxLook(const Vec3& size, Color color);
Look cylinderLook(float radius, float height, Color color);

// A child that draws `look` at `position` (local to `parent`).
SceneObject& addVisual(SceneObject& parent, const std::string& name, const Look& look, const Vec3& position);
// A box volume on `object` whose bottom face is at the node (the box stands on the ground).
void addStandingTrigger(SceneObject& object, const Vec3& size);
// A solid box on `object`, centred at `center`.
void addSolidBox(SceneObject& object, const Vec3& size, const Vec3& center = {});

} // namespace content_shapes
} // namespace kr
