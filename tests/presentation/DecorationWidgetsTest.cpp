/*
 * Checks four small widgets that animate a rect without input: an alpha pulse, two scale pulses
 * and a swaying hand. Each test authors a starting value, runs a known number of frames and
 * compares the result with the value worked out from the curve or sine at that moment. Changing
 * the engine's time scale between the runs shows which clock a widget follows. One test also
 * checks that an endless tween goes away with the rect it animates.
 */
#include "presentation/Tutorial.h"
#include "presentation/UIPulse.h"
#include "presentation/UIScaleButton.h"
#include "presentation/UITransformPulse.h"

#include "platform/tween/TweenManager.h"

#include "WidgetFixture.h"

#include <numbers>

namespace kr::test {
namespace {

using DecorationWidgetsTest = WidgetFixture;

TEST_F(DecorationWidgetsTest, AnAlphaPulseInRealTimeKeepsGoingWithTheGameStopped) {
    struct Case {
        bool unscaledTime;
        float alphaAfterHalfASecond;
    };
    const Case cases[] = {{true, 0.5f}, {false, 0.0f}};
    engine.time().setTimeScale(0.0f);
    for (const Case& c : cases) {
        UiRect& glow = rectAt(c.unscaledTime ? "RealGlow" : "GameGlow", {0, 0});
        glow.image().color = Color(0.2f, 0.4f, 0.6f, 1.0f);
        widget<UIPulse>(glow.name, [&c](UIPulse& pulse) {
            pulse.speed = 1.0f;
            pulse.alpha = Curve::linear(0, 0, 1, 1);
            pulse.unscaledTime = c.unscaledTime;
        });
    }
    runFrames(30);
    for (const Case& c : cases) {
        const UiImage& image = *canvas().root().find(c.unscaledTime ? "RealGlow" : "GameGlow")->findImage();
        // Thirty frames are half a second of real time, where the linear curve gives 0.5. The game
        // clock stands still, so the other pulse stays at curve time 0 and writes alpha 0 over the
        // authored 1.
        EXPECT_NEAR(image.alpha(), c.alphaAfterHalfASecond, 1e-4f) << "unscaled " << c.unscaledTime;
        EXPECT_EQ(image.color.g, 0.4f) << "the colour is kept";
    }
}

TEST_F(DecorationWidgetsTest, ScalePulsesBreatheAroundTheAuthoredScaleInGameTime) {
    UiRect& star = rectAt("Star", {0, 600});
    widget<UIScaleButton>("Star");
    runFrames(1); // its tween plays from the next frame on
    UiRect& button = rectAt("Continue", {0, -600});
    button.localScale = {2, 2};
    widget<UITransformPulse>("Continue", [](UITransformPulse& pulse) {
        pulse.speed = std::numbers::pi_v<float>; // half a turn of the sine per second
        pulse.amplitude = 0.25f;
    });

    runFrames(30); // a quarter turn: the top of the sine; the throb at 1.1
    // The amplitude is a share of the authored scale: 2 x (1 + 0.25) = 2.5 at the top of the sine,
    // and 2 x (1 - 0.25) = 1.5 at the bottom.
    EXPECT_NEAR(button.localScale.x, 2.5f, 1e-3f);
    EXPECT_NEAR(star.localScale.x, 1.1f, 1e-4f);
    runFrames(30); // half a turn: back to the start; the throb back to 1
    EXPECT_NEAR(button.localScale.x, 2.0f, 1e-3f);
    EXPECT_NEAR(star.localScale.x, 1.0f, 1e-4f);
    engine.time().setTimeScale(0.0f);
    runFrames(15);
    EXPECT_NEAR(button.localScale.x, 2.0f, 1e-3f) << "holds while the game is stopped";
    EXPECT_NEAR(star.localScale.x, 1.0f, 1e-4f);
    engine.time().setTimeScale(1.0f);
    runFrames(30); // three quarters: the bottom of the sine; the throb at 1.1 again
    EXPECT_NEAR(button.localScale.x, 1.5f, 1e-3f);
    EXPECT_NEAR(button.localScale.y, 1.5f, 1e-3f);
    EXPECT_NEAR(star.localScale.x, 1.1f, 1e-4f);
}

TEST_F(DecorationWidgetsTest, AnEndlessThrobEndsWithItsRect) {
    UiRect& star = rectAt("Star", {0, 600});
    widget<UIScaleButton>("Star");
    runFrames(10);
    TweenManager& tweens = TweenManager::of(engine);
    // The throb's tween is the single one running, so the zero below can only mean that it has
    // ended.
    ASSERT_EQ(tweens.activeCount(), 1u);
    star.destroy();
    runFrames(1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(DecorationWidgetsTest, TheHintHandSwaysAboutItsAuthoredPlaceSlowedWithTheGame) {
    UiRect& hand = rectAt("Hand", {120, -400});
    widget<Tutorial>("Hand", [](Tutorial& tutorial) {
        tutorial.position = Curve::linear(0, -1, 1, 1);
        tutorial.position.setWrap(CurveWrap::PingPong, CurveWrap::PingPong);
        tutorial.amplitude = 50.0f;
        tutorial.speed = 2.0f;
    });
    engine.time().setTimeScale(0.5f);
    runFrames(60); // curve time 1
    // One real second at half time scale is 0.5 s of game time, and speed 2 makes that curve time
    // 1, where the curve gives 1: 120 + 50 = 170. The next half second reaches curve time 2, where
    // it gives -1: 120 - 50 = 70.
    EXPECT_NEAR(hand.anchoredPosition.x, 170.0f, 1e-2f);
    engine.time().setTimeScale(1.0f);
    runFrames(30); // curve time 2: the ping-pong has swung back
    EXPECT_NEAR(hand.anchoredPosition.x, 70.0f, 1e-2f);
    EXPECT_EQ(hand.anchoredPosition.y, -400.0f);
}

} // namespace
} // namespace kr::test
