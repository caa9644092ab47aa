// Spline queries on a race-sized track: 2,000 units through 200 control points, weaving and hilly.
// Projection runs per kart per physics step, so it is the figure that matters.
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace kr;

namespace {

// The mask stands in for a remainder only at a power of two: 4096 & 4095 is 0, so the index wraps,
// while another size would skip entries.
constexpr int kQueries = 4096; // a power of two, cycled with a mask

// The 199 gaps of 9.6 units carry the track 1910.4 units along z; the sines add the rest of its
// length.
std::vector<SplinePoint> raceTrack() {
    std::vector<SplinePoint> points;
    for (int i = 0; i < 200; ++i) {
        const float s = static_cast<float>(i);
        points.push_back(
            {{25.0f * std::sin(s * 0.21f), 6.0f * std::sin(s * 0.13f), s * 9.6f}, 6.0f, Vec3::up()});
    }
    return points;
}

// The path pointer is borrowed from a component in the engine's scene, so the engine has to live
// as long as it is used.
struct Track {
    Engine engine;
    SplinePath* path = nullptr;
    std::vector<Vec3> nearPoints;
    std::vector<double> percents;

    Track() {
        path = &engine.scene().createObject("track").addComponent<SplinePath>();
        path->setPoints(raceTrack());
        // A fixed seed repeats the same queries from run to run, which keeps timings comparable.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> percent(0.0, 1.0);
        std::uniform_real_distribution<float> side(-4.0f, 4.0f);
        std::uniform_real_distribution<float> height(0.0f, 2.0f);
        for (int i = 0; i < kQueries; ++i) {
            const PathSample s = path->evaluate(percent(rng));
            // Points lie up to 4 units to either side and 2 above the curve, like karts off the
            // centre line.
            nearPoints.push_back(s.position + s.right * side(rng) + s.up * height(rng));
            // This is a fresh draw, so percents[i] is not the place nearPoints[i] was made from.
            percents.push_back(percent(rng));
        }
    }
};

// Built on the first call and then shared by the benchmarks, which call it before their timed
// loops to keep the setup out of the figures.
Track& track() {
    static Track t;
    return t;
}

void BM_Project(benchmark::State& state) {
    Track& t = track();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.path->project(t.nearPoints[i++ & (kQueries - 1)]));
    }
    // Set after the loop, so reading the length costs no measured time.
    state.counters["length"] = t.path->length();
}
BENCHMARK(BM_Project);

void BM_Evaluate(benchmark::State& state) {
    Track& t = track();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.path->evaluate(t.percents[i++ & (kQueries - 1)]));
    }
}
BENCHMARK(BM_Evaluate);

void BM_EvaluatePosition(benchmark::State& state) {
    Track& t = track();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.path->evaluatePosition(t.percents[i++ & (kQueries - 1)]));
    }
}
BENCHMARK(BM_EvaluatePosition);

void BM_Travel(benchmark::State& state) {
    Track& t = track();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.path->travel(t.percents[i++ & (kQueries - 1)], 12.5f));
    }
}
BENCHMARK(BM_Travel);

// What a rebuild costs when the track's node moves (world cache, arc-length table and tree).
void BM_Rebuild(benchmark::State& state) {
    Track& t = track();
    for (auto _ : state) {
        t.path->rebuild();
        benchmark::DoNotOptimize(&t.path->curve());
    }
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
