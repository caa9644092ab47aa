#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/render/Image.h"

#include <functional>
#include <span>

namespace kr {

// Draws the screens' pictures from signed distance functions: a shape is a function that is
// negative inside, zero on the edge and the distance in pixels outside, so edges come out smooth at
// any size and outlines are the same shape grown by their width. Coordinates are pixels of the
// picture, (0, 0) its top-left corner, y down. A shape must be a distance (or a min, max or offset
// of distances): its value changes by at most one per pixel, which lets a fill skip ahead.
class SdfPainter {
public:
    using Shape = std::function<float(Vec2 p)>;
    using Shade = std::function<Color(Vec2 p)>;

    static float circle(Vec2 p, Vec2 centre, float radius);
    static float roundedBox(Vec2 p, Vec2 centre, Vec2 halfSize, float radius);
    static float capsule(Vec2 p, Vec2 a, Vec2 b, float radius);
    // A convex polygon given clockwise on the screen (y down), with rounded corners of `radius`.
    static float polygon(Vec2 p, std::span<const Vec2> corners, float radius = 0.0f);

    // A picture of that size whose transparent texels carry `background`'s colour, so linear
    // filtering does not darken the edges of light shapes.
    static Image canvas(int width, int height, Color background);
    // Lays the shape over the picture in one colour, or coloured per pixel.
    static void fill(Image& image, const Shape& shape, Color color);
    static void fill(Image& image, const Shape& shape, const Shade& shade);
    // The shape with an outline of `width` pixels around it: the outline first, the fill over it.
    static void outlined(Image& image, const Shape& shape, Color fillColor, Color outlineColor, float width);
    static void outlined(Image& image, const Shape& shape, const Shade& shade, Color outlineColor,
                         float width);
};

} // namespace kr
