/*
 * Opens one font file at the chain's pixel size and pairs the FreeType face with a HarfBuzz font.
 * open() picks the size or strike first, then reads the metrics, and last hands the face over to
 * HarfBuzz, which owns it from then on.
 */
#include "platform/render/FontFace.h"

#include <hb-ft.h>

#include <algorithm>
#include <cstdlib>

namespace kr {

FontFace::~FontFace() {
    // Without a HarfBuzz font, open() failed part way and the face is still held directly. Only
    // one branch may run, or the face would be released twice.
    if (hbFont_ != nullptr) {
        hb_font_destroy(hbFont_); // drops its reference to the FreeType face
    } else if (face_ != nullptr) {
        FT_Done_Face(face_);
    }
}

std::unique_ptr<FontFace> FontFace::open(FT_Library library, const std::string& path, int faceIndex,
                                         int pixelSize, std::vector<hb_script_t> scripts,
                                         std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = path + ": " + why;
        }
        // Returning drops the half-built FontFace, whose destructor closes the face if one was
        // opened.
        return std::unique_ptr<FontFace>();
    };
    std::unique_ptr<FontFace> font(new FontFace());
    if (FT_New_Face(library, path.c_str(), faceIndex, &font->face_) != 0) {
        font->face_ = nullptr;
        return fail("cannot open the file as a font");
    }
    FT_Face face = font->face_;
    if (FT_IS_SCALABLE(face)) {
        // A width of 0 means the same as the height.
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            return fail("the font has no outlines at this size");
        }
    } else {
        if (face->num_fixed_sizes <= 0) {
            return fail("the font has neither outlines nor bitmap strikes");
        }
        // The smallest strike at least as big as the line, else the biggest: shrinking a bitmap
        // looks better than blowing one up.
        int best = 0;
        // For 48 pixels and strikes of 32, 64 and 128, the first step moves from 32 to 64, and 128
        // is then refused because it is larger than needed.
        for (int i = 1; i < face->num_fixed_sizes; ++i) {
            const FT_Pos have = face->available_sizes[best].y_ppem;
            const FT_Pos next = face->available_sizes[i].y_ppem;
            const FT_Pos want = static_cast<FT_Pos>(pixelSize) * 64;
            if ((have < want && next > have) || (next >= want && next < have)) {
                best = i;
            }
        }
        if (FT_Select_Size(face, best) != 0) {
            return fail("cannot select a bitmap strike");
        }
        // A 64 pixel strike for a 48 pixel line gives 0.75. Outline fonts keep the default of 1.
        font->scale_ =
            static_cast<float>(pixelSize) / (static_cast<float>(face->available_sizes[best].y_ppem) / 64.0f);
    }
    font->colour_ = FT_HAS_COLOR(face);
    font->ascender_ = static_cast<float>(face->size->metrics.ascender) / 64.0f * font->scale_;
    font->lineHeight_ = static_cast<float>(face->size->metrics.height) / 64.0f * font->scale_;
    font->path_ = path;
    font->scripts_ = std::move(scripts);
    // Comes after the size is chosen, because HarfBuzz takes its scale from the face at this
    // moment. It adds its own reference, so face_ stays valid after the release below.
    font->hbFont_ = hb_ft_font_create_referenced(face);
    FT_Done_Face(face); // the HarfBuzz font holds the reference now
    return font;
}

// A face opened without scripts is never preferred; it is left to the chain's order.
bool FontFace::serves(hb_script_t script) const {
    return std::find(scripts_.begin(), scripts_.end(), script) != scripts_.end();
}

} // namespace kr
