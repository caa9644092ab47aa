#include "platform/render/Image.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(mathf::clamp01(v) * 255.0f));
}

} // namespace

Image::Image(int w, int h, Color fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            setPixel(x, y, fill);
        }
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
    const double n = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0) * 255.0;
    return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n),
            static_cast<float>(sum[3] / n)};
}

} // namespace kr
