#include "carts/ActorTagLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace kr::test {
namespace {

using Tag = ActorTagLayout::Tag;
using Plate = ActorTagLayout::Plate;

ActorTagLayout::Settings phone() {
    ActorTagLayout::Settings settings;
    settings.screen = {540.0f, 960.0f};
    settings.focal = 831.0f;
    settings.worldHeight = 0.55f;
    settings.minHeight = 16.0f;
    settings.maxHeight = 29.0f;
    settings.gap = 3.0f;
    return settings;
}

Tag tagAt(int id, float x, float y, float depth, float textWidth = 5.0f) {
    Tag tag;
    tag.id = id;
    tag.anchor = {x, y, depth};
    tag.textWidth = textWidth;
    return tag;
}

bool overlap(const UiScreenRect& a, const UiScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

void expectApart(const std::vector<Plate>& plates) {
    for (size_t i = 0; i < plates.size(); ++i) {
        for (size_t j = i + 1; j < plates.size(); ++j) {
            if (plates[i].shown && plates[j].shown) {
                EXPECT_FALSE(overlap(plates[i].card, plates[j].card)) << i << " and " << j;
            }
        }
    }
}

TEST(ActorTagLayoutTest, NameHeightFollowsTheDistanceBetweenAMinimumAndAMaximum) {
    ActorTagLayout layout(phone());
    struct Case {
        float depth;
        float height;
    };
    // 0.55 m at focal 831: 29 px at 15.8 m, 16 px at 28.6 m.
    const Case cases[] = {
        {0.5f, 29.0f}, {5.0f, 29.0f}, {20.0f, 0.55f * 831.0f / 20.0f}, {60.0f, 16.0f}, {400.0f, 16.0f}};
    for (const Case& c : cases) {
        const std::vector<Plate> plates = layout.place({tagAt(0, 270.0f, 400.0f, c.depth)}, {});
        ASSERT_TRUE(plates[0].shown) << c.depth;
        EXPECT_NEAR(plates[0].textHeight, c.height, 1e-3f) << c.depth;
        // The whole plate scales with its text: the name, the flag beside it, the card around them.
        EXPECT_NEAR(plates[0].name.size().y, c.height, 1e-3f) << c.depth;
        EXPECT_NEAR(plates[0].name.size().x, 5.0f * c.height, 1e-2f) << c.depth;
        EXPECT_GT(plates[0].card.size().y, c.height);
        EXPECT_LT(plates[0].card.size().y, 1.5f * c.height);
        // One line: the flag sits left of the name, level with it.
        EXPECT_LE(plates[0].flag.max.x, plates[0].name.min.x);
        EXPECT_NEAR(plates[0].flag.center().y, plates[0].name.center().y, 1e-3f);
        // The card stands on the point over the kart, centred on it.
        EXPECT_NEAR(plates[0].card.min.y, 400.0f, 1e-3f);
        EXPECT_NEAR(plates[0].card.center().x, 270.0f, 1e-3f);
    }
}

TEST(ActorTagLayoutTest, PlatesThatWouldOverlapStackAboveTheNearestOne) {
    ActorTagLayout layout(phone());
    // Two karts abreast (nearly the same point), a third behind them, and one far up the road.
    const std::vector<Tag> tags{tagAt(0, 280.0f, 500.0f, 12.2f), tagAt(1, 260.0f, 500.0f, 12.0f),
                                tagAt(2, 270.0f, 520.0f, 13.0f), tagAt(3, 270.0f, 800.0f, 60.0f)};
    const std::vector<Plate> plates = layout.place(tags, {});
    expectApart(plates);
    // The nearest keeps its place; the next one sits just above it; the far one is not moved.
    EXPECT_NEAR(plates[1].card.min.y, 500.0f, 1e-3f);
    EXPECT_NEAR(plates[1].card.center().x, 260.0f, 1e-3f);
    EXPECT_NEAR(plates[0].card.min.y, plates[1].card.max.y + 3.0f, 1e-3f);
    EXPECT_NEAR(plates[0].card.center().x, 280.0f, 1e-3f);
    EXPECT_NEAR(plates[2].card.min.y, plates[0].card.max.y + 3.0f, 1e-3f);
    EXPECT_NEAR(plates[3].card.min.y, 800.0f, 1e-3f);

    // The same field gives the same picture, frame after frame and from a fresh layout.
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<Plate> again = layout.place(tags, {});
        for (size_t i = 0; i < tags.size(); ++i) {
            EXPECT_EQ(again[i].card.min, plates[i].card.min) << i;
        }
    }
    const std::vector<Plate> fresh = ActorTagLayout(phone()).place(tags, {});
    for (size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(fresh[i].card.min, plates[i].card.min) << i;
    }
}

TEST(ActorTagLayoutTest, KartsAbreastKeepTheirPlacesUntilOneIsClearlyAhead) {
    ActorTagLayout layout(phone());
    auto bottomOf = [&](float depth0, float depth1) {
        const std::vector<Plate> plates =
            layout.place({tagAt(0, 260.0f, 500.0f, depth0), tagAt(1, 280.0f, 500.0f, depth1)}, {});
        return plates[0].card.min.y;
    };
    EXPECT_NEAR(bottomOf(12.0f, 12.1f), 500.0f, 1e-3f); // 0 is nearer: it keeps its place
    // Side by side, the two swap depths by a hair from frame to frame: nothing moves.
    EXPECT_NEAR(bottomOf(12.1f, 12.0f), 500.0f, 1e-3f);
    EXPECT_NEAR(bottomOf(12.3f, 12.0f), 500.0f, 1e-3f);
    // Kart 1 pulls clearly ahead: its plate takes the place.
    EXPECT_GT(bottomOf(14.0f, 12.0f), 510.0f);
    EXPECT_GT(bottomOf(12.1f, 12.0f), 510.0f);
}

TEST(ActorTagLayoutTest, HiddenTagsHaveNoPlateAndMakeNoRoom) {
    struct Case {
        const char* what;
        Tag tag;
    };
    Tag hidden = tagAt(1, 270.0f, 500.0f, 12.5f);
    hidden.shown = false;
    const Case cases[] = {
        {"behind the camera", tagAt(1, 270.0f, 500.0f, -12.5f)},
        {"inside the near clip", tagAt(1, 270.0f, 500.0f, 0.1f)},
        {"left of the screen", tagAt(1, -20.0f, 500.0f, 12.5f)},
        {"above the screen", tagAt(1, 270.0f, 990.0f, 12.5f)},
        {"hidden kart", hidden},
    };
    for (const Case& c : cases) {
        ActorTagLayout layout(phone());
        const std::vector<Plate> plates = layout.place({c.tag, tagAt(0, 270.0f, 500.0f, 13.0f)}, {});
        EXPECT_FALSE(plates[0].shown) << c.what;
        ASSERT_TRUE(plates[1].shown) << c.what;
        EXPECT_NEAR(plates[1].card.min.y, 500.0f, 1e-3f) << c.what;
    }
}

TEST(ActorTagLayoutTest, PlatesStepAsideOfTheTextToKeepClearAndStayOnTheScreen) {
    ActorTagLayout layout(phone());
    const UiScreenRect digit{{240.0f, 560.0f}, {300.0f, 680.0f}}; // a countdown digit over the road
    const std::vector<Tag> tags{tagAt(0, 262.0f, 600.0f, 14.0f), tagAt(1, 275.0f, 610.0f, 30.0f),
                                tagAt(2, 20.0f, 300.0f, 8.0f, 4.0f), tagAt(3, 530.0f, 300.0f, 8.0f, 4.0f)};
    const std::vector<Plate> plates = layout.place(tags, {digit});
    expectApart(plates);
    for (const Plate& plate : plates) {
        ASSERT_TRUE(plate.shown);
        EXPECT_FALSE(overlap(plate.card, digit)) << plate.id;
        EXPECT_GE(plate.card.min.x, 0.0f) << plate.id;
        EXPECT_LE(plate.card.max.x, 540.0f) << plate.id;
    }
    // Beside the digit, at the kart's height, rather than high over it.
    EXPECT_NEAR(plates[0].card.min.y, 600.0f, 1e-3f);
    // Karts at the edges keep their plates at their own height.
    EXPECT_NEAR(plates[2].card.min.y, 300.0f, 1e-3f);
    EXPECT_NEAR(plates[3].card.min.y, 300.0f, 1e-3f);
}

} // namespace
} // namespace kr::test
