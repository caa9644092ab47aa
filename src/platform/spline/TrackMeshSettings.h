#pragma once

#include "platform/math/Color.h"

namespace kr {

// What runs along the edges of a generated track.
enum class TrackSides { None, Curbs, Walls };

// Shape of a generated track surface. Lengths in world units.
struct TrackMeshSettings {
    float widthFactor = 1.0f;      // full width = the path's size x this
    float sectionsPerUnit = 0.5f;  // cross-sections per world unit of path length (at least 2 in all)
    float uvLengthPerTile = 10.0f; // path length covered by one repeat of the texture along the track
    TrackSides sides = TrackSides::None;
    float curbHeight = 0.15f; // above the surface
    float curbWidth = 0.5f;   // outside the driving width
    float wallHeight = 1.2f;
    float wallWidth = 0.3f;
    Color surfaceColor = Color::fromHex(0x55585E);
    Color sideColor = Color::fromHex(0xD8D8D8);
};

} // namespace kr
