// The drivers' plates on the CPU, per frame: the layout of a full field bunched in one column over
// the countdown's digit (every plate has to be moved), and the whole update of eleven plates on a
// race's canvas while the karts move (sizes change, so the names are laid out again), with the
// batching of the overlay. Run with: build/<dir>/bench/tags/tag_bench
#include "carts/ActorTag.h"
#include "carts/ActorTagLayout.h"
#include "carts/ActorTagPlates.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderFrame.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiBatcher.h"
#include "platform/ui/UiCanvasHost.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace kr;

namespace {

constexpr int kField = 11;

void BM_LayoutOfABunchedFieldAroundTheCountdown(benchmark::State& state) {
    ActorTagLayout layout;
    std::vector<ActorTagLayout::Tag> tags;
    for (int i = 0; i < kField; ++i) {
        ActorTagLayout::Tag tag;
        tag.id = i;
        tag.anchor = {270.0f + static_cast<float>(i % 3) * 10.0f, 560.0f + static_cast<float>(i) * 8.0f,
                      10.0f + static_cast<float>(i) * 4.0f};
        tag.textWidth = 6.0f;
        tags.push_back(tag);
    }
    const std::vector<UiScreenRect> keepClear{{{230.0f, 560.0f}, {310.0f, 670.0f}}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout.place(tags, keepClear));
    }
}
BENCHMARK(BM_LayoutOfABunchedFieldAroundTheCountdown);

void BM_PlatesOfAMovingFieldWithTheirBatching(benchmark::State& state) {
    Engine engine;
    Camera& camera = engine.scene().createObject("Camera").addComponent<Camera>();
    camera.setPixelSize(540, 960);
    UiCanvas& canvas = engine.scene().createObject("Canvas").addComponent<UiCanvasHost>().canvas();
    const auto flag = std::make_shared<Texture>(Image(16, 11, Color(0.2f, 0.4f, 0.9f)));
    ActorTagPlates& plates = ActorTagPlates::of(engine.scene());
    std::vector<ActorTag*> tags;
    for (int i = 0; i < kField; ++i) {
        ActorTag& tag = engine.scene().createObject("ActorTag").addComponent<ActorTag>();
        tag.plate = true;
        tag.label = "Driver Number " + std::to_string(i);
        tag.flag = flag;
        plates.add(tag);
        tags.push_back(&tag);
    }
    RenderFrame frame;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        for (int i = 0; i < kField; ++i) {
            const float lane = static_cast<float>(i % 3) - 1.0f;
            tags[static_cast<size_t>(i)]->node().setPosition(
                {lane * 1.5f, 1.0f, 6.0f + static_cast<float>(i) * 3.0f + t});
        }
        plates.onAfterFrame();
        frame.overlay.clear();
        frame.overlayVertices.clear();
        UiBatcher::append(canvas, frame);
        benchmark::DoNotOptimize(frame.overlay.data());
        if (t > 20.0f) {
            t = 0.0f;
        }
    }
    state.counters["draws"] = static_cast<double>(frame.overlay.size());
}
BENCHMARK(BM_PlatesOfAMovingFieldWithTheirBatching);

} // namespace

BENCHMARK_MAIN();
