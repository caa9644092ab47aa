// One physics step of a race-sized scene: 6 karts driven along a 20,000-triangle road, with 150 trigger
// volumes along it. Target: under 150 µs a step. The "allocs" counter is heap allocations per step.

#include "../../tests/platform/physics/RoadScenario.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

namespace {

using roadscenario::Road;
using roadscenario::RoadDriver;
using kr::Vec3;

// Counts notices so the trigger work cannot be optimised away and the figure says what happened.
class NoticeCounter : public kr::Component {
public:
    explicit NoticeCounter(uint64_t& count) : count_(&count) {}
    void onVolumeEnter(kr::Collider&) override { ++*count_; }
    void onVolumeStay(kr::Collider&) override { ++*count_; }
    void onVolumeExit(kr::Collider&) override { ++*count_; }

private:
    uint64_t* count_;
};

struct RaceScene {
    static constexpr int kKarts = 6;
    static constexpr int kTriggers = 150;

    // 1251 rows of 9 vertices: 1250 × 8 quads × 2 = 20,000 triangles.
    Road road{300.0f, 0.24f, 9};
    kr::Engine engine;
    uint64_t notices = 0;

    RaceScene() {
        kr::Scene& scene = engine.scene();
        kr::SceneObject& track = scene.createObject("track");
        track.setLayer(kr::PhysicsLayers::Track);
        track.addComponent<kr::MeshCollider>().setMesh(road.vertices, road.indices);

        for (int i = 0; i < kTriggers; ++i) {
            const size_t row = 40 + static_cast<size_t>(i) * (road.centre.size() - 80) / kTriggers;
            kr::SceneObject& pad = scene.createObject("pad");
            pad.node().setPosition(road.centre[row] + Vec3{static_cast<float>(i % 3 - 1) * 3.0f, 0.5f, 0});
            pad.addComponent<kr::BoxCollider>(Vec3{2, 1.5f, 2}).setTrigger(true);
            pad.addComponent<NoticeCounter>(notices);
        }
        for (int k = 0; k < kKarts; ++k) {
            kr::SceneObject& kart = scene.createObject("kart");
            kart.setLayer(kr::PhysicsLayers::Cart);
            const size_t row = 4 + static_cast<size_t>(k) * 12;
            kart.node().setPosition(road.centre[row] + Vec3{static_cast<float>(k % 3 - 1) * 3.0f, 0.55f, 0});
            auto& body = kart.addComponent<kr::PhysicsBody>();
            body.setFreezeRotation(true);
            kart.addComponent<kr::BoxCollider>(Vec3{1.5f, 1.0f, 2.5f});
            kart.addComponent<RoadDriver>(road, 36.0f + static_cast<float>(k), true);
            kart.addComponent<NoticeCounter>(notices);
        }
        // Settle onto the road and warm the reused buffers.
        for (int i = 0; i < 120; ++i) {
            engine.runFrame(1.0 / 60.0);
        }
    }
};

// A whole frame that owes exactly one step: the drivers' onPhysicsStep plus the world step.
void BM_RaceFrameOneStep(benchmark::State& state) {
    RaceScene race;
    const uint64_t noticesBefore = race.notices;
    const uint64_t allocationsBefore = allocationCount();
    for (auto _ : state) {
        race.engine.runFrame(1.0 / 60.0);
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(allocationCount() - allocationsBefore) / steps;
    state.counters["notices"] = static_cast<double>(race.notices - noticesBefore) / steps;
}
BENCHMARK(BM_RaceFrameOneStep)->Unit(benchmark::kMicrosecond);

// The physics world's own step, without the rest of the frame.
void BM_PhysicsWorldStep(benchmark::State& state) {
    RaceScene race;
    kr::PhysicsWorld& world = kr::PhysicsWorld::of(race.engine);
    const uint64_t allocationsBefore = allocationCount();
    int sinceFrame = 0;
    for (auto _ : state) {
        world.onPhysicsWorldStep(1.0f / 60.0f);
        // Let the drivers steer (and loop) now and then, outside the timing.
        if (++sinceFrame == 30) {
            state.PauseTiming();
            race.engine.runFrame(1.0 / 60.0);
            sinceFrame = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs"] = static_cast<double>(allocationCount() - allocationsBefore) /
                               static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    countBulletAllocations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
