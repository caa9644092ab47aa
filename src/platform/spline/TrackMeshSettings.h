#pragma once

#include "platform/math/Color.h"

#include <vector>

namespace kr {

// What runs along the edges of a generated track.
enum class TrackSides { None, Curbs, Walls };

// A stretch of one edge left without its curb or wall, so karts can cross onto a track that touches
// this one there (a branch's mouth, the place it runs back in). Percents of the path's length.
struct TrackSideOpening {
    double fromPercent = 0.0;
    double toPercent = 0.0;
    bool left = true; // the edge on the left of travel, else the right one
};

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
    std::vector<TrackSideOpening> openings; // may overlap; ends are held inside [0, 1]
    Color surfaceColor = Color::fromHex(0x55585E);
    Color sideColor = Color::fromHex(0xD8D8D8);
};

} // namespace kr
