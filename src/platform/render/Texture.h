#pragma once

#include "platform/render/Image.h"
#include "platform/render/LazyImage.h"

#include <cstdint>
#include <memory>

namespace kr {

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Repeat, Clamp };

// Pixels plus how to sample them. Shared by materials through std::shared_ptr; the GPU copy is
// refreshed whenever version() changes, so call markChanged() after editing the pixels.
class Texture {
public:
    Texture() = default;
    explicit Texture(Image image, TextureFilter filter = TextureFilter::Linear,
                     TextureWrap wrap = TextureWrap::Repeat)
        : image_(std::move(image)), filter_(filter), wrap_(wrap) {}

    // Painted on first need: the size is known at once, the pixels when image() first asks.
    explicit Texture(std::shared_ptr<const LazyImage> lazy, TextureFilter filter = TextureFilter::Linear,
                     TextureWrap wrap = TextureWrap::Repeat)
        : lazy_(std::move(lazy)), filter_(filter), wrap_(wrap) {}

    const Image& image() const { return lazy_ ? lazy_->image() : image_; }
    Image& editImage() {
        if (lazy_) {
            image_ = lazy_->image();
            lazy_.reset();
        }
        ++version_;
        return image_;
    }
    int width() const { return lazy_ ? lazy_->width() : image_.width; }
    int height() const { return lazy_ ? lazy_->height() : image_.height; }

    TextureFilter filter() const { return filter_; }
    void setFilter(TextureFilter filter) {
        filter_ = filter;
        ++version_;
    }
    TextureWrap wrap() const { return wrap_; }
    void setWrap(TextureWrap wrap) {
        wrap_ = wrap;
        ++version_;
    }
    bool mipmaps() const { return mipmaps_; }
    void setMipmaps(bool on) {
        mipmaps_ = on;
        ++version_;
    }

    void markChanged() { ++version_; }
    uint64_t version() const { return version_; }

private:
    std::shared_ptr<const LazyImage> lazy_; // until the pixels are edited
    Image image_;
    TextureFilter filter_ = TextureFilter::Linear;
    TextureWrap wrap_ = TextureWrap::Repeat;
    bool mipmaps_ = true;
    uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace kr
