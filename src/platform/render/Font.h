#pragma once

#include "platform/math/Vec2.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kr {

// A TrueType font rasterised at one pixel size into a glyph atlas. Glyphs are added on first use,
// so any text the player types can be shown; when the atlas is full further glyphs draw as blanks.
class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    struct Glyph {
        Vec2 size;    // pixels
        Vec2 bearing; // pixels from the pen to the left edge and up to the top edge
        float advance = 0.0f;
        Vec2 uvMin; // atlas rectangle
        Vec2 uvMax;
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null with a reason in `error` when the file is missing or not a font.
    static std::shared_ptr<Font> load(const std::string& path, int pixelSize, std::string* error = nullptr);
    // DejaVu Sans Bold at 48 px, loaded once; null (logged once) when the font is not installed.
    static std::shared_ptr<Font> defaultFont();

    int pixelSize() const { return pixelSize_; }
    float lineHeight() const { return lineHeight_; }
    float ascender() const { return ascender_; }
    const TexturePtr& atlas() const { return atlas_; }

    const Glyph& glyph(char32_t codepoint);
    // Widest line and total height, in pixels.
    Vec2 measure(std::string_view utf8);

    // Invalid bytes become U+FFFD; never reads past the end.
    static std::u32string decodeUtf8(std::string_view utf8);

private:
    struct Face;
    Font() = default;
    bool place(int w, int h, int& x, int& y);

    std::unique_ptr<Face> face_;
    int pixelSize_ = 0;
    float lineHeight_ = 0.0f;
    float ascender_ = 0.0f;
    TexturePtr atlas_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    bool atlasFullLogged_ = false;
};

using FontPtr = std::shared_ptr<Font>;

} // namespace kr
