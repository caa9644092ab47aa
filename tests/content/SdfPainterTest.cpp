/*
 * Checks the painter's fill against a plain one that asks the shape at every pixel. Each picture
 * is a named stack of layers; both fills start from equal canvases and lay the same layers in the
 * same order, so later layers also test blending over earlier ones. The comparison is exact, so a
 * change to the coverage or blending arithmetic on one side has to be matched on the other.
 */
#include "content/ui/SdfPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace kr {
namespace {

using P = SdfPainter;

// The fill by its definition: every pixel asks the shape, covers by its distance from the edge and
// lays the colour over what is there. The painter's short cuts must give exactly this picture.
void referenceFill(Image& image, const P::Shape& shape, const P::Shade& shade) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Shapes are sampled at pixel centres: pixel (0, 0) asks at (0.5, 0.5).
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // Distance is negative inside the shape, which gives an edge one pixel wide: -0.5 or
            // less covers fully, 0 covers half, and 0.5 or more leaves the pixel alone.
            const float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            if (coverage <= 0.0f) {
                continue;
            }
            Color top = shade(p);
            top.a *= coverage;
            const Color under = image.pixel(x, y);
            // A fully transparent pixel takes the colour as it is. Past this branch under.a is
            // above zero, which keeps the divisor below from being zero.
            if (under.a <= 0.0f) {
                image.setPixel(x, y, top);
                continue;
            }
            // Colours are not premultiplied, hence the division by the combined alpha. White at
            // 0.45 over an opaque pixel gives a = 1 and k = 0.55.
            const float a = top.a + under.a * (1.0f - top.a);
            const float k = under.a * (1.0f - top.a);
            image.setPixel(x, y,
                           {(top.r * top.a + under.r * k) / a, (top.g * top.a + under.g * k) / a,
                            (top.b * top.a + under.b * k) / a, a});
        }
    }
}

struct Layer {
    P::Shape shape;
    P::Shade shade;
};

// Shapes of the kinds the screens draw: a panel filling its picture with a gradient, a translucent
// layer over it, unions of non-convex fans, a ring, a cut-out, thin strokes, shapes off the edge.
std::vector<std::pair<std::string, std::vector<Layer>>> pictures() {
    // The shapes read tip and star without capturing them, so both need static storage to be there
    // after this function has returned.
    static const std::array<Vec2, 3> tip{{{10, 8}, {86, 8}, {48, 62}}};
    static std::array<Vec2, 10> star{};
    for (size_t i = 0; i < star.size(); ++i) {
        const float angle = static_cast<float>(i) / static_cast<float>(star.size()) * 6.2831853f;
        // Alternating radii of 44 and 22 over ten points make a star with five tips, the first at
        // (104, 50).
        const float r = i % 2 == 0 ? 44.0f : 22.0f;
        star[i] = {60.0f + std::cos(angle) * r, 50.0f + std::sin(angle) * r};
    }
    auto gradient = [](Vec2 p) { return Color::lerp(Color::white(), Color(0.2f, 0.4f, 0.9f), p.y / 100.0f); };
    auto flat = [](Color c) { return [c](Vec2) { return c; }; };
    return {
        {"panel under a glint",
         {{[](Vec2 p) {
               return P::roundedBox(p, {60, 50}, {59, 49}, 20.0f);
           },
           gradient},
          {[](Vec2 p) {
               return P::roundedBox(p, {60, 20}, {40, 5}, 5.0f);
           },
           flat(Color::white().withAlpha(0.45f))}}},
        {"outlined fan of wedges",
         {{[](Vec2 p) {
               float d = 1e9f;
               // The smallest distance to any wedge gives their union, and the modulo closes the
               // fan by joining star[9] to star[0]. Taking 4 off the result pushes the edge
               // outwards for the outline.
               for (size_t i = 0; i < star.size(); ++i) {
                   const std::array<Vec2, 3> wedge{{{60, 50}, star[i], star[(i + 1) % star.size()]}};
                   d = std::min(d, P::polygon(p, wedge));
               }
               return d - 4.0f;
           },
           flat(Color(0.1f, 0.1f, 0.2f))},
          {[](Vec2 p) { return P::polygon(p, tip, 6.0f); }, gradient}}},
        {"ring, cut-out and strokes",
         {{[](Vec2 p) {
               // The absolute distance less 3 leaves a band between radii 27 and 33.
               return std::abs(P::circle(p, {40, 40}, 30.0f)) - 3.0f;
           },
           flat(Color(1, 0.6f, 0, 0.55f))},
          {[](Vec2 p) {
               // The maximum with the negated inner circle cuts a hole of radius 12 out of the
               // disc.
               return std::max(P::circle(p, {80, 60}, 35.0f), -P::circle(p, {80, 60}, 12.0f));
           },
           gradient},
          {[](Vec2 p) {
               // The stroke runs from x = -20 to 140 on a picture 120 wide, so it is cut off at
               // both sides.
               return P::capsule(p, {-20, 90}, {140, 70}, 1.2f);
           },
           flat(Color::white())}}},
    };
}

TEST(SdfPainterTest, FillsGiveThePixelsOfTheFullPerPixelFill) {
    for (const auto& [name, layers] : pictures()) {
        Image painted = P::canvas(120, 100, Color::white());
        Image expected = painted;
        for (const Layer& layer : layers) {
            P::fill(painted, layer.shape, layer.shade);
            referenceFill(expected, layer.shape, layer.shade);
        }
        EXPECT_EQ(painted.rgba, expected.rgba) << name;
    }
}

} // namespace
} // namespace kr
