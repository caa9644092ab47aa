#include "opponents/OpponentExpressionIndicator.h"

#include <gtest/gtest.h>

#include <optional>

namespace kr::test {
namespace {

struct PlaceCase {
    const char* name;
    Vec3 projected; // pixels, z the depth in front of the camera
    Vec2 expected;
    std::optional<float> degrees;
};

TEST(OpponentIndicatorTest, OnScreenOverTheKartElseAtTheEdgeTowardItBehindTheCameraMirrored) {
    // A 540 x 960 screen: centre (270, 480), allowed area 243 x 432 either side of it.
    const PlaceCase cases[] = {
        {"on screen", {100.0f, 200.0f, 5.0f}, {100.0f, 200.0f}, std::nullopt},
        {"straight right of the centre", {1000.0f, 480.0f, 5.0f}, {513.0f, 480.0f}, -90.0f},
        {"straight left of the centre", {-300.0f, 480.0f, 5.0f}, {27.0f, 480.0f}, 90.0f},
        {"straight above the centre", {270.0f, 2000.0f, 5.0f}, {270.0f, 912.0f}, 0.0f},
        // On the screen's pixels but behind the camera: mirrored to (-370, -480), down and left of
        // the centre at a slope of 1.5, so it meets the left edge.
        {"behind the camera", {370.0f, 480.0f, -5.0f}, {27.0f, 115.5f}, -213.69f},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto at = OpponentExpressionIndicator::Place(c.projected, {540.0f, 960.0f});
        EXPECT_NEAR(at.position.x, c.expected.x, 1e-2f);
        EXPECT_NEAR(at.position.y, c.expected.y, 1e-2f);
        ASSERT_EQ(at.angleDegrees.has_value(), c.degrees.has_value());
        if (c.degrees) {
            EXPECT_NEAR(*at.angleDegrees, *c.degrees, 1e-2f);
        }
    }
}

} // namespace
} // namespace kr::test
