#pragma once

#include "platform/math/Vec2.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <optional>

namespace kr {

// The RGBA picture every glyph of a font chain is packed into, shelf by shelf: white coverage in
// alpha for ordinary glyphs, their own colours for emoji, so one label is one draw whatever
// scripts it mixes. It starts small and doubles once when a crowd of scripts fills it; the
// pixels already packed keep their place, only their texture coordinates change.
class GlyphAtlas {
public:
    struct Slot {
        int x = 0;
        int y = 0; // from the picture's top row
        int width = 0;
        int height = 0;
    };

    explicit GlyphAtlas(int size = 1024, int maxSize = 2048);

    // A free rectangle of the size asked for, with a clear margin around it; none when full.
    std::optional<Slot> reserve(int width, int height);
    void write(const Slot& slot, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    // Texture coordinates of a slot (the texture's bottom row is v = 0).
    void uv(const Slot& slot, Vec2& min, Vec2& max) const;

    const TexturePtr& texture() const { return texture_; }
    int size() const { return size_; }
    // Grows by one whenever the picture grows, so whoever kept texture coordinates knows.
    uint64_t generation() const { return generation_; }

private:
    bool grow();

    TexturePtr texture_;
    int size_;
    int maxSize_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    uint64_t generation_ = 0;
};

} // namespace kr
