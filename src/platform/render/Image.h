#pragma once

#include "platform/math/Color.h"

#include <cstdint>
#include <vector>

namespace kr {

// An 8-bit RGBA picture, top row first (the order PNG files and people expect). Screenshots and
// generated textures both use it.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes

    Image() = default;
    Image(int w, int h, Color fill = Color::clear());

    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // (0, 0) is the top-left pixel; outside the picture reads as transparent black.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color color);
    // Mean colour of the rectangle, clipped to the picture (transparent black if nothing is left).
    Color average(int x, int y, int w, int h) const;
};

} // namespace kr
