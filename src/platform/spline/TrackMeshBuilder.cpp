/*
 * Sweeps a cross-section along a curve to make a triangle mesh in the curve's own space. build()
 * samples the curve at evenly spaced percents and lays the driving surface through those samples.
 * For curbs or walls it then takes the stretches left between the openings of each edge and adds
 * three strips per stretch, with end faces at the cuts. Strips and faces append to the same
 * MeshData with vertices of their own, so normals stay sharp at the box edges and indices must be
 * offset by the vertices already there.
 */
#include "platform/spline/TrackMeshBuilder.h"

#include "platform/spline/SplineCurve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kr {
namespace {

// Two points per cross-section with the normal they share; the strip between consecutive sections
// faces along that normal as long as cross(forward, b - a) does.
struct StripEdge {
    Vec3 a;
    Vec3 b;
    Vec3 normal;
};

// Needs one v per edge. Since a gets u = 0 and b gets u = 1, the texture spans the strip once
// across. n edges add 2n vertices and 6(n - 1) indices; fewer than two edges give no triangles.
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
        // With base 10 and i = 1 the triangles are 12, 14, 13 and 13, 14, 15. Both wind the same
        // way, so swapping a and b in the edges turns the whole strip over.
        mesh.indices.insert(mesh.indices.end(), {a0, a1, b0, b0, a1, b1});
    }
}

bool positiveFinite(float v) {
    return std::isfinite(v) && v > 0.0f;
}

// A flat face wound to look along `normal`: closes a side's box profile where an opening cuts it.
void addQuad(MeshData& mesh, const std::array<Vec3, 4>& corners, const Vec3& normal, const Color& color) {
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    for (const Vec3& corner : corners) {
        mesh.positions.push_back(corner);
        mesh.normals.push_back(normal);
        mesh.uvs.push_back({0.0f, 0.0f});
        mesh.colors.push_back(color);
    }
    // Corners must go round the outline, because the face is split along corners 0 and 2. Their
    // direction may be either: the first triangle's cross product tells whether it agrees with the
    // normal, and the other branch reverses both triangles.
    const Vec3 face = Vec3::cross(corners[1] - corners[0], corners[2] - corners[0]);
    if (Vec3::dot(face, normal) >= 0.0f) {
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        mesh.indices.insert(mesh.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

// The stretches of one edge that keep their side: [0, 1] less that edge's openings.
std::vector<std::pair<double, double>> closedRuns(const TrackMeshSettings& settings, bool left) {
    std::vector<std::pair<double, double>> open;
    for (const TrackSideOpening& opening : settings.openings) {
        if (opening.left == left) {
            open.emplace_back(std::clamp(opening.fromPercent, 0.0, 1.0),
                              std::clamp(opening.toPercent, 0.0, 1.0));
        }
    }
    // Sorting by start lets a single pass merge overlaps. Openings 0.2 to 0.5 and 0.4 to 0.6 leave
    // the runs 0 to 0.2 and 0.6 to 1.
    std::sort(open.begin(), open.end());
    std::vector<std::pair<double, double>> runs;
    double start = 0.0;
    for (const auto& [from, to] : open) {
        if (from > start) {
            runs.emplace_back(start, from);
        }
        // The maximum matters for an opening nested in a longer one: after 0.2 to 0.8, an opening
        // 0.3 to 0.4 must not pull the start back to 0.4.
        start = std::max(start, to);
    }
    if (start < 1.0) {
        runs.emplace_back(start, 1.0);
    }
    return runs;
}

} // namespace

// Curb and wall sizes are checked only when that kind of side is chosen. Percents outside 0 to 1
// pass, as closedRuns clamps them, but an opening over a closed path's seam has to be given as
// two.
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
    for (const TrackSideOpening& opening : s.openings) {
        if (!std::isfinite(opening.fromPercent) || !std::isfinite(opening.toPercent) ||
            opening.fromPercent > opening.toPercent) {
            return "a side opening needs finite percents with fromPercent no greater than toPercent";
        }
    }
    return {};
}

// Sections are fence posts, one more than the gaps between them: 100 units at 1 per unit give 101.
int TrackMeshBuilder::sectionCount(double pathLength, const TrackMeshSettings& settings) {
    // The small allowance keeps a 100.00001-unit track from growing a section for rounding dust.
    const double wanted = std::ceil(pathLength * static_cast<double>(settings.sectionsPerUnit) - 1e-4) + 1.0;
    // At least 2, even for a curve of no length, because build() divides by sections - 1. Clamping
    // before the cast keeps a huge count from overflowing int.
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
        // The last section lands on exactly 1. On a closed curve it repeats the first section's
        // place with its own v, so the texture does not run backwards over the seam.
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
    // Same spacing as the samples above, so samples[i] lies at i * step and can be reused for the
    // sides.
    const double step = 1.0 / (sections - 1);
    // Each side is a box profile outside the driving width: inner face toward the track, top, outer
    // face. Strip points are ordered so every face looks out of the box. Where an opening cuts a side,
    // the run ends exactly at the opening's percent and gets an end face, so a kart meets a solid end.
    for (const float side : {1.0f, -1.0f}) {
        for (const auto& [from, to] : closedRuns(settings, side < 0.0f)) {
            if (to - from < 1e-9) {
                continue;
            }
            std::vector<PathSample> run;
            run.push_back(curve.evaluate(from));
            // Starts at the first section beyond the run's start. With a step of 0.1, a run from
            // 0.25 to 0.6 takes sections 3, 4 and 5 between its two evaluated ends.
            for (int i = static_cast<int>(std::floor(from / step)) + 1; i < sections - 1 && i * step < to;
                 ++i) {
                // Drops a section that practically coincides with an end of the run, which would
                // leave a sliver of almost no length.
                if (i * step > from + 1e-9 && i * step < to - 1e-9) {
                    run.push_back(samples[static_cast<size_t>(i)]);
                }
            }
            run.push_back(curve.evaluate(to));
            std::vector<StripEdge> inner, top, outer;
            std::vector<float> runV;
            for (const PathSample& s : run) {
                const Vec3 out = s.right * side;
                // The inner face stands on the border of the surface: size 8 with a factor of 1
                // puts it 4 units from the centre, and a width of 0.5 puts the outer face at 4.5.
                const Vec3 edge = s.position + out * (s.size * settings.widthFactor * 0.5f);
                const Vec3 innerTop = edge + s.up * height;
                const Vec3 outerTop = innerTop + out * width;
                const Vec3 outerBottom = edge + out * width;
                runV.push_back(static_cast<float>(s.percent * curve.length() / settings.uvLengthPerTile));
                // out is mirrored on the left, so a and b trade places there; otherwise
                // cross(forward, b - a) would point into the box.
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
            addStrip(mesh, inner, runV, settings.sideColor);
            addStrip(mesh, top, runV, settings.sideColor);
            addStrip(mesh, outer, runV, settings.sideColor);
            const auto cap = [&](size_t at, const Vec3& facing) {
                const StripEdge& in = inner[at];
                const StripEdge& ou = outer[at];
                // The two pairs together go round the box profile, on the right as edge, inner
                // top, outer top, outer bottom.
                addQuad(mesh, {in.a, in.b, ou.a, ou.b}, facing, settings.sideColor);
            };
            // Only cuts inside the path get a face. The one at a run's start looks backward and
            // the one at its end forward, both into the opening.
            if (from > 0.0) {
                cap(0, run.front().forward * -1.0f);
            }
            if (to < 1.0) {
                cap(run.size() - 1, run.back().forward);
            }
        }
    }
    return mesh;
}

} // namespace kr
