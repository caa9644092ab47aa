/*
 * Stores a picture as one flat byte array, four bytes to a texel and row after row, so texel (x,
 * y) starts at (y * width + x) * 4. Colours are clamped and rounded on the way in and divided by
 * 255 on the way out. Coordinates are checked or clipped before the array is touched.
 */
#include "platform/render/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kr {

namespace {

// Rounds half away from zero like lround, without the library call that generated pictures paid
// for every channel of every texel (a float minus its whole part is exact, so this matches it).
uint8_t toByte(float v) {
    // Clamping first keeps the result within a byte: at 255.0 the fraction is 0, so nothing rounds
    // up to 256. An input of 0.5 scales to 127.5, whole is 127, and the fraction of 0.5 makes it
    // 128.
    const float scaled = mathf::clamp01(v) * 255.0f;
    const int whole = static_cast<int>(scaled);
    return static_cast<uint8_t>(scaled - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
}

} // namespace

Image::Image(int w, int h, Color fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    // Uses the clamped members, not w and h: a negative size would turn into a huge unsigned
    // count.
    const size_t texels = static_cast<size_t>(width) * static_cast<size_t>(height);
    const std::array<uint8_t, 4> texel{toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    rgba.resize(texels * 4);
    for (size_t i = 0; i < texels; ++i) {
        std::copy(texel.begin(), texel.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i * 4));
    }
}

Color Image::pixel(int x, int y) const {
    if (!contains(x, y)) {
        return Color::clear();
    }
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

void Image::setPixel(int x, int y, Color color) {
    if (!contains(x, y)) {
        return;
    }
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    rgba[i] = toByte(color.r);
    rgba[i + 1] = toByte(color.g);
    rgba[i + 2] = toByte(color.b);
    rgba[i + 3] = toByte(color.a);
}

Color Image::average(int x, int y, int w, int h) const {
    // The far edges come from the unclipped x and y, so clipping never shifts the rectangle: x =
    // -2 and w = 5 cover columns 0 to 2.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width);
    const int y1 = std::min(y + h, height);
    if (x1 <= x0 || y1 <= y0) {
        return Color::clear();
    }
    double sum[4] = {0, 0, 0, 0};
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            const size_t i =
                (static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4;
            for (size_t c = 0; c < 4; ++c) {
                sum[c] += rgba[i + c];
            }
        }
    }
    // Divides by the clipped area, so the part outside the picture does not darken the mean.
    const double n = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0) * 255.0;
    return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n),
            static_cast<float>(sum[3] / n)};
}

} // namespace kr
