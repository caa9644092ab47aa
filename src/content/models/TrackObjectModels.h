#pragma once

#include "platform/math/Vec3.h"
#include "track/CartUtilityEffects.h"

namespace kr {

class SceneObject;

// Looks of the things laid out on the track. Each builds children under `root` standing on y = 0
// at the root's node and facing +Z (the direction of travel); sizes are world units. None of them
// adds colliders or behaviour: the templates that call them own those.
namespace track_models {

void buildBoostPad(SceneObject& root, float width = 4.0f, float length = 5.0f);
void buildPuddle(SceneObject& root, float radius = 2.2f);
void buildCrate(SceneObject& root, float size = 1.6f);
void buildBarrier(SceneObject& root, float width = 4.0f);
void buildBarrel(SceneObject& root, float height = 1.4f);
void buildCone(SceneObject& root, float height = 1.0f);
void buildItemBox(SceneObject& root, float size = 1.4f);
// Stands upright, centred hoverHeight above the node, spinning about Y.
void buildCoin(SceneObject& root, float radius = 0.55f, float hoverHeight = 0.9f);
// Lies flat and blows upward: housing, grille and blades; returns the blades for the fan to spin.
SceneObject& buildFan(SceneObject& root, float radius = 2.5f);
void buildJumpPad(SceneObject& root, float width = 6.0f, float length = 5.0f, float height = 1.2f);

// The splash and burst effects a kart carries for the track's puddles and obstacles, on children of
// `kartVisuals`; they wait until a track object plays them.
CartUtilityEffects buildCartUtilityEffects(SceneObject& kartVisuals);

} // namespace track_models
} // namespace kr
