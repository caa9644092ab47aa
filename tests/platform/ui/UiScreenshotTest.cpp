#include "../render/ColorMatchers.h"
#include "../render/OffscreenGl.h"

#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/TextureBuilder.h"
#include "platform/ui/UiCanvas.h"

#include <cstdlib>
#include <memory>

namespace kr::test {
namespace {

// The overlay pass under both kinds of context.
class UiScreenshotTest : public OffscreenGl, public ::testing::WithParamInterface<GlApi> {
protected:
    GlApi glApi() const override { return GetParam(); }
};

// Drawn with no scene camera: the UI still shows, over black.
TEST_P(UiScreenshotTest, WidgetsDrawAtTheirScreenRectsWithoutASceneCamera) {
    UiCanvas canvas; // 96x128 window: 0.0889 pixels per canvas unit
    canvas.attach(renderer());
    UiRect& panel = canvas.root().addChild("panel");
    panel.anchorMin = {0, 0};
    panel.anchorMax = {1, 0.5f};
    panel.sizeDelta = {0, 0};
    panel.image().color = Color(0.1f, 0.2f, 0.8f);
    UiRect& button = panel.addChild("button");
    button.anchorMin = button.anchorMax = {0, 0};
    button.pivot = {0, 0};
    button.sizeDelta = {540, 270}; // the bottom-left quarter of the panel: 48x24 pixels
    button.image().color = Color(0.9f, 0.1f, 0.1f);
    UiRect& bar = canvas.root().addChild("bar");
    bar.anchorMin = bar.anchorMax = {0.5f, 1};
    bar.pivot = {0.5f, 1};
    bar.sizeDelta = {1080, 180};
    bar.image().color = Color(0.1f, 0.9f, 0.1f);
    bar.image().fillAmount = 0.5f;
    UiRect& title = canvas.root().addChild("title");
    title.anchoredPosition = {0, 300};
    title.sizeDelta = {1080, 300};
    title.label().text = "<size=200>88<sprite=0></size>";
    const Color gold(1.0f, 0.8f, 0.1f);
    title.label().sprites = {TextureBuilder::checker(4, 1, gold, gold)}; // the coin

    const Image image = renderFrame();
    if (const char* path = std::getenv("KARTRACE_UI_SCREENSHOT")) {
        PngWriter::write(image, path);
    }
    EXPECT_EQ(renderer().stats().drawCalls, 3); // the plain quads, the glyphs, the coin
    // Top row first: y = 127 is the bottom row.
    const Color red = image.pixel(10, 120);
    EXPECT_GT(red.r, 0.8f);
    EXPECT_LT(red.b, 0.2f);
    const Color panelBlue = image.pixel(70, 100);
    EXPECT_GT(panelBlue.b, 0.7f);
    EXPECT_GT(image.pixel(20, 4).g, 0.8f);  // the bar's filled left half
    EXPECT_LT(image.pixel(76, 4).g, 0.1f);  // its empty right half
    EXPECT_LT(image.pixel(48, 20).r, 0.1f); // black above the panel, away from the text
    int white = 0;
    for (int y = 25; y < 50; ++y) {
        for (int x = 20; x < 76; ++x) {
            const Color c = image.pixel(x, y);
            white += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f ? 1 : 0;
        }
    }
    EXPECT_GT(white, 40) << "the title's digits";
    const Color coin = image.pixel(60, 38); // right of the digits, as tall as they are
    EXPECT_GT(coin.r, 0.9f);
    EXPECT_LT(coin.b, 0.3f);
}

TEST_P(UiScreenshotTest, TheUiCoversTheSceneInFrontOfTheCamera) {
    Camera& camera = scene().createObject("Camera").addComponent<Camera>();
    camera.setClearMode(CameraClearMode::SolidColor);
    camera.setBackgroundColor(Color::black());
    SceneObject& box = scene().createObject("Box");
    box.node().setPosition({0, 0, 3});
    auto material = Material::make(Color(0.9f, 0.1f, 0.1f));
    material->unlit = true;
    box.addComponent<MeshRenderer>(MeshBuilder::share(MeshBuilder::box({1, 1, 1})), material);
    UiCanvas canvas;
    canvas.attach(renderer());
    UiRect& badge = canvas.root().addChild("badge");
    badge.sizeDelta = {200, 200};
    badge.image().color = Color(0.1f, 0.9f, 0.1f);

    const Image image = renderFrame();
    const Color middle = image.pixel(48, 64);
    EXPECT_GT(middle.g, 0.8f);
    EXPECT_LT(middle.r, 0.2f);
    EXPECT_GT(image.pixel(48, 50).r, 0.8f) << "the box around the badge";
}

// Pictures drawn from the shared atlas come out as their own pixels, the right way up, and an edited
// picture shows its new pixels.
TEST_P(UiScreenshotTest, AtlasPicturesKeepTheirPixelsAndFollowEdits) {
    const Color red(0.9f, 0.1f, 0.1f), blue(0.1f, 0.2f, 0.9f), green(0.1f, 0.9f, 0.2f);
    // Red over blue (image rows run top-down).
    Image halves(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            halves.setPixel(x, y, y < 4 ? red : blue);
        }
    }
    const auto split = std::make_shared<Texture>(halves, TextureFilter::Linear, TextureWrap::Clamp);
    const auto solid = std::make_shared<Texture>(Image(4, 4, green), TextureFilter::Linear, TextureWrap::Clamp);
    UiCanvas canvas; // 96x128 window: 0.0889 pixels per canvas unit
    canvas.attach(renderer());
    const auto add = [&](float x, const TexturePtr& texture) {
        UiRect& rect = canvas.root().addChild("picture");
        rect.anchoredPosition = {x, 0};
        rect.sizeDelta = {360, 720}; // 32x64 pixels
        rect.image().texture = texture;
    };
    add(-270.0f, split);
    add(270.0f, solid);

    Image image = renderFrame();
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    // The left picture spans x 8..40, y 32..96 (top row first).
    EXPECT_TRUE(colorNear(image.average(16, 40, 16, 16), red, 0.03f));
    EXPECT_TRUE(colorNear(image.average(16, 72, 16, 16), blue, 0.03f));
    EXPECT_TRUE(colorNear(image.average(64, 48, 16, 32), green, 0.03f));
    // Its edges sample the picture's own border, not a neighbour in the atlas.
    EXPECT_TRUE(colorNear(image.pixel(8, 33), red, 0.03f));
    EXPECT_TRUE(colorNear(image.pixel(39, 95), blue, 0.03f));

    solid->editImage() = Image(4, 4, red);
    image = renderFrame();
    EXPECT_TRUE(colorNear(image.average(64, 48, 16, 32), red, 0.03f));
}

INSTANTIATE_TEST_SUITE_P(Contexts, UiScreenshotTest, ::testing::Values(GlApi::Desktop, GlApi::Es),
                         [](const auto& testInfo) { return glApiName(testInfo.param); });

} // namespace
} // namespace kr::test
