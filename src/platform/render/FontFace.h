#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <memory>
#include <string>
#include <vector>

namespace kr {

// One font file of a chain, opened at the chain's pixel size, with the HarfBuzz font that shapes
// with it. Outline fonts are set to the size itself; a colour-bitmap font (the emoji) has fixed
// strikes, so it opens its nearest strike and `scale` brings that strike's pixels to the line.
class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Null with a reason in `error` when the file is missing or not a font.
    static std::unique_ptr<FontFace> open(FT_Library library, const std::string& path, int faceIndex,
                                          int pixelSize, std::vector<hb_script_t> scripts,
                                          std::string* error);

    bool has(char32_t c) const { return FT_Get_Char_Index(face_, c) != 0; }
    bool isColour() const { return colour_; }
    // Scripts this face goes first for, before the chain's order (Arabic in the Arabic face even
    // though the Latin face has a few Arabic letters of its own).
    bool serves(hb_script_t script) const;
    float scale() const { return scale_; }
    float ascender() const { return ascender_; }
    float lineHeight() const { return lineHeight_; }
    const std::string& path() const { return path_; }

    FT_Face ftFace() const { return face_; }
    hb_font_t* hbFont() const { return hbFont_; }

private:
    FontFace() = default;

    FT_Face face_ = nullptr;
    hb_font_t* hbFont_ = nullptr;
    std::string path_;
    std::vector<hb_script_t> scripts_;
    bool colour_ = false;
    float scale_ = 1.0f;
    float ascender_ = 0.0f;   // pixels at the chain's size
    float lineHeight_ = 0.0f; // pixels at the chain's size
};

} // namespace kr
