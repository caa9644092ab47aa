#pragma once

#include "platform/math/Color.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <string>

namespace kr {

class MeshRenderer;
class SceneObject;

// Shared building blocks of the procedural models. Meshes are made once per process and shared by
// every copy, and materials are plain colours wherever a texture is not needed: the renderer draws
// all copies of one mesh and texture in a single instanced call whatever their colours, which is
// what keeps a full race inside the draw-call budget.
namespace model_parts {

// Unit shapes, scaled by the node that draws them.
const MeshPtr& unitBox();      // 1 x 1 x 1
const MeshPtr& unitCylinder(); // radius 0.5, height 1, along +Y
const MeshPtr& unitSphere();   // radius 0.5
const MeshPtr& unitCone();     // radius 0.5, height 1, tip up
const MeshPtr& wheel();        // radius 0.5, width 1, axle along X, with a hub
const MeshPtr& arrowPlate();   // a chevron in the XZ plane pointing +Z, 1 unit long
const MeshPtr& unitWedge();    // 1 x 1 x 1 ramp: height 0 at z = -0.5 rising to 1 at z = +0.5

// One material per colour (and per rim highlight), shared by every model that asks for it.
MaterialPtr solid(Color color);
MaterialPtr shiny(Color color, float rimStrength = 0.6f);
MaterialPtr glowing(Color color, float emission = 0.6f);

// A child of `parent` drawing `mesh` at a local placement.
SceneObject& addPart(SceneObject& parent, const std::string& name, const MeshPtr& mesh,
                     const MaterialPtr& material, const Vec3& position, const Vec3& scale = Vec3::one(),
                     const Quat& rotation = Quat::identity());
// A child with no renderer, to group or animate parts.
SceneObject& addGroup(SceneObject& parent, const std::string& name, const Vec3& position = {},
                      const Quat& rotation = Quat::identity());

// Darker or lighter shades of a colour for trims and night-safe contrast.
Color shade(Color color, float factor);

} // namespace model_parts
} // namespace kr
