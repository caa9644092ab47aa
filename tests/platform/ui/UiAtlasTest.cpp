#include "platform/ui/UiAtlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace kr {
namespace {

// What a quad made from `region` shows at its centre.
Color shownAtCentre(const UiAtlas& atlas, const UiAtlas::Region& region) {
    const Vec2 uv = region.map({0.5f, 0.5f});
    const Image& image = region.texture->image();
    const int x = static_cast<int>(uv.x * static_cast<float>(image.width));
    const int y = static_cast<int>((1.0f - uv.y) * static_cast<float>(image.height));
    return region.texture == atlas.texture() ? image.pixel(x, y)
                                             : image.pixel(image.width / 2, image.height / 2);
}

// Tall and short pictures in turn overflow a small atlas shelf by shelf; sorted tallest first they all
// fit. The quads a frame has already made must keep showing their own pictures whatever comes after
// them in the frame, and the next frame packs the whole set.
TEST(UiAtlasTest, AFullAtlasNeverMovesAPictureItsFrameHasDrawnAndRepacksForTheNextFrame) {
    UiAtlas atlas(256);
    std::vector<TexturePtr> pictures;
    for (int i = 0; i < 10; ++i) {
        const Color colour(static_cast<float>(i + 1) / 10.0f, 1.0f - static_cast<float>(i) / 10.0f, 0.5f);
        pictures.push_back(std::make_shared<Texture>(Image(120, i % 2 == 0 ? 56 : 4, colour),
                                                     TextureFilter::Linear, TextureWrap::Clamp));
    }
    for (const uint64_t frame : {1u, 2u}) {
        std::vector<UiAtlas::Region> regions;
        for (const TexturePtr& picture : pictures) {
            regions.push_back(atlas.find(picture, frame));
        }
        int alone = 0;
        for (size_t i = 0; i < pictures.size(); ++i) {
            const Color expected = pictures[i]->image().pixel(0, 0);
            EXPECT_EQ(shownAtCentre(atlas, regions[i]), expected) << "frame " << frame << ", picture " << i;
            alone += regions[i].texture == pictures[i] ? 1 : 0;
        }
        if (frame == 1) {
            EXPECT_GE(alone, 1) << "the set overflows the atlas in the order it came";
        } else {
            EXPECT_EQ(alone, 0) << "tallest first, the whole set fits";
        }
    }
}

} // namespace
} // namespace kr
