#include "platform/render/Font.h"

#include "platform/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace kr {

namespace {

constexpr int kAtlasSize = 1024;
constexpr int kPadding = 3; // keeps neighbouring glyphs out of linear filtering and small mipmaps

} // namespace

struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path, int pixelSize, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = path + ": " + why;
        }
        return std::shared_ptr<Font>();
    };
    if (pixelSize < 4 || pixelSize > 256) {
        return fail("pixel size " + std::to_string(pixelSize) + " is outside 4..256");
    }
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) {
        return fail("FreeType did not start");
    }
    if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) {
        return fail("cannot open the file as a font");
    }
    if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        return fail("the font has no scalable outlines at this size");
    }
    std::shared_ptr<Font> font(new Font());
    font->pixelSize_ = pixelSize;
    font->ascender_ = static_cast<float>(face->face->size->metrics.ascender) / 64.0f;
    font->lineHeight_ = static_cast<float>(face->face->size->metrics.height) / 64.0f;
    font->face_ = std::move(face);
    font->atlas_ = std::make_shared<Texture>(Image(kAtlasSize, kAtlasSize, Color(1, 1, 1, 0)),
                                             TextureFilter::Linear, TextureWrap::Clamp);
    return font;
}

std::shared_ptr<Font> Font::defaultFont() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string error;
        font = load(kDefaultPath, 48, &error);
        if (!font) {
            Log::error("text: " + error + " (world text will not be drawn)");
        }
    }
    return font;
}

bool Font::place(int w, int h, int& x, int& y) {
    if (shelfX_ + w > kAtlasSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (w > kAtlasSize || shelfY_ + h > kAtlasSize) {
        return false;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const Font::Glyph& Font::glyph(char32_t codepoint) {
    if (const auto it = glyphs_.find(codepoint); it != glyphs_.end()) {
        return it->second;
    }
    Glyph g;
    FT_Face face = face_->face;
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
        g.bearing = {static_cast<float>(face->glyph->bitmap_left),
                     static_cast<float>(face->glyph->bitmap_top)};
        const int w = static_cast<int>(bitmap.width);
        const int h = static_cast<int>(bitmap.rows);
        int x = 0;
        int y = 0;
        if (w > 0 && h > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY &&
            place(w + 2 * kPadding, h + 2 * kPadding, x, y)) {
            x += kPadding;
            y += kPadding;
            Image& image = atlas_->editImage();
            for (int row = 0; row < h; ++row) {
                const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
                for (int col = 0; col < w; ++col) {
                    image.setPixel(x + col, y + row, Color(1, 1, 1, static_cast<float>(src[col]) / 255.0f));
                }
            }
            g.size = {static_cast<float>(w), static_cast<float>(h)};
            // The atlas is uploaded bottom row first, so v = 1 is the image's top row.
            const auto size = static_cast<float>(kAtlasSize);
            g.uvMin = {static_cast<float>(x) / size, 1.0f - static_cast<float>(y + h) / size};
            g.uvMax = {static_cast<float>(x + w) / size, 1.0f - static_cast<float>(y) / size};
        } else if (w > 0 && h > 0 && !atlasFullLogged_) {
            atlasFullLogged_ = true;
            Log::warning("text: the glyph atlas is full; further characters are drawn blank");
        }
    }
    return glyphs_.emplace(codepoint, g).first->second;
}

Vec2 Font::measure(std::string_view utf8) {
    float widest = 0.0f;
    float line = 0.0f;
    int lines = 1;
    for (const char32_t c : decodeUtf8(utf8)) {
        if (c == U'\n') {
            widest = std::max(widest, line);
            line = 0.0f;
            ++lines;
            continue;
        }
        line += glyph(c).advance;
    }
    return {std::max(widest, line), static_cast<float>(lines) * lineHeight_};
}

std::u32string Font::decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1Fu;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0Fu;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07u;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = i + static_cast<size_t>(extra) < s.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            ok = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i; // resynchronise on the next byte
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace kr
