#include "platform/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace kr {
namespace {

constexpr int kPadding = 3; // keeps neighbouring glyphs out of linear filtering and small mipmaps

} // namespace

GlyphAtlas::GlyphAtlas(int size, int maxSize)
    : texture_(std::make_shared<Texture>(Image(size, size, Color(1, 1, 1, 0)), TextureFilter::Linear,
                                         TextureWrap::Clamp)),
      size_(size), maxSize_(std::max(size, maxSize)) {}

std::optional<GlyphAtlas::Slot> GlyphAtlas::reserve(int width, int height) {
    const int w = width + 2 * kPadding;
    const int h = height + 2 * kPadding;
    if (width <= 0 || height <= 0 || w > maxSize_ || h > maxSize_) {
        return std::nullopt;
    }
    for (;;) {
        if (shelfX_ + w > size_) {
            shelfY_ += shelfHeight_;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (w <= size_ && shelfY_ + h <= size_) {
            break;
        }
        if (!grow()) {
            return std::nullopt;
        }
    }
    Slot slot{shelfX_ + kPadding, shelfY_ + kPadding, width, height};
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return slot;
}

bool GlyphAtlas::grow() {
    if (size_ * 2 > maxSize_) {
        return false;
    }
    const int grown = size_ * 2;
    Image bigger(grown, grown, Color(1, 1, 1, 0));
    const Image& old = texture_->image();
    for (int row = 0; row < size_; ++row) {
        std::memcpy(&bigger.rgba[static_cast<size_t>(row) * static_cast<size_t>(grown) * 4],
                    &old.rgba[static_cast<size_t>(row) * static_cast<size_t>(size_) * 4],
                    static_cast<size_t>(size_) * 4);
    }
    // The shelves carry on below the old picture's: its right part stays empty, which is cheaper
    // than repacking every glyph a label has already placed.
    shelfY_ = size_;
    shelfX_ = 0;
    shelfHeight_ = 0;
    size_ = grown;
    texture_->editImage() = std::move(bigger);
    ++generation_;
    return true;
}

void GlyphAtlas::write(const Slot& slot, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Image& image = texture_->editImage();
    const size_t at =
        (static_cast<size_t>(slot.y + y) * static_cast<size_t>(size_) + static_cast<size_t>(slot.x + x)) * 4;
    image.rgba[at] = r;
    image.rgba[at + 1] = g;
    image.rgba[at + 2] = b;
    image.rgba[at + 3] = a;
}

void GlyphAtlas::uv(const Slot& slot, Vec2& min, Vec2& max) const {
    const auto size = static_cast<float>(size_);
    // The atlas is uploaded bottom row first, so v = 1 is the image's top row.
    min = {static_cast<float>(slot.x) / size, 1.0f - static_cast<float>(slot.y + slot.height) / size};
    max = {static_cast<float>(slot.x + slot.width) / size, 1.0f - static_cast<float>(slot.y) / size};
}

} // namespace kr
