#include "platform/spline/TrackMeshBuilder.h"

#include "platform/spline/SplineCurve.h"

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

// Two points per cross-section with the normal they share; the strip between consecutive sections
// faces along that normal as long as cross(forward, b - a) does.
struct StripEdge {
    Vec3 a;
    Vec3 b;
    Vec3 normal;
};

void addStrip(MeshData& mesh, const std::vector<StripEdge>& edges, const std::vector<float>& v,
              const Color& color) {
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        mesh.positions.push_back(edges[i].a);
        mesh.positions.push_back(edges[i].b);
        mesh.normals.push_back(edges[i].normal);
        mesh.normals.push_back(edges[i].normal);
        mesh.uvs.push_back({0.0f, v[i]});
        mesh.uvs.push_back({1.0f, v[i]});
        mesh.colors.push_back(color);
        mesh.colors.push_back(color);
    }
    for (uint32_t i = 0; i + 1 < edges.size(); ++i) {
        const uint32_t a0 = base + 2 * i;
        const uint32_t b0 = a0 + 1;
        const uint32_t a1 = a0 + 2;
        const uint32_t b1 = a0 + 3;
        mesh.indices.insert(mesh.indices.end(), {a0, a1, b0, b0, a1, b1});
    }
}

bool positiveFinite(float v) {
    return std::isfinite(v) && v > 0.0f;
}

} // namespace

std::string TrackMeshBuilder::validate(const TrackMeshSettings& s) {
    if (!std::isfinite(s.widthFactor) || s.widthFactor < 0.0f) {
        return "widthFactor must be a finite number of at least 0";
    }
    if (!positiveFinite(s.sectionsPerUnit)) {
        return "sectionsPerUnit must be a finite number above 0";
    }
    if (!positiveFinite(s.uvLengthPerTile)) {
        return "uvLengthPerTile must be a finite number above 0";
    }
    if (s.sides == TrackSides::Curbs && !(positiveFinite(s.curbHeight) && positiveFinite(s.curbWidth))) {
        return "curbHeight and curbWidth must be finite numbers above 0";
    }
    if (s.sides == TrackSides::Walls && !(positiveFinite(s.wallHeight) && positiveFinite(s.wallWidth))) {
        return "wallHeight and wallWidth must be finite numbers above 0";
    }
    return {};
}

int TrackMeshBuilder::sectionCount(double pathLength, const TrackMeshSettings& settings) {
    // The small allowance keeps a 100.00001-unit track from growing a section for rounding dust.
    const double wanted = std::ceil(pathLength * static_cast<double>(settings.sectionsPerUnit) - 1e-4) + 1.0;
    return static_cast<int>(std::clamp(wanted, 2.0, static_cast<double>(kMaxSections)));
}

MeshData TrackMeshBuilder::build(const SplineCurve& curve, const TrackMeshSettings& settings) {
    MeshData mesh;
    if (!validate(settings).empty()) {
        return mesh;
    }
    const int sections = sectionCount(curve.length(), settings);
    std::vector<PathSample> samples;
    std::vector<float> v;
    samples.reserve(static_cast<size_t>(sections));
    v.reserve(static_cast<size_t>(sections));
    for (int i = 0; i < sections; ++i) {
        const double percent = static_cast<double>(i) / (sections - 1);
        samples.push_back(curve.evaluate(percent));
        v.push_back(static_cast<float>(percent * curve.length() / settings.uvLengthPerTile));
    }

    std::vector<StripEdge> surface;
    for (const PathSample& s : samples) {
        const float half = s.size * settings.widthFactor * 0.5f;
        surface.push_back({s.position - s.right * half, s.position + s.right * half, s.up});
    }
    addStrip(mesh, surface, v, settings.surfaceColor);

    if (settings.sides == TrackSides::None) {
        return mesh;
    }
    const bool curbs = settings.sides == TrackSides::Curbs;
    const float height = curbs ? settings.curbHeight : settings.wallHeight;
    const float width = curbs ? settings.curbWidth : settings.wallWidth;
    // Each side is a box profile outside the driving width: inner face toward the track, top, outer
    // face. Strip points are ordered so every face looks out of the box.
    for (const float side : {1.0f, -1.0f}) {
        std::vector<StripEdge> inner, top, outer;
        for (size_t i = 0; i < samples.size(); ++i) {
            const PathSample& s = samples[i];
            const Vec3 out = s.right * side;
            const Vec3 edge = side > 0.0f ? surface[i].b : surface[i].a;
            const Vec3 innerTop = edge + s.up * height;
            const Vec3 outerTop = innerTop + out * width;
            const Vec3 outerBottom = edge + out * width;
            if (side > 0.0f) {
                inner.push_back({edge, innerTop, -out});
                top.push_back({innerTop, outerTop, s.up});
                outer.push_back({outerTop, outerBottom, out});
            } else {
                inner.push_back({innerTop, edge, -out});
                top.push_back({outerTop, innerTop, s.up});
                outer.push_back({outerBottom, outerTop, out});
            }
        }
        addStrip(mesh, inner, v, settings.sideColor);
        addStrip(mesh, top, v, settings.sideColor);
        addStrip(mesh, outer, v, settings.sideColor);
    }
    return mesh;
}

} // namespace kr
