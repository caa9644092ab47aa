#include "content/ui/SdfPainter.h"

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Straight-alpha "over": the pictures are drawn that way by the UI.
Color over(Color under, Color top) {
    const float a = top.a + under.a * (1.0f - top.a);
    if (a <= 0.0f) {
        return under.withAlpha(0.0f);
    }
    const float k = under.a * (1.0f - top.a);
    return {(top.r * top.a + under.r * k) / a, (top.g * top.a + under.g * k) / a,
            (top.b * top.a + under.b * k) / a, a};
}

} // namespace

float SdfPainter::circle(Vec2 p, Vec2 centre, float radius) {
    return Vec2::distance(p, centre) - radius;
}

float SdfPainter::roundedBox(Vec2 p, Vec2 centre, Vec2 halfSize, float radius) {
    const float r = std::min({radius, halfSize.x, halfSize.y});
    const Vec2 q{std::abs(p.x - centre.x) - halfSize.x + r, std::abs(p.y - centre.y) - halfSize.y + r};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.length() + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float SdfPainter::capsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 ab = b - a;
    const float t = std::clamp(Vec2::dot(p - a, ab) / std::max(ab.lengthSquared(), 1e-6f), 0.0f, 1.0f);
    return Vec2::distance(p, a + ab * t) - radius;
}

float SdfPainter::polygon(Vec2 p, std::span<const Vec2> corners, float radius) {
    const size_t n = corners.size();
    if (n < 3) {
        return 1e9f;
    }
    float nearest = 1e9f;
    bool inside = true;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = corners[i];
        const Vec2 b = corners[(i + 1) % n];
        const Vec2 ab = b - a;
        const float t = std::clamp(Vec2::dot(p - a, ab) / std::max(ab.lengthSquared(), 1e-6f), 0.0f, 1.0f);
        nearest = std::min(nearest, Vec2::distance(p, a + ab * t));
        // Clockwise on a y-down picture: the inside is to the right of every edge.
        if (cross(ab, p - a) < 0.0f) {
            inside = false;
        }
    }
    return (inside ? -nearest : nearest) - radius;
}

Image SdfPainter::canvas(int width, int height, Color background) {
    return Image(width, height, background.withAlpha(0.0f));
}

namespace {

// A shape's value is a distance, so it changes by at most one per pixel along a row: a pixel `d`
// outside the edge's half-pixel band vouches for the next `d - 0.5` pixels being on the same side.
// Those are skipped (outside) or taken as fully covered (inside) without asking the shape again,
// which is where the time went; the slack absorbs float rounding, so the picture stays the same.
int pixelsOnSameSide(float beyondBand, int limit) {
    constexpr float kSlack = 0.05f;
    const float n = beyondBand - kSlack;
    return n <= 0.0f ? 0 : static_cast<int>(std::min(n, static_cast<float>(limit)));
}

template <class ShadeAt> void paint(Image& image, const SdfPainter::Shape& shape, const ShadeAt& shade) {
    auto blend = [&image](int x, int y, Color top) {
        const Color under = image.pixel(x, y);
        // An empty texel takes the colour as well, so the edge blends toward it.
        image.setPixel(x, y, under.a <= 0.0f ? top : over(under, top));
    };
    for (int y = 0; y < image.height; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        int x = 0;
        while (x < image.width) {
            const Vec2 p{static_cast<float>(x) + 0.5f, py};
            const float d = shape(p);
            if (d >= 0.5f) {
                x += 1 + pixelsOnSameSide(d - 0.5f, image.width);
                continue;
            }
            Color top = shade(p);
            top.a *= std::clamp(0.5f - d, 0.0f, 1.0f);
            blend(x, y, top);
            ++x;
            if (d <= -0.5f) {
                const int end = std::min(image.width, x + pixelsOnSameSide(-0.5f - d, image.width));
                for (; x < end; ++x) {
                    blend(x, y, shade(Vec2{static_cast<float>(x) + 0.5f, py}));
                }
            }
        }
    }
}

} // namespace

void SdfPainter::fill(Image& image, const Shape& shape, Color color) {
    paint(image, shape, [color](Vec2) { return color; });
}

void SdfPainter::fill(Image& image, const Shape& shape, const Shade& shade) {
    paint(image, shape, shade);
}

void SdfPainter::outlined(Image& image, const Shape& shape, Color fillColor, Color outlineColor,
                          float width) {
    outlined(
        image, shape, [fillColor](Vec2) { return fillColor; }, outlineColor, width);
}

void SdfPainter::outlined(Image& image, const Shape& shape, const Shade& shade, Color outlineColor,
                          float width) {
    fill(
        image, [&shape, width](Vec2 p) { return shape(p) - width; }, outlineColor);
    fill(image, shape, shade);
}

} // namespace kr
