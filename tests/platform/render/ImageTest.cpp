#include "platform/render/Image.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kr {
namespace {

// A channel is stored as round(v * 255) with halves going up. The values that matter are the ones
// either side of each half step, where a cheaper rounding would give the neighbouring byte.
TEST(ImageTest, ChannelsRoundHalfStepsLikeLround) {
    Image image(1, 1);
    for (int k = 0; k < 255; ++k) {
        const float half = (static_cast<float>(k) + 0.5f) / 255.0f;
        for (float v :
             {std::nextafter(half, 0.0f), half, std::nextafter(half, 1.0f), static_cast<float>(k) / 255.0f}) {
            const long expected = std::lround(v * 255.0f);
            image.setPixel(0, 0, {v, v, v, v});
            EXPECT_EQ(image.rgba[0], expected) << "v " << v;
            EXPECT_EQ(Image(2, 1, {v, v, v, v}).rgba[4], expected) << "filled with " << v;
        }
    }
}

} // namespace
} // namespace kr
