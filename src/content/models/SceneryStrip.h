#pragma once

#include "platform/math/Color.h"

#include <cstdint>

namespace kr {

class SceneObject;
class SplinePath;

// Scenery on both sides of a track so that speed reads on screen: evenly spaced marker posts right
// beside the curbs, and trees, bushes and rocks further out. Everything of one strip is merged into
// a single mesh (vertex-coloured), so a whole level of scenery costs one draw call.
struct SceneryStripSettings {
    float postSpacing = 10.0f;  // world units along the track
    float postClearance = 1.5f; // beyond the track's edge
    float treeSpacing = 7.0f;   // average, world units along the track
    float treeClearanceMin = 5.0f;
    float treeClearanceMax = 30.0f;
    float startPercent = 0.0f;
    float endPercent = 1.0f;
    Color foliage = Color::fromHex(0x3E8E41);
    Color foliageAlt = Color::fromHex(0x2F7A4A);
    Color trunk = Color::fromHex(0x7A5030);
    Color rock = Color::fromHex(0x8D9097);
    uint32_t seed = 7; // scenery has its own generator: it must never change a race
};

// Builds the strip as a child of `parent`, in world space along `path` (the track's width comes from
// the path's size times `widthFactor`). Returns the number of props placed.
int buildSceneryStrip(SceneObject& parent, const SplinePath& path, float widthFactor,
                      const SceneryStripSettings& settings = {});

} // namespace kr
