/*
 * Renders every player name to an offscreen GL window and judges the picture by counting pixels.
 * SetUp opens a window of the parameter's size and API, builds the GL backend from its loader and
 * gives it to a renderer service in a fresh engine. The test lays the names out as rows on a
 * canvas, runs one frame, reads the pixels back and scans the band each row should fill. The scan
 * works out those bands from the layout's own numbers, so the two have to change together.
 */
#include "platform/render/GlRenderBackend.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/window/Window.h"
#include "support/PlayerNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace kr::test {
namespace {

// A phone-sized offscreen window, big enough to read the names in the picture it leaves behind.
struct Screen {
    GlApi api;
    int width;
    int height;
};

class NameScreenshotTest : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        // SDL picks its driver when video starts, so this has to come before the window opens; the
        // 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowSettings settings;
        settings.width = GetParam().width;
        settings.height = GetParam().height;
        settings.hidden = true;
        settings.vsync = false;
        settings.highDpi = false;
        settings.api = GetParam().api;
        std::string error;
        window_ = Window::open(settings, &error);
        ASSERT_NE(window_, nullptr) << error;
        auto backend = GlRenderBackend::create(Window::glLoader(), &error);
        ASSERT_NE(backend, nullptr) << error;
        engine_ = std::make_unique<Engine>();
        renderer_ = &engine_->addService<Renderer>(std::move(backend));
        renderer_->setOutputSize(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        // The engine goes before the window, whose GL functions its renderer was built on. After a
        // failed SetUp, TearDown still runs, and resetting an empty pointer does nothing.
        engine_.reset();
        window_.reset();
    }

    std::unique_ptr<Window> window_;
    std::unique_ptr<Engine> engine_;
    Renderer* renderer_ = nullptr;
};

// Every player's name in a column of one-line labels as the standings would show them; the PNG
// (names-WxH.png beside the test) is for looking at. The checks are
// the coarse ones a picture allows: each row has writing, inside its rect, and only the emoji row
// has colour.
TEST_P(NameScreenshotTest, EveryNameShowsInItsRow) {
    UiCanvas canvas;
    canvas.attach(*renderer_);
    UiRect& panel = canvas.root().addChild("panel");
    panel.anchorMin = {0, 0};
    panel.anchorMax = {1, 1};
    panel.sizeDelta = {0, 0};
    panel.image().color = Color(0.12f, 0.14f, 0.22f);
    const auto& names = playerNames();
    constexpr float kRow = 180.0f; // canvas units
    constexpr float kRectWidth = 960.0f;
    for (std::size_t i = 0; i < names.size(); ++i) {
        UiRect& row = panel.addChild(names[i].what);
        row.anchorMin = row.anchorMax = {0.5f, 1.0f};
        row.pivot = {0.5f, 1.0f};
        // Rows hang from the panel's top edge and negative y goes down: row 0 starts 40 units
        // below it, row 1 at 220. The height of 160 leaves a gap of 20.
        row.anchoredPosition = {0, -40.0f - kRow * static_cast<float>(i)};
        row.sizeDelta = {kRectWidth, kRow - 20.0f};
        row.image().color = Color(0.2f, 0.24f, 0.36f);
        UiRect& text = row.addChild("text");
        text.anchorMin = {0, 0};
        text.anchorMax = {1, 1};
        text.sizeDelta = {-40, 0};
        TextLabel& label = text.label();
        label.text = names[i].text;
        label.fontSize = 90.0f;
        label.singleLine = true;
        label.richText = false;
        // A long name first shrinks from 90 towards 60; only if it is still too wide there does it
        // end in an ellipsis.
        label.autoSize = true;
        label.minFontSize = 60.0f;
        label.overflow = TextOverflow::Ellipsis;
    }

    engine_->runFrame(1.0 / 60.0);
    const Image image = renderer_->readPixels();
    const int width = GetParam().width;
    // The file name carries no API, so an Es run at 540x960 would overwrite the desktop picture.
    if (GetParam().api == GlApi::Desktop) {
        const std::string path =
            "names-" + std::to_string(width) + "x" + std::to_string(GetParam().height) + ".png";
        std::string error;
        EXPECT_TRUE(PngWriter::write(image, path, &error)) << error;
    }

    const float pixelsPerUnit = canvas.scaleFactor();
    const int left = static_cast<int>((static_cast<float>(width) - kRectWidth * pixelsPerUnit) * 0.5f);
    const int right = width - left;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // At a scale of 0.5 on a screen 540 wide, left is 30, right is 510 and row 1 covers pixel
        // rows 110 to 189.
        const int top = static_cast<int>((40.0f + kRow * static_cast<float>(i)) * pixelsPerUnit);
        const int bottom = top + static_cast<int>((kRow - 20.0f) * pixelsPerUnit);
        int ink = 0;
        int colourful = 0;
        int outside = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < width; ++x) {
                const Color c = image.pixel(x, y);
                // Both backgrounds must stay under these limits: the row's colour sums to 0.8 with
                // a spread of 0.16, the panel's to 0.48 with 0.10. White has no spread, so it is
                // ink but not colour.
                const bool bright = c.r + c.g + c.b > 2.0f;
                const bool vivid = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.25f;
                ink += bright || vivid ? 1 : 0;
                colourful += vivid ? 1 : 0;
                outside += (bright || vivid) && (x < left || x >= right) ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 300) << names[i].what;
        EXPECT_EQ(outside, 0) << names[i].what;
        if (std::string(names[i].what) == "emoji") {
            EXPECT_GT(colourful, 200) << "the hand in its skin tone";
        } else {
            EXPECT_LT(colourful, 20) << names[i].what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, NameScreenshotTest,
                         ::testing::Values(Screen{GlApi::Desktop, 540, 960},
                                           Screen{GlApi::Desktop, 1080, 2400}, Screen{GlApi::Es, 540, 960}),
                         [](const auto& testInfo) {
                             const Screen& s = testInfo.param;
                             // The API prefix keeps the two 540x960 cases apart, as gtest needs
                             // unique names.
                             return std::string(s.api == GlApi::Es ? "Es" : "Desktop") +
                                    std::to_string(s.width) + "x" + std::to_string(s.height);
                         });

} // namespace
} // namespace kr::test
