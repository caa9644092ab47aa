#pragma once

#include "platform/spline/TrackMeshData.h"
#include "platform/spline/TrackMeshSettings.h"

#include <string>

namespace kr {

class SplineCurve;

// Lays the driving surface (and its curbs or walls) along a curve, in the curve's space.
// Cross-sections are evenly spaced by arc length; each has two surface vertices at the path's
// size x widthFactor apart, plus six per side (inner face, top, outer face) when the track has sides.
// An opening takes its stretch out of one side; each end it cuts gets a face of four vertices.
class TrackMeshBuilder {
public:
    static constexpr int kMaxSections = 200000;

    // An empty string when the settings can make a mesh, otherwise what is wrong.
    static std::string validate(const TrackMeshSettings& settings);
    static int sectionCount(double pathLength, const TrackMeshSettings& settings);
    static MeshData build(const SplineCurve& curve, const TrackMeshSettings& settings);
};

} // namespace kr
