// One physics step of a race-sized scene: 6 box karts driven along a 20,000-triangle road, with 150
// trigger volumes along it. Target: under 150 µs a step. The "allocs" counter is heap allocations per
// step, Bullet's included. Two roads with the same triangle count: a 1200-unit one (rows about a unit
// apart, like a real track) and a 300-unit one four times as dense, where each kart sits on four times
// as many triangles; box-versus-triangle tests are most of the step's cost.

#include "../../tests/platform/physics/RoadScenario.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"

namespace {

using kr::Vec3;
using roadscenario::Road;
using roadscenario::RoadDriver;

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

enum class KartShape { Box = 0, Capsule = 1, CapsuleWithFlanks = 2 };

struct RaceScene {
    static constexpr int kKarts = 6;
    static constexpr int kTriggers = 150;

    // 1251 rows of 9 vertices: 1250 × 8 quads × 2 = 20,000 triangles.
    Road road;
    kr::Engine engine;
    uint64_t notices = 0;
    std::vector<RoadDriver*> drivers;

    // Karts are 1.5 x 1 x 2.5 boxes, or capsules of the same length and height, with or without the
    // kart template's flanks.
    RaceScene(float roadLength, KartShape shape) : road(roadLength, roadLength / 1250.0f, 9) {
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
            if (shape != KartShape::Box) {
                kart.addComponent<kr::CapsuleCollider>(0.5f, 2.5f, kr::CapsuleAxis::Z);
            }
            if (shape == KartShape::CapsuleWithFlanks) {
                // The kart template's flanks: as wide and long as the model, above the capsule's
                // ground contact.
                kart.addComponent<kr::BoxCollider>(Vec3{1.92f, 0.25f, 2.98f}, Vec3{0.0f, 0.075f, 0.14f});
            }
            if (shape == KartShape::Box) {
                kart.addComponent<kr::BoxCollider>(Vec3{1.5f, 1.0f, 2.5f});
            }
            drivers.push_back(&kart.addComponent<RoadDriver>(road, 36.0f + static_cast<float>(k), true));
            kart.addComponent<NoticeCounter>(notices);
        }
        // Settle onto the road and warm the reused buffers.
        for (int i = 0; i < 120; ++i) {
            engine.runFrame(1.0 / 60.0);
        }
    }
};

// A whole frame that owes exactly one step: the drivers' onPhysicsStep, the world step and the rest
// of the frame loop.
void BM_RaceFrameOneStep(benchmark::State& state) {
    RaceScene race(static_cast<float>(state.range(0)), static_cast<KartShape>(state.range(1)));
    const uint64_t noticesBefore = race.notices;
    const uint64_t allocationsBefore = allocationCount();
    for (auto _ : state) {
        race.engine.runFrame(1.0 / 60.0);
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(allocationCount() - allocationsBefore) / steps;
    state.counters["notices"] = static_cast<double>(race.notices - noticesBefore) / steps;
}
// Arguments: road length (units), kart shape (0 boxes, 1 capsules, 2 capsules with flanks).
BENCHMARK(BM_RaceFrameOneStep)
    ->Args({1200, 0})
    ->Args({300, 0})
    ->Args({1200, 1})
    ->Args({1200, 2})
    ->Unit(benchmark::kMicrosecond);

// The physics world's step alone, with the drivers steering as they would before it.
void BM_PhysicsWorldStep(benchmark::State& state) {
    RaceScene race(static_cast<float>(state.range(0)), static_cast<KartShape>(state.range(1)));
    kr::PhysicsWorld& world = kr::PhysicsWorld::of(race.engine);
    const uint64_t allocationsBefore = allocationCount();
    for (auto _ : state) {
        for (RoadDriver* driver : race.drivers) {
            driver->onPhysicsStep();
        }
        world.onPhysicsWorldStep(1.0f / 60.0f);
    }
    state.counters["allocs"] =
        static_cast<double>(allocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsWorldStep)
    ->Args({1200, 0})
    ->Args({300, 0})
    ->Args({1200, 1})
    ->Args({1200, 2})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    countBulletAllocations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
