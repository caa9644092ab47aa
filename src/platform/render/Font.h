#pragma once

#include "platform/math/Vec2.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/ShapedText.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kr {

class FontFace;

// A chain of font files rasterised at one pixel size into one shared glyph atlas: the first face
// sets the line's metrics, the others draw what it cannot (other scripts, colour emoji). Lines are
// shaped once and kept, glyphs are added to the atlas on first use, so any text a player types can
// be shown and a label that does not change costs no shaping. Callers scale the pixels to their
// own size.
class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // One file of a chain. `scripts` are ISO 15924 codes ("Arab", "Hani" ...) of the scripts
    // this face draws in preference to the faces before it.
    struct Source {
        std::string path;
        int faceIndex = 0; // within a collection file (.ttc)
        std::vector<std::string> scripts;
    };

    struct Glyph {
        Vec2 size;    // pixels
        Vec2 bearing; // pixels from the pen to the left edge and up to the top edge
        float advance = 0.0f;
        Vec2 uvMin; // atlas rectangle
        Vec2 uvMax;
        bool colour = false; // carries its own colours: draw it untinted
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null with a reason in `error` when the file is missing or not a font.
    static std::shared_ptr<Font> load(const std::string& path, int pixelSize, std::string* error = nullptr);
    // The faces that open, in order; a file that does not is logged (once per file for the whole
    // run) and skipped. Null with the reasons in `error` when none opens.
    static std::shared_ptr<Font> loadChain(const std::vector<Source>& sources, int pixelSize,
                                           std::string* error = nullptr);
    // DejaVu Sans Bold for Latin, Greek and Cyrillic; Noto for Arabic, Hebrew and Devanagari;
    // Noto Sans CJK (its Japanese face) for Chinese, Japanese and Korean; Noto Color Emoji.
    static std::vector<Source> defaultSources();
    // The default chain, loaded once per size; null (logged once) when no face of it is installed.
    static constexpr int kDefaultPixelSize = 48;
    static constexpr int kLargePixelSize = 128;
    static std::shared_ptr<Font> defaultFont(int pixelSize = kDefaultPixelSize);
    // The default chain rasterised at the size that suits text drawn `pixelsTall` high on screen:
    // the usual one, or a larger one for headlines, which would blur if blown up from the usual.
    static std::shared_ptr<Font> defaultFontFor(float pixelsTall);

    int pixelSize() const { return pixelSize_; }
    float lineHeight() const { return lineHeight_; }
    float ascender() const { return ascender_; }
    const TexturePtr& atlas() const;
    // Changes whenever texture coordinates handed out before may have moved.
    uint64_t atlasGeneration() const;

    std::size_t faceCount() const { return faces_.size(); }
    const std::string& facePath(std::size_t face) const;
    // The face that draws a lone character, or -1 for an empty chain.
    int faceFor(char32_t codepoint) const;

    // One line (a line feed or any other control character is dropped), shaped and kept.
    std::shared_ptr<const ShapedText> shape(std::string_view line);
    const Glyph& glyph(uint16_t face, uint32_t glyphIndex);
    // A lone character, in the face faceFor() names.
    const Glyph& glyph(char32_t codepoint);
    // Widest line and total height, in pixels.
    Vec2 measure(std::string_view utf8);

    // Invalid bytes become U+FFFD; never reads past the end.
    static std::u32string decodeUtf8(std::string_view utf8);

private:
    struct Library;
    struct StoredGlyph {
        Glyph glyph;
        GlyphAtlas::Slot slot;
        bool placed = false; // has pixels in the atlas
    };
    Font();
    void rasterise(StoredGlyph& stored, uint16_t face, uint32_t glyphIndex);
    void refreshTextureCoordinates();

    std::unique_ptr<Library> library_;
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::unique_ptr<GlyphAtlas> atlas_;
    uint64_t atlasSeen_ = 0;
    int pixelSize_ = 0;
    float lineHeight_ = 0.0f;
    float ascender_ = 0.0f;
    std::unordered_map<uint64_t, StoredGlyph> glyphs_;
    std::unordered_map<std::string, std::shared_ptr<const ShapedText>> shaped_;
    bool atlasFullLogged_ = false;
};

using FontPtr = std::shared_ptr<Font>;

} // namespace kr
