/*
 * Drives a coin frame by frame from its start to a counter and checks its path, its size and its
 * removal. The coin() helper supplies the settings of a straight half-second flight, and a test
 * replaces just the ones it is about. A coin counts as removed when both its scene object and its
 * canvas rect are gone, and the loops ask gone() before they read coinRect again. Further cases
 * aim a coin at itself, remove its target in flight and give it an unsuitable scale curve.
 */
#include "presentation/CoinPickup.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include "WidgetFixture.h"

#include <algorithm>
#include <vector>

namespace kr::test {
namespace {

// A coin in the lower left and a counter in the upper right of a 1080x1920 screen.
class CoinPickupTest : public WidgetFixture {
protected:
    // The generator is shared by the whole process, so a fixed seed keeps its draws from depending
    // on the tests that ran before.
    CoinPickupTest() { Random::global().seed(7); }

    CoinPickup& coin(UiRect* target, const std::function<void(CoinPickup&)>& tune = {}) {
        return widget<CoinPickup>("Coin", [this, target, &tune](CoinPickup& c) {
            c.rect = &coinRect;
            c.target = target;
            c.duration = 0.5f;
            c.delay = 0.0f;
            c.spread = 0.0f;
            c.velocity = Curve::linear(0, 0, 1, 1);
            c.scale = Curve{{0, 1}, {0.2f, 1.5f}, {1, 0.5f}};
            c.spreadVelocity = Curve::constant(0.2f);
            // tune runs last, so it can replace any of the values above.
            if (tune) {
                tune(c);
            }
        });
    }
    bool gone() {
        return engine.scene().findObject("Coin") == nullptr && canvas().root().find("Coin") == nullptr;
    }

    UiRect& coinRect = rectAt("Coin", {-300, -600}); // at (240, 360)
    UiRect& counter = rectAt("Counter", {400, 800}); // at (940, 1760)
};

TEST_F(CoinPickupTest, WithoutDelayItFliesFromTheNextFrameAndLandsOnItsTargetAsItVanishes) {
    coin(&counter);
    const Vec2 start = coinRect.screenPosition();
    const Vec2 goal = counter.screenPosition();
    runFrames(1);
    EXPECT_TRUE(near(coinRect.screenPosition(), start + (goal - start) * (1.0f / 30.0f), 0.05f))
        << "one frame of a half-second flight";

    Vec2 last = coinRect.screenPosition();
    Vec2 lastScale = coinRect.localScale;
    int frames = 1;
    while (!gone() && frames < 60) {
        // Both values are read before the step, because the step that removes the coin also takes
        // its rect away. After the loop they hold the last frame in which it was shown.
        last = coinRect.screenPosition();
        lastScale = coinRect.localScale;
        runFrames(1);
        ++frames;
    }
    ASSERT_TRUE(gone()) << "rect and object removed";
    EXPECT_TRUE(near(last, goal, 0.05f)) << "its last frame on the screen is on the counter";
    EXPECT_NEAR(lastScale.x, 0.5f, 1e-3f);
    // Half a second is 30 frames at 60 per second, so the bound leaves two to spare.
    EXPECT_LE(frames, 32);
}

TEST_F(CoinPickupTest, ACoinAimedAtItsOwnRectOnlySpreadsAroundItsStart) {
    coin(&coinRect, [](CoinPickup& c) {
        c.spread = 0.5f; // 270 px on a 1080 px wide screen
        c.duration = 1.0f;
    });
    const Vec2 start = coinRect.screenPosition();
    float farthest = 0.0f;
    for (int frame = 0; frame < 70 && !gone(); ++frame) {
        farthest = std::max(farthest, Vec2::distance(coinRect.screenPosition(), start));
        runFrames(1);
    }
    ASSERT_TRUE(gone());
    EXPECT_GT(farthest, 20.0f) << "it bursts out";
    EXPECT_LE(farthest, 270.0f) << "and stays within the spread";
}

TEST_F(CoinPickupTest, ACoinWhoseCounterIsRemovedMidFlightVanishesWithoutReachingForIt) {
    coin(&counter);
    runFrames(5);
    counter.destroy();
    runFrames(1);
    EXPECT_TRUE(gone());
}

TEST_F(CoinPickupTest, AScaleCurveTooShortToTimeTheSpreadIsReportedAndTheCoinStillLands) {
    std::vector<std::string> errors;
    const Log::Sink previous = Log::setSink([&errors](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error) {
            errors.emplace_back(m);
        }
    });
    coin(&counter, [](CoinPickup& c) { c.scale = Curve::linear(0, 1, 1, 0.5f); });
    runFrames(40);
    Log::setSink(previous);
    EXPECT_TRUE(gone());
    // Exactly one error: the problem is reported once, not again on each frame of the flight.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("three keys"), std::string::npos) << errors[0];
}

} // namespace
} // namespace kr::test
