// Where the authored branches meet the main track: karts must be able to drive from one surface onto
// the other with no step to climb and no curb or wall in the way.
#include "content/track/LevelTemplates.h"
#include "content/track/TrackContent.h"
#include "platform/spline/SplineCurve.h"
#include "platform/spline/TrackMeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace kr;

namespace {

constexpr float kStepTolerance = 0.1f; // units: a seam a kart rolls over without noticing
constexpr float kKeepClear = 1.0f;     // units beyond another track's edge that no side may reach into

// Loads the content once and shares it between the tests. A failed load is reported by the first
// caller only and leaves a null pointer, which is why each test asserts on the result before using
// it.
std::shared_ptr<const TrackContent> content() {
    static std::shared_ptr<const TrackContent> loaded = [] {
        auto result = TrackContent::load(KARTRACE_SOURCE_ASSETS);
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().text());
        return result.ok() ? result.value() : nullptr;
    }();
    return loaded;
}

struct BuiltTrack {
    std::string name;
    SplineCurve curve;
    MeshData mesh;
    size_t surfaceVertices = 0; // the driving surface comes first; everything after it is a side
};

BuiltTrack build(const std::string& name, const std::vector<SplinePoint>& points,
                 const TrackMeshSettings& settings) {
    BuiltTrack track;
    track.name = name;
    track.curve.build(points, false);
    track.mesh = TrackMeshBuilder::build(track.curve, settings);
    // The surface has two vertices per cross section, so twice the section count is the index of
    // the first side vertex. The settings must be the ones the mesh was built with, or the split
    // lands in the wrong place.
    track.surfaceVertices =
        2u * static_cast<size_t>(TrackMeshBuilder::sectionCount(track.curve.length(), settings));
    return track;
}

// The main track is always element 0 and the branches follow in the level's order; the branch test
// depends on this when it takes front() and starts its loop at 1.
std::vector<BuiltTrack> buildLevel(const LevelDef& level) {
    std::vector<BuiltTrack> tracks;
    tracks.push_back(build("main", mainTrackPoints(level), mainTrackSettings(level)));
    for (const SecondaryTrackDef& lane : level.secondaryTracks) {
        tracks.push_back(
            build(lane.name, secondaryTrackPoints(level, lane), secondaryTrackSettings(level, lane)));
    }
    return tracks;
}

} // namespace

TEST(AuthoredTrackEdges, BranchesLieInTheMainTracksPlaneWhereverTheyOverlapIt) {
    ASSERT_NE(content(), nullptr);
    for (const auto& [id, level] : content()->levels) {
        const std::vector<BuiltTrack> tracks = buildLevel(level);
        const SplineCurve& main = tracks.front().curve;
        for (size_t b = 1; b < tracks.size(); ++b) {
            SCOPED_TRACE(id + " / " + tracks[b].name);
            const SplineCurve& branch = tracks[b].curve;
            EXPECT_LT(Vec3::distance(branch.evaluatePosition(0.0),
                                     main.project(branch.evaluatePosition(0.0)).position),
                      kStepTolerance)
                << "leaves from the centre line";
            EXPECT_LT(Vec3::distance(branch.evaluatePosition(1.0),
                                     main.project(branch.evaluatePosition(1.0)).position),
                      kStepTolerance)
                << "runs back onto the centre line";
            // Across the branch's width, every point above the main track's surface is on it.
            float worst = 0.0f;
            // Samples lie about half a unit apart whatever the branch's length: 100 units give
            // steps of 0.005.
            for (double q = 0.0; q <= 1.0; q += 0.5 / branch.length()) {
                const PathSample at = branch.evaluate(q);
                // Fractions of the full width, so -0.5 and 0.5 are the two edges: 7 units either
                // side of the centre on a 14-unit track.
                for (const float across : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f}) {
                    const Vec3 point = at.position + at.right * (at.size * across);
                    const PathSample under = main.project(point);
                    const Vec3 offset = point - under.position;
                    // Only points within the main track's width count. The offset must also be
                    // square to the track, since a noticeable forward part means the point has no
                    // surface directly under it, as when it lies past an end.
                    if (std::fabs(Vec3::dot(offset, under.right)) < under.size * 0.5f &&
                        std::fabs(Vec3::dot(offset, under.forward)) < 0.01f) {
                        // The absolute value makes a drop count as much as a rise. The result
                        // stays 0 if no sample overlaps the main track.
                        worst = std::max(worst, std::fabs(Vec3::dot(offset, under.up)));
                    }
                }
            }
            EXPECT_LT(worst, kStepTolerance) << "the largest step between the two surfaces";
        }
    }
}

TEST(AuthoredTrackEdges, NoCurbOrWallStandsOnOrBesideAnotherTracksSurface) {
    ASSERT_NE(content(), nullptr);
    for (const auto& [id, level] : content()->levels) {
        SCOPED_TRACE(id);
        // Without sides there is nothing to stand in the way, and without branches there is no
        // other track to block.
        if (level.mesh.sides == TrackSides::None || level.secondaryTracks.empty()) {
            continue;
        }
        // None was skipped above, so anything that is not Walls is measured by its curb height.
        const float sideHeight =
            level.mesh.sides == TrackSides::Walls ? level.mesh.wallHeight : level.mesh.curbHeight;
        const std::vector<BuiltTrack> tracks = buildLevel(level);
        for (const BuiltTrack& standing : tracks) {
            // Makes sure there are side vertices to test; with none, the count below would be 0
            // and prove nothing.
            ASSERT_GT(standing.mesh.vertexCount(), standing.surfaceVertices) << standing.name << " has sides";
            // Every ordered pair is tested, so a branch's sides are checked against the main track
            // and the main track's sides against the branch, as well as branches against each
            // other.
            for (const BuiltTrack& other : tracks) {
                if (&other == &standing) {
                    continue;
                }
                int blocking = 0;
                for (size_t v = standing.surfaceVertices; v < standing.mesh.vertexCount(); ++v) {
                    const Vec3 point = standing.mesh.positions[v];
                    const PathSample near = other.curve.project(point);
                    const Vec3 offset = point - near.position;
                    const float height = Vec3::dot(offset, near.up);
                    // A vertex blocks if it falls in a box around the other surface: for a 14-unit
                    // track, less than 7 + 1 = 8 units to either side, and from 1 unit below the
                    // surface to 1 unit above the side height. The height limits leave out sides
                    // that pass well over or under the other track.
                    if (std::fabs(Vec3::dot(offset, near.forward)) < 0.01f &&
                        std::fabs(Vec3::dot(offset, near.right)) < near.size * 0.5f + kKeepClear &&
                        height > -kKeepClear && height < sideHeight + kKeepClear) {
                        ++blocking;
                    }
                }
                EXPECT_EQ(blocking, 0)
                    << "side vertices of " << standing.name << " in the way on " << other.name;
            }
        }
    }
}
