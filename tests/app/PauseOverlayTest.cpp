#include "app/PauseOverlay.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kr::test {
namespace {

// Keeps the colour of every overlay quad of the last frame, in drawing order.
class OverlayRecorder : public RenderBackend {
public:
    explicit OverlayRecorder(std::vector<Color>& quads) : quads_(quads) {}
    int draw(const RenderFrame& frame) override {
        quads_.clear();
        for (size_t i = 0; i < frame.overlayVertices.size(); i += 6) {
            quads_.push_back(frame.overlayVertices[i].color);
        }
        return 1;
    }
    void clear(int, int, Color) override { quads_.clear(); }
    Image readPixels(int, int) override { return {}; }

private:
    std::vector<Color>& quads_;
};

constexpr Color kSceneButtonColor{1.0f, 0.0f, 0.0f, 1.0f};

// The game's two layers: a scene canvas with one button where the pause screen's Resume button is,
// attached the way a scene's canvas attaches, and the pause screen above it. Phone-sized window.
class PauseOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer.setBackend(std::make_unique<OverlayRecorder>(quads));
        renderer.setOutputSize(540, 960);
        UiRect& button = sceneCanvas.root().addChild("StartButton");
        button.sizeDelta = {300.0f, 150.0f};
        button.image().color = kSceneButtonColor;
        button.button().onClick += [this] { ++sceneClicks; };
        sceneCanvas.attach(input);
        sceneCanvas.attach(renderer);
    }

    Vec2 centreOf(const UiCanvas& canvas, const std::string& name) const {
        const UiRect* rect = canvas.root().find(name);
        EXPECT_NE(rect, nullptr) << name;
        return rect != nullptr ? rect->screenRect().center() : Vec2{};
    }
    // A press and a release at that point, each a frame of the window's input.
    void tap(Vec2 at) {
        InputState state;
        state.pointer = {at, true, false, true};
        input.setState(state);
        pressClaimed = input.state().pointer.consumedByUi;
        state.pointer = {at, false, true, false};
        input.setState(state);
    }
    int quadsOfColor(Color color) const {
        int count = 0;
        for (const Color& quad : quads) {
            count += quad == color ? 1 : 0;
        }
        return count;
    }

    Engine engine;
    Input& input = Input::of(engine);
    Renderer& renderer = engine.ensureService<Renderer>();
    std::vector<Color> quads;
    UiCanvas sceneCanvas;
    PauseOverlay pause{engine};
    int sceneClicks = 0;
    bool pressClaimed = false;
};

TEST_F(PauseOverlayTest, WhileOpenItTakesEveryPressBeforeTheScenesCanvas) {
    tap(centreOf(sceneCanvas, "StartButton"));
    ASSERT_EQ(sceneClicks, 1) << "closed, the pause screen lets the scene's UI have the pointer";

    pause.open();
    const Vec2 resume = centreOf(pause.canvas(), "ResumeButton");
    ASSERT_TRUE(sceneCanvas.root().find("StartButton")->screenRect().contains(resume))
        << "the fixture puts the scene's button under Resume";
    tap(centreOf(sceneCanvas, "StartButton"));
    EXPECT_EQ(sceneClicks, 1) << "the button under the pause screen must not be clicked";
    EXPECT_TRUE(pressClaimed) << "nothing under the pause screen may steer with the press";
    EXPECT_FALSE(pause.isOpen()) << "the press landed on Resume";

    pause.open();
    tap({20.0f, 20.0f}); // the dimmed corner: modal, so the press is the pause screen's too
    EXPECT_TRUE(pressClaimed);
    EXPECT_TRUE(pause.isOpen());

    tap(centreOf(pause.canvas(), "QuitButton"));
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_TRUE(pause.isOpen()) << "quitting does not resume the game for its last frame";
    EXPECT_EQ(sceneClicks, 1);
}

TEST_F(PauseOverlayTest, APressBeganUnderItEndsWithoutAClickWhenItOpens) {
    // The finger is on the scene's button when Escape opens the pause screen, and lifts there.
    InputState state;
    state.pointer = {centreOf(sceneCanvas, "StartButton"), true, false, true};
    input.setState(state);
    pause.open();
    state.pointer = {state.pointer.position, false, false, true};
    input.setState(state);
    pause.close();
    state.pointer = {state.pointer.position, false, true, false};
    input.setState(state);
    EXPECT_EQ(sceneClicks, 0);
}

TEST_F(PauseOverlayTest, IsDrawnOverTheScenesCanvasOnlyWhileOpen) {
    renderer.render(engine.scene());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads.front(), kSceneButtonColor);

    pause.open();
    renderer.render(engine.scene());
    ASSERT_GT(quads.size(), 1u);
    EXPECT_EQ(quads.front(), kSceneButtonColor) << "the scene's UI is drawn first, under the pause screen";
    EXPECT_EQ(quadsOfColor(kSceneButtonColor), 1);
    EXPECT_LT(quads[1].a, 1.0f) << "then the dimming over the whole screen";

    // A newly loaded scene's canvas replaces the last one's, and stays under the pause screen.
    UiCanvas nextScene;
    UiRect& next = nextScene.root().addChild("ContinueButton");
    next.image().color = Color{0.0f, 0.0f, 1.0f, 1.0f};
    nextScene.attach(renderer);
    renderer.render(engine.scene());
    EXPECT_EQ(quadsOfColor(kSceneButtonColor), 0);
    EXPECT_EQ(quads.front(), next.image().color);

    pause.close();
    renderer.render(engine.scene());
    EXPECT_EQ(quads.size(), 1u);
}

TEST(OverlayLayers, HigherLayersDrawLaterAndSeeThePointerFirstUntilRemoved) {
    Engine engine;
    std::vector<Color> quads;
    Renderer& renderer = engine.ensureService<Renderer>();
    renderer.setBackend(std::make_unique<OverlayRecorder>(quads));
    Input& input = Input::of(engine);
    std::string log;
    const auto quad = [](float red) {
        return [red](RenderFrame& frame) {
            for (int i = 0; i < 6; ++i) {
                frame.overlayVertices.push_back({{}, {}, Color{red, 0.0f, 0.0f, 1.0f}});
            }
        };
    };
    // Added out of order: the layer decides, and a scene overlay set later still goes under.
    const LayerHandle top = renderer.addOverlay(200, quad(0.2f));
    const LayerHandle middle = renderer.addOverlay(100, quad(0.1f));
    renderer.setOverlay(quad(0.0f));
    renderer.render(engine.scene());
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].r, 0.0f);
    EXPECT_EQ(quads[1].r, 0.1f);
    EXPECT_EQ(quads[2].r, 0.2f);

    EXPECT_TRUE(renderer.removeOverlay(middle));
    EXPECT_FALSE(renderer.removeOverlay(middle)) << "a handle names its overlay once";
    renderer.setOverlay({});
    renderer.render(engine.scene());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].r, 0.2f);
    EXPECT_TRUE(renderer.removeOverlay(top));

    // The top router claims presses on the right half; the scene's router logs what it is shown.
    const LayerHandle claimer = input.addPointerRouter(100, [&log](InputState& state) {
        log += "top ";
        if (state.pointer.held && state.pointer.position.x > 270.0f) {
            state.pointer.consumedByUi = true;
        }
    });
    input.setPointerRouter(
        [&log](InputState& state) { log += state.pointer.held ? "scene:held " : "scene:free "; });
    InputState state;
    state.pointer = {{400.0f, 500.0f}, true, false, true};
    input.setState(state);
    EXPECT_EQ(log, "top scene:free ");
    EXPECT_TRUE(input.state().pointer.consumedByUi) << "the game still sees the claim";

    // The finger slides off the claiming half while held (a source moves it between frames): the
    // last frame's claim must not stick.
    log.clear();
    input.mutableState().pointer.position = {100.0f, 500.0f};
    input.onEndOfFrame();
    EXPECT_EQ(log, "top scene:held ");
    EXPECT_FALSE(input.state().pointer.consumedByUi);

    log.clear();
    EXPECT_TRUE(input.removePointerRouter(claimer));
    state.pointer.position = {400.0f, 500.0f};
    input.setState(state);
    EXPECT_EQ(log, "scene:held ");
}

} // namespace
} // namespace kr::test
