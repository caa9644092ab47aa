// The UI's text on the CPU: what a frame of a race HUD costs the batcher when its labels stand
// still (laid out once and kept), when one counter changes every frame, and what a new name costs
// to shape. Run with: build/<dir>/bench/text/text_bench
#include "platform/render/Font.h"
#include "platform/render/RenderFrame.h"
#include "platform/ui/UiBatcher.h"
#include "platform/ui/UiCanvas.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace kr;

namespace {

// Thirty labels, as many as a busy race HUD shows: counters, standings with names in several
// scripts, a headline.
void buildHud(UiCanvas& canvas) {
    canvas.setWindowSize(540, 960);
    const char* names[] = {"YOU", "Zoë", "محمد", "דוד", "अर्जुन", "山田", "Kim 👋🏽"};
    for (int i = 0; i < 30; ++i) {
        UiRect& rect = canvas.root().addChild("label");
        rect.anchoredPosition = {0, -900.0f + 60.0f * static_cast<float>(i)};
        rect.sizeDelta = {600, 60};
        TextLabel& label = rect.label();
        label.text = std::to_string(i + 1) + "ST " + names[i % 7];
        label.fontSize = 48;
        label.autoSize = true;
        label.overflow = TextOverflow::Ellipsis;
    }
}

void BM_SteadyHudLabels(benchmark::State& state) {
    UiCanvas canvas;
    buildHud(canvas);
    RenderFrame frame;
    for (auto _ : state) {
        frame.overlay.clear();
        frame.overlayVertices.clear();
        UiBatcher::append(canvas, frame);
        benchmark::DoNotOptimize(frame.overlayVertices.data());
    }
    state.counters["draws"] = static_cast<double>(frame.overlay.size());
}
BENCHMARK(BM_SteadyHudLabels);

void BM_HudWithACounterChangingEveryFrame(benchmark::State& state) {
    UiCanvas canvas;
    buildHud(canvas);
    TextLabel& counter = canvas.root().children().front()->label();
    RenderFrame frame;
    int coins = 0;
    for (auto _ : state) {
        counter.text = "$" + std::to_string(coins++ % 5000); // wraps, as a counter's texts repeat
        frame.overlay.clear();
        frame.overlayVertices.clear();
        UiBatcher::append(canvas, frame);
        benchmark::DoNotOptimize(frame.overlayVertices.data());
    }
}
BENCHMARK(BM_HudWithACounterChangingEveryFrame);

void BM_ShapeANewName(benchmark::State& state) {
    const FontPtr font = Font::defaultFont();
    int n = 0;
    for (auto _ : state) {
        // A name never seen before each time, so the cache cannot answer.
        benchmark::DoNotOptimize(font->shape("Ali علي " + std::to_string(n++)));
    }
}
BENCHMARK(BM_ShapeANewName);

} // namespace

BENCHMARK_MAIN();
