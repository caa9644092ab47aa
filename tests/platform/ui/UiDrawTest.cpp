/*
 * Builds small UI trees, lets the batcher turn them into one frame's overlay and checks the result
 * as plain numbers, without a renderer. The tests run alike: set the window size, add rects,
 * append the canvas to an empty RenderFrame, then read the draw commands, whose first and count
 * select a range of overlayVertices. Six vertices make a quad, so a count divided by six tells how
 * many quads a draw holds. A draw ends where the next quad in tree order needs another texture.
 * Plain colour quads, small pictures and inline sprites are drawn from the shared atlas, glyphs
 * from the font's.
 */
#include "platform/render/RenderFrame.h"
#include "platform/render/TextureBuilder.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiBatcher.h"
#include "platform/ui/UiCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kr {
namespace {

// Anchors and pivot keep their defaults, so the offset runs from the parent's centre to the new
// rect's centre, in canvas units.
UiRect& image(UiRect& parent, Vec2 offset, Vec2 size, Color color) {
    UiRect& rect = parent.addChild("image");
    rect.anchoredPosition = offset;
    rect.sizeDelta = size;
    rect.image().color = color;
    return rect;
}

// Order decides the batching: panel, red and green follow one another on the atlas texture and
// merge, the label switches to the glyphs' texture, and the blue image after it needs the atlas
// again, so it opens a third draw instead of joining the first.
TEST(UiDrawTest, NeighbouringQuadsOfOneTextureShareADrawAndHiddenRectsDrawNothing) {
    UiCanvas canvas;
    canvas.setWindowSize(540, 960);
    UiRect& panel = image(canvas.root(), {0, 0}, {800, 800}, Color::white());
    image(panel, {-200, 0}, {100, 100}, Color(1, 0, 0));
    image(panel, {200, 0}, {100, 100}, Color(0, 1, 0));
    UiRect& title = panel.addChild("title");
    title.sizeDelta = {600, 100};
    title.label().text = "Go!";
    image(panel, {0, -300}, {100, 100}, Color(0, 0, 1));
    // This rect is switched off and the next one is faded to alpha 0. Neither may leave vertices
    // behind, or the totals below would grow by 6 for each.
    image(panel, {0, 300}, {100, 100}, Color(0, 0, 1)).active = false;
    image(panel, {0, 300}, {100, 100}, Color(0, 0, 1)).group().alpha = 0.0f;

    RenderFrame frame;
    UiBatcher::append(canvas, frame);
    ASSERT_EQ(frame.overlay.size(), 3u); // three plain images, the label's glyphs, the last image
    EXPECT_EQ(frame.overlay[0].texture, UiAtlas::shared().texture());
    EXPECT_EQ(frame.overlay[0].count, 18u);
    ASSERT_NE(frame.overlay[1].texture, nullptr);
    EXPECT_EQ(frame.overlay[1].count, 18u); // G, o, !
    EXPECT_EQ(frame.overlay[2].count, 6u);
    // 18 + 18 + 6: the buffer holds nothing that no draw refers to.
    EXPECT_EQ(frame.overlayVertices.size(), 42u);
    // The label's glyphs sit inside its rect (screen pixels: 300x50 around the centre).
    for (uint32_t i = frame.overlay[1].first; i < frame.overlay[1].first + frame.overlay[1].count; ++i) {
        const Vec3 p = frame.overlayVertices[i].position;
        EXPECT_TRUE(p.x > 120.0f && p.x < 420.0f && p.y > 455.0f && p.y < 505.0f) << p.x << ", " << p.y;
    }
}

// The fill shortens the quad from its right side, so the bar is still a single quad of six
// vertices.
TEST(UiDrawTest, FillAmountCutsTheQuadAndGroupAlphaFadesIt) {
    UiCanvas canvas;
    canvas.setWindowSize(1080, 1920);
    UiRect& bar = image(canvas.root(), {0, 0}, {400, 40}, Color(1, 1, 1, 0.8f));
    bar.image().fillAmount = 0.25f;
    bar.group().alpha = 0.5f;
    RenderFrame frame;
    UiBatcher::append(canvas, frame);
    ASSERT_EQ(frame.overlayVertices.size(), 6u);
    float right = 0.0f;
    for (const DynamicVertex& v : frame.overlayVertices) {
        right = std::max(right, v.position.x);
        // The colour's own alpha times the group's: 0.8 * 0.5.
        EXPECT_FLOAT_EQ(v.color.a, 0.4f);
    }
    // At scale 1 the 400 unit bar spans 340 to 740 around x = 540, and a quarter of it is 100
    // pixels.
    EXPECT_FLOAT_EQ(right, 340.0f + 100.0f);
}

// The picture takes its side from the size tag around it and not from its texture: 80 units at
// half scale are 40 pixels.
TEST(UiDrawTest, AnInlinePictureIsASquareOfItsRunsSizeInTheLine) {
    UiCanvas canvas;
    canvas.setWindowSize(540, 960); // half scale
    UiRect& rect = canvas.root().addChild("reward");
    rect.sizeDelta = {800, 200};
    TextLabel& label = rect.label();
    label.text = "+5<size=80><sprite=0></size><sprite=1>";
    label.sprites = {TextureBuilder::softCircle(8)}; // no picture 1: its square stays empty
    RenderFrame frame;
    UiBatcher::append(canvas, frame);
    // The glyphs of +5 and the coin use different textures, hence two draws. The missing picture
    // adds neither a third draw nor vertices to the coin's six.
    ASSERT_EQ(frame.overlay.size(), 2u);
    const DrawCommand& coin = frame.overlay[1];
    EXPECT_EQ(coin.texture, UiAtlas::shared().texture());
    ASSERT_EQ(coin.count, 6u);
    // Starts as an inverted box, so the first vertex sets both corners.
    Vec2 min{1e9f, 1e9f};
    Vec2 max{-1e9f, -1e9f};
    for (uint32_t i = coin.first; i < coin.first + coin.count; ++i) {
        const Vec3 p = frame.overlayVertices[i].position;
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    EXPECT_FLOAT_EQ(max.x - min.x, 40.0f);
    EXPECT_FLOAT_EQ(max.y - min.y, 40.0f);
    // After the digits' glyphs, and the line (text, coin and the empty square) centred on the rect.
    float digitsRight = 0.0f;
    // Reading from vertex 0 works because the text is the first thing put into this frame.
    for (uint32_t i = 0; i < frame.overlay[0].count; ++i) {
        digitsRight = std::max(digitsRight, frame.overlayVertices[i].position.x);
    }
    EXPECT_GE(min.x, digitsRight - 1.0f);
    // The rect's centre is at x = 270, so the 40 pixel coin has to lie somewhere between 230 and
    // 310.
    EXPECT_GT(min.x, 270.0f - 40.0f);
    EXPECT_LT(max.x, 270.0f + 40.0f);
}

// The filter matters for batching: with Nearest a picture is drawn from its own texture however
// small it is, as the 8x8 one below shows.
TexturePtr picture(int width, int height, TextureFilter filter = TextureFilter::Linear) {
    return std::make_shared<Texture>(Image(width, height), filter, TextureWrap::Clamp);
}

// Plain quads and small pictures alternate for seven quads, then come a picture that is too wide,
// one with Nearest filtering and a small one again. Drawing order has to be kept, so the last quad
// cannot join the first draw and opens a fourth.
TEST(UiDrawTest, SmallPicturesAndPlainQuadsShareTheAtlasInOneDraw) {
    UiCanvas canvas;
    canvas.setWindowSize(1080, 1920);
    const std::vector<TexturePtr> small = {picture(16, 16), picture(64, 32), picture(200, 120)};
    const TexturePtr large = picture(900, 300); // wider than a shelf takes
    const TexturePtr pixelArt = picture(8, 8, TextureFilter::Nearest);
    // Stepped by 60 before each 50 unit quad is placed, so the centres run from -440 to 100 and
    // the quads don't touch.
    float x = -500.0f;
    const auto add = [&](const TexturePtr& texture) {
        image(canvas.root(), {x += 60.0f, 0}, {50, 50}, Color::white()).image().texture = texture;
    };
    add(nullptr);
    for (const TexturePtr& t : small) {
        add(t);
        add(nullptr);
    }
    add(large);
    add(pixelArt);
    add(small[0]);

    RenderFrame frame;
    UiBatcher::append(canvas, frame);
    const TexturePtr& atlas = UiAtlas::shared().texture();
    ASSERT_EQ(frame.overlay.size(), 4u);
    EXPECT_EQ(frame.overlay[0].texture, atlas);
    EXPECT_EQ(frame.overlay[0].count, 7u * 6u) << "the plain quads and the small pictures";
    EXPECT_EQ(frame.overlay[1].texture, large);
    EXPECT_EQ(frame.overlay[2].texture, pixelArt);
    EXPECT_EQ(frame.overlay[3].texture, atlas);

    // Each small picture's quad samples its own part of the atlas, as large as the picture.
    struct Box {
        Vec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    };
    std::vector<Box> boxes;
    // Quad 0 is plain, so the pictures are quads 1, 3 and 5, and quad / 2 gives their indices 0, 1
    // and 2 in small.
    for (size_t quad = 1; quad < 7; quad += 2) {
        Box b;
        for (size_t i = quad * 6; i < quad * 6 + 6; ++i) {
            const Vec2 uv = frame.overlayVertices[i].uv;
            b.min = {std::min(b.min.x, uv.x), std::min(b.min.y, uv.y)};
            b.max = {std::max(b.max.x, uv.x), std::max(b.max.y, uv.y)};
        }
        const TexturePtr& t = small[quad / 2];
        // UVs are fractions of the atlas side, so multiplying by it gives texels: the 64x32
        // picture must span 64 by 32, unscaled.
        EXPECT_NEAR((b.max.x - b.min.x) * UiAtlas::kDefaultSize, static_cast<float>(t->width()), 1e-2f);
        EXPECT_NEAR((b.max.y - b.min.y) * UiAtlas::kDefaultSize, static_cast<float>(t->height()), 1e-2f);
        for (const Box& other : boxes) {
            // Boxes are apart when one ends before the other begins on at least one axis; a shared
            // edge still counts as apart.
            const bool apart = b.max.x <= other.min.x || other.max.x <= b.min.x || b.max.y <= other.min.y ||
                               other.max.y <= b.min.y;
            EXPECT_TRUE(apart) << "two pictures share atlas texels";
        }
        boxes.push_back(b);
    }
}

// Letters take the label's colour; an emoji keeps its own (white vertices), faded with the label.
// Letters, emoji and scripts share the font's atlas, so a name in any mix is still one draw.
TEST(UiDrawTest, EmojiAreNotTintedAndAMixedNameIsOneDraw) {
    // The text is four code points, a Latin letter, an emoji, a Hebrew and a Japanese letter, and
    // gives four quads of six vertices.
    UiCanvas canvas;
    canvas.setWindowSize(1080, 1920);
    UiRect& rect = canvas.root().addChild("name");
    rect.sizeDelta = {1000, 200};
    rect.group().alpha = 0.5f;
    TextLabel& label = rect.label();
    label.text = "A\U0001F600\u05E9\u3055";
    label.color = Color(1, 0, 0);
    RenderFrame frame;
    UiBatcher::append(canvas, frame);
    ASSERT_EQ(frame.overlay.size(), 1u);
    ASSERT_EQ(frame.overlayVertices.size(), 24u);
    const auto colourOfQuad = [&](int quad) {
        return frame.overlayVertices[static_cast<size_t>(quad) * 6].color;
    };
    EXPECT_EQ(colourOfQuad(0), Color(1, 0, 0, 0.5f));
    // The label's red is left out here, but the group's alpha of 0.5 still applies.
    EXPECT_EQ(colourOfQuad(1), Color(1, 1, 1, 0.5f));
    EXPECT_EQ(colourOfQuad(2), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(colourOfQuad(3), Color(1, 0, 0, 0.5f));
}

} // namespace
} // namespace kr
