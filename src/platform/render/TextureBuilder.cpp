/*
 * Paints small square textures pixel by pixel: checks, stripes, tiling noise, a soft round spot
 * and plain white. Sizes and cell counts are brought into range before any pixel is computed, and
 * each call returns a new texture of its own. The same arguments give the same pixels, as even the
 * noise comes from a hash of lattice position and seed.
 */
#include "platform/render/TextureBuilder.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

// The lower bound prevents division by zero; the upper one keeps the integer products in the
// pattern loops within int.
int clampSize(int size) {
    return std::clamp(size, 1, 4096);
}

// Unsigned arithmetic wraps by definition, which the mixing relies on. The low 24 bits fit a float
// exactly, giving 0 to 1 with both ends possible.
float hashToUnit(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// The slope is zero at 0 and 1, so neighbouring noise cells meet without a visible crease.
float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

TexturePtr TextureBuilder::checker(int size, int cells, Color a, Color b) {
    size = clampSize(size);
    cells = std::clamp(cells, 1, size);
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Multiplying before dividing spreads uneven cells: size 8 with 3 cells gives widths
            // 3, 3 and 2.
            const int cx = x * cells / size;
            const int cy = y * cells / size;
            image.setPixel(x, y, (cx + cy) % 2 == 0 ? a : b);
        }
    }
    // Nearest filtering keeps the edges between cells sharp.
    auto texture = std::make_shared<Texture>(std::move(image), TextureFilter::Nearest);
    return texture;
}

TexturePtr TextureBuilder::stripes(int size, int count, Color a, Color b, bool horizontal) {
    size = clampSize(size);
    count = std::clamp(count, 1, size);
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int along = horizontal ? y : x;
            // Each count is a pair of bands: size 8 with count 2 gives four bands, two pixels
            // wide.
            image.setPixel(x, y, (along * count * 2 / size) % 2 == 0 ? a : b);
        }
    }
    return std::make_shared<Texture>(std::move(image));
}

TexturePtr TextureBuilder::noise(int size, float cellsAcross, Color a, Color b, uint32_t seed) {
    size = clampSize(size);
    const float cells = std::max(cellsAcross, 1.0f);
    // The lattice must be a whole number of cells to wrap, so 2.5 becomes 3. A period of 1 makes
    // all four corners equal and the texture a single flat colour.
    const auto period = static_cast<uint32_t>(std::lround(cells));
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(size) * static_cast<float>(period);
            const float fy = static_cast<float>(y) / static_cast<float>(size) * static_cast<float>(period);
            const auto x0 = static_cast<uint32_t>(fx);
            const auto y0 = static_cast<uint32_t>(fy);
            // Wrapping the lattice makes the texture tile without a seam.
            const uint32_t x1 = (x0 + 1) % period;
            const uint32_t y1 = (y0 + 1) % period;
            const float tx = smooth(fx - static_cast<float>(x0));
            const float ty = smooth(fy - static_cast<float>(y0));
            const float top = mathf::lerp(hashToUnit(x0, y0, seed), hashToUnit(x1, y0, seed), tx);
            const float bottom = mathf::lerp(hashToUnit(x0, y1, seed), hashToUnit(x1, y1, seed), tx);
            image.setPixel(x, y, Color::lerp(a, b, mathf::lerp(top, bottom, ty)));
        }
    }
    return std::make_shared<Texture>(std::move(image));
}

TexturePtr TextureBuilder::softCircle(int size) {
    size = clampSize(size);
    Image image(size, size);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Adding 0.5 measures from the pixel's centre, which keeps the spot symmetric.
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Corners lie further than 1 from the centre, so the clamp makes them fully
            // transparent.
            const float alpha = mathf::clamp01(1.0f - d);
            image.setPixel(x, y, Color(1, 1, 1, alpha * alpha * (3.0f - 2.0f * alpha)));
        }
    }
    // Clamping stops linear filtering from mixing in pixels of the opposite edge.
    auto texture = std::make_shared<Texture>(std::move(image), TextureFilter::Linear, TextureWrap::Clamp);
    return texture;
}

TexturePtr TextureBuilder::white() {
    auto texture = std::make_shared<Texture>(Image(1, 1, Color::white()), TextureFilter::Nearest);
    // A single pixel has no smaller levels to build.
    texture->setMipmaps(false);
    return texture;
}

} // namespace kr
