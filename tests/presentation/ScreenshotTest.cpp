#include "carts/Cart.h"
#include "carts/PlayerCartController.h"
#include "content/models/OffscreenRace.h"
#include "opponents/OpponentCartController.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "platform/render/PngWriter.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace kr {
namespace {

// Colour statistics of a screen region given in fractions of the picture, (0, 0) top-left.
struct RegionStats {
    Color mean;
    float luminanceSpread = 0.0f; // standard deviation
    float meanSaturation = 0.0f;
};

RegionStats statsOf(const Image& image, float x0, float y0, float x1, float y1) {
    const int ax = static_cast<int>(x0 * static_cast<float>(image.width));
    const int ay = static_cast<int>(y0 * static_cast<float>(image.height));
    const int bx = static_cast<int>(x1 * static_cast<float>(image.width));
    const int by = static_cast<int>(y1 * static_cast<float>(image.height));
    RegionStats s;
    double sum = 0.0, sumSq = 0.0, sat = 0.0, r = 0.0, g = 0.0, b = 0.0;
    int n = 0;
    for (int y = ay; y < by; ++y) {
        for (int x = ax; x < bx; ++x) {
            const Color c = image.pixel(x, y);
            const double l = c.luminance();
            sum += l;
            sumSq += l * l;
            sat += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
    }
    if (n == 0) {
        return s;
    }
    const double mean = sum / n;
    s.mean = Color(static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n));
    s.luminanceSpread = static_cast<float>(std::sqrt(std::max(0.0, sumSq / n - mean * mean)));
    s.meanSaturation = static_cast<float>(sat / n);
    return s;
}

// Where the picture shows the player's red body: centroid of strongly red pixels, as fractions.
bool playerRedCentroid(const Image& image, float& cx, float& cy) {
    double sx = 0.0, sy = 0.0;
    int n = 0;
    // The curbs are red too, but they run along the screen's edges; look in the middle band only.
    for (int y = image.height / 3; y < image.height; ++y) {
        for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
            const Color c = image.pixel(x, y);
            if (c.r > 0.45f && c.g < c.r * 0.4f && c.b < c.r * 0.4f) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    if (n < 200) {
        return false;
    }
    cx = static_cast<float>(sx / n) / static_cast<float>(image.width);
    cy = static_cast<float>(sy / n) / static_cast<float>(image.height);
    return true;
}

std::string outputPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

const char* apiName(GlApi api) {
    return api == GlApi::Es ? "es" : "gl";
}

// One race per level counter, rendered on the offscreen driver; the frames are written next to the
// other temporary files (with the context kind in the name) so a person can look at them.
Image raceFrame(GlApi api, int levelCounter, int frames, const std::string& name,
                std::unique_ptr<OffscreenRace>* keep = nullptr) {
    OffscreenRace::Settings settings;
    settings.levelCounter = levelCounter;
    settings.api = api;
    std::string error;
    std::unique_ptr<OffscreenRace> race = OffscreenRace::open(settings, &error);
    if (!race) {
        ADD_FAILURE() << error;
        return {};
    }
    EXPECT_EQ(race->drawsWithEs(), api == GlApi::Es) << "the context is not the kind asked for";
    for (int i = 0; i < frames; ++i) {
        race->runFrame();
    }
    Image image = race->readPixels();
    PngWriter::write(image, outputPath("kartrace-screenshot-" + name + "-" + apiName(api) + ".png"));
    if (keep != nullptr) {
        *keep = std::move(race);
    }
    return image;
}

// Every picture check runs in a desktop core context and in an ES context.
class ScreenshotTest : public ::testing::TestWithParam<GlApi> {
protected:
    static void SetUpTestSuite() { ::setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    static Image raceFrame(int levelCounter, int frames, const std::string& name,
                           std::unique_ptr<OffscreenRace>* keep = nullptr) {
        return kr::raceFrame(GetParam(), levelCounter, frames, name, keep);
    }
};

TEST_P(ScreenshotTest, ARaceFrameShowsTrackPlayerBelowAndOpponentsAhead) {
    std::unique_ptr<OffscreenRace> race;
    const Image image = raceFrame(0, 150, "day", &race);
    ASSERT_FALSE(image.empty());

    // Asphalt between the player and the horizon: grey, neither sky nor grass.
    const RegionStats road = statsOf(image, 0.38f, 0.78f, 0.48f, 0.9f);
    EXPECT_LT(road.meanSaturation, 0.12f);
    EXPECT_GT(road.mean.luminance(), 0.15f);
    EXPECT_LT(road.mean.luminance(), 0.6f);
    // Sky at the top: bright and blue.
    const RegionStats sky = statsOf(image, 0.0f, 0.0f, 1.0f, 0.12f);
    EXPECT_GT(sky.mean.b, sky.mean.r);
    EXPECT_GT(sky.mean.luminance(), 0.5f);

    float cx = 0.0f, cy = 0.0f;
    ASSERT_TRUE(playerRedCentroid(image, cx, cy)) << "the player's red kart is not in the middle band";
    EXPECT_NEAR(cx, 0.5f, 0.15f);
    EXPECT_GT(cy, 0.5f);
    EXPECT_LT(cy, 0.85f);

    // Opponents: at least one is drawn ahead of the player, above the kart on screen, and where it
    // is drawn the picture is busier than plain asphalt.
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    int ahead = 0;
    for (OpponentCartController* opponent :
         race->engine().scene().findObjectsOfType<OpponentCartController>()) {
        const Cart* kart = opponent->cart.get();
        if (kart == nullptr || !kart->body) {
            continue;
        }
        const Vec3 screen = camera->worldToScreenPoint(kart->body->position());
        const float fx = screen.x / static_cast<float>(image.width);
        const float fy = 1.0f - screen.y / static_cast<float>(image.height);
        if (screen.z <= 0.0f || fx < 0.05f || fx > 0.95f || fy < 0.05f || fy >= cy - 0.05f) {
            continue;
        }
        const RegionStats there = statsOf(image, fx - 0.03f, fy - 0.02f, fx + 0.03f, fy + 0.02f);
        if (there.luminanceSpread > road.luminanceSpread * 1.5f) {
            ++ahead;
        }
    }
    EXPECT_GE(ahead, 1);
}

TEST_P(ScreenshotTest, ANightRaceIsDarkerThanADayRace) {
    const Image day = raceFrame(0, 60, "day-start");
    const Image night = raceFrame(1, 60, "night");
    ASSERT_FALSE(day.empty());
    ASSERT_FALSE(night.empty());
    const float dayAll = statsOf(day, 0, 0, 1, 1).mean.luminance();
    const float nightAll = statsOf(night, 0, 0, 1, 1).mean.luminance();
    EXPECT_LT(nightAll, dayAll * 0.7f);
    const float daySky = statsOf(day, 0, 0, 1, 0.12f).mean.luminance();
    const float nightSky = statsOf(night, 0, 0, 1, 0.12f).mean.luminance();
    EXPECT_LT(nightSky, daySky * 0.5f);
    // Night is not black: the track and karts still read.
    EXPECT_GT(statsOf(night, 0.3f, 0.5f, 0.7f, 0.9f).mean.luminance(), 0.06f);
}

INSTANTIATE_TEST_SUITE_P(Contexts, ScreenshotTest, ::testing::Values(GlApi::Desktop, GlApi::Es),
                         [](const ::testing::TestParamInfo<GlApi>& p) {
                             return std::string(p.param == GlApi::Es ? "Es" : "Desktop");
                         });

// The same race frame from both contexts: the ES shaders and formats must not shift the picture.
TEST(ScreenshotContexts, AnEsFrameMatchesTheDesktopFrameRegionByRegion) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (const int level : {0, 1}) {
        const Image desktop = raceFrame(GlApi::Desktop, level, 90, "compare-" + std::to_string(level));
        const Image es = raceFrame(GlApi::Es, level, 90, "compare-" + std::to_string(level));
        ASSERT_FALSE(desktop.empty());
        ASSERT_FALSE(es.empty());
        struct Region {
            const char* name;
            float x0, y0, x1, y1;
        };
        const Region regions[] = {{"sky", 0.0f, 0.0f, 1.0f, 0.12f},
                                  {"horizon", 0.0f, 0.3f, 1.0f, 0.45f},
                                  {"road", 0.38f, 0.78f, 0.48f, 0.9f},
                                  {"player", 0.35f, 0.55f, 0.65f, 0.85f},
                                  {"whole", 0.0f, 0.0f, 1.0f, 1.0f}};
        for (const Region& r : regions) {
            const Color a = statsOf(desktop, r.x0, r.y0, r.x1, r.y1).mean;
            const Color b = statsOf(es, r.x0, r.y0, r.x1, r.y1).mean;
            SCOPED_TRACE(std::string("level ") + std::to_string(level) + ", " + r.name);
            EXPECT_NEAR(a.r, b.r, 0.02f);
            EXPECT_NEAR(a.g, b.g, 0.02f);
            EXPECT_NEAR(a.b, b.b, 0.02f);
        }
    }
}

} // namespace
} // namespace kr
