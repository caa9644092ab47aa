/*
 * Turns strings into glyph positions and atlas pixels. Font::loadChain opens the faces, then
 * shape() and measure() lay lines out through TextShaper while glyph() rasterises one glyph of one
 * face into the shared GlyphAtlas. Both results are cached per Font: shaped lines by their text,
 * glyphs by face and index. A change of the atlas generation makes glyph() recompute the stored
 * texture coordinates, so coordinates copied earlier hold only while atlasGeneration() stays the
 * same. Face numbers index the faces that opened, not the sources that were asked for.
 */
#include "platform/render/Font.h"

#include "platform/core/Log.h"
#include "platform/render/FontFace.h"
#include "platform/render/TextShaper.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace kr {
namespace {

// Reaching this count drops the whole cache in shape(), which needs no record of which line was
// used last.
constexpr std::size_t kShapedLinesKept = 2048; // a HUD shows a few dozen; typing makes more

// The face sits above bit 32 and the glyph index fills the low 32 bits, so two faces never share a
// key: face 2, glyph 5 gives 0x200000005.
uint64_t glyphKey(uint16_t face, uint32_t glyphIndex) {
    return (static_cast<uint64_t>(face) << 32) | glyphIndex;
}

// A missing font file is worth one line in the log for the whole run, not one per label.
void logMissingOnce(const std::string& message) {
    // Static, so it is shared by all Fonts: loading the same chain at a second size does not
    // repeat the message.
    static std::set<std::string> logged;
    if (logged.insert(message).second) {
        Log::warning("text: " + message + " (skipped)");
    }
}

// Clamping comes before the cast because an average scaled back up by 255 / alpha can round past
// 255, and the cast alone would wrap it to a dark value.
uint8_t byteOf(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

} // namespace

// Owns the FreeType handle, which every face opened from it needs for as long as the face lives.
struct Font::Library {
    FT_Library library = nullptr;
    ~Library() {
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

Font::Font() = default;

// Defined here because deleting Library and FontFace needs their full types, which the header only
// declares.
Font::~Font() {
    // The faces use the library: they go first.
    faces_.clear();
}

std::shared_ptr<Font> Font::load(const std::string& path, int pixelSize, std::string* error) {
    // A single source with no preferred scripts; with one file a failure is not logged, only
    // reported through error.
    std::shared_ptr<Font> font = loadChain({Source{path, 0, {}}}, pixelSize, error);
    return font;
}

std::shared_ptr<Font> Font::loadChain(const std::vector<Source>& sources, int pixelSize, std::string* error) {
    // Every failure leaves through here, so error is written only when loading gives no Font.
    auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return std::shared_ptr<Font>();
    };
    if (pixelSize < 4 || pixelSize > 256) {
        return fail("pixel size " + std::to_string(pixelSize) + " is outside 4..256");
    }
    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<Font> font(new Font());
    font->library_ = std::make_unique<Library>();
    if (FT_Init_FreeType(&font->library_->library) != 0) {
        return fail("FreeType did not start");
    }
    std::string reasons;
    for (const Source& source : sources) {
        // The ISO codes become HarfBuzz script tags once here, so FontFace::serves() can compare
        // plain values.
        std::vector<hb_script_t> scripts;
        for (const std::string& code : source.scripts) {
            scripts.push_back(hb_script_from_string(code.c_str(), static_cast<int>(code.size())));
        }
        std::string why;
        std::unique_ptr<FontFace> face = FontFace::open(
            font->library_->library, source.path, source.faceIndex, pixelSize, std::move(scripts), &why);
        if (!face) {
            reasons += (reasons.empty() ? "" : "; ") + why;
            // In a chain the other faces may still open and hide the failure from the caller, so
            // it goes to the log as well.
            if (sources.size() > 1) {
                logMissingOnce(why);
            }
            continue;
        }
        font->faces_.push_back(std::move(face));
    }
    // An empty source list also ends here, with its own message because no file gave a reason.
    if (font->faces_.empty()) {
        return fail(reasons.empty() ? std::string("no font files given") : reasons);
    }
    font->pixelSize_ = pixelSize;
    // The metrics come from the first face that opened. If the first file is missing, the next one
    // that opens sets the line height for the whole chain.
    font->ascender_ = font->faces_.front()->ascender();
    font->lineHeight_ = font->faces_.front()->lineHeight();
    font->atlas_ = std::make_unique<GlyphAtlas>();
    // Starting from the current generation keeps the first glyph from triggering a needless
    // refresh.
    font->atlasSeen_ = font->atlas_->generation();
    return font;
}

// Order matters: the first entry sets the metrics, and the entries with script codes are preferred
// for those scripts wherever they stand.
std::vector<Font::Source> Font::defaultSources() {
    const std::string noto = "/usr/share/fonts/truetype/noto/";
    return {
        {kDefaultPath, 0, {}},
        {noto + "NotoSansArabic-Bold.ttf", 0, {"Arab"}},
        {noto + "NotoSansHebrew-Bold.ttf", 0, {"Hebr"}},
        {noto + "NotoSansDevanagari-Bold.ttf", 0, {"Deva"}},
        // Face 0 of the collection is the Japanese one: kanji drawn the way Japanese readers expect.
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0, {"Hani", "Hira", "Kana", "Hang", "Bopo"}},
        {noto + "NotoColorEmoji.ttf", 0, {}},
    };
}

std::shared_ptr<Font> Font::defaultFont(int pixelSize) {
    static std::map<int, std::shared_ptr<Font>> fonts;
    if (const auto it = fonts.find(pixelSize); it != fonts.end()) {
        return it->second;
    }
    std::string error;
    std::shared_ptr<Font> font = loadChain(defaultSources(), pixelSize, &error);
    if (!font) {
        Log::error("text: " + error + " (text will not be drawn)");
    }
    // A null result is stored too, so a failed size is neither tried again nor logged again. The
    // map keeps each loaded font alive for the rest of the run.
    fonts.emplace(pixelSize, font);
    return font;
}

std::shared_ptr<Font> Font::defaultFontFor(float pixelsTall) {
    // Up to about one and a half times its size a glyph still looks sharp enough when scaled up.
    constexpr float kLargestSharp = 1.5f * static_cast<float>(kDefaultPixelSize);
    // The limit is 1.5 * 48 = 72 pixels: text 72 tall still uses the 48 pixel font, text 73 tall
    // gets the 128 pixel one.
    return defaultFont(pixelsTall > kLargestSharp ? kLargePixelSize : kDefaultPixelSize);
}

const TexturePtr& Font::atlas() const {
    return atlas_->texture();
}

uint64_t Font::atlasGeneration() const {
    return atlas_->generation();
}

// An index past the last opened face throws std::out_of_range.
const std::string& Font::facePath(std::size_t face) const {
    return faces_.at(face)->path();
}

int Font::faceFor(char32_t codepoint) const {
    return TextShaper::faceFor(faces_, codepoint);
}

std::shared_ptr<const ShapedText> Font::shape(std::string_view line) {
    const std::string key(line);
    if (const auto it = shaped_.find(key); it != shaped_.end()) {
        return it->second;
    }
    // Checked only on a miss, so a line already kept is still found when the cache is full.
    if (shaped_.size() >= kShapedLinesKept) {
        shaped_.clear(); // holders keep their own copies alive
    }
    auto shaped = std::make_shared<const ShapedText>(TextShaper::shape(faces_, line));
    shaped_.emplace(key, shaped);
    return shaped;
}

// The reference points into glyphs_, whose elements keep their address when the map grows, and a
// later refresh updates the coordinates behind it.
const Font::Glyph& Font::glyph(uint16_t face, uint32_t glyphIndex) {
    const uint64_t key = glyphKey(face, glyphIndex);
    if (const auto it = glyphs_.find(key); it != glyphs_.end()) {
        return it->second.glyph;
    }
    // The entry is made before drawing, so a glyph that fails or finds no room stays cached as it
    // is and is not tried again.
    StoredGlyph& stored = glyphs_[key];
    if (face < faces_.size()) {
        rasterise(stored, face, glyphIndex);
    }
    // Reserving a slot may have changed the generation. The new glyph is already in the map, so it
    // is refreshed along with the older ones before it is returned.
    if (atlas_->generation() != atlasSeen_) {
        refreshTextureCoordinates();
    }
    return stored.glyph;
}

const Font::Glyph& Font::glyph(char32_t codepoint) {
    const int face = faceFor(codepoint);
    if (face < 0) {
        static const Glyph none;
        return none;
    }
    // FreeType answers 0 for a character the face lacks, and glyph 0 is the font's missing-glyph
    // shape, so something can still be drawn.
    const FT_UInt index = FT_Get_Char_Index(faces_[static_cast<std::size_t>(face)]->ftFace(), codepoint);
    return glyph(static_cast<uint16_t>(face), index);
}

void Font::rasterise(StoredGlyph& stored, uint16_t faceIndex, uint32_t glyphIndex) {
    const FontFace& face = *faces_[faceIndex];
    FT_Face ft = face.ftFace();
    // Colour is requested only from faces that have it; the others render to grey coverage.
    const FT_Int32 flags = FT_LOAD_RENDER | (face.isColour() ? FT_LOAD_COLOR : 0);
    if (FT_Load_Glyph(ft, glyphIndex, flags) != 0) {
        return;
    }
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    const float scale = face.scale();
    Glyph& g = stored.glyph;
    // FreeType gives the advance in 1/64 pixel: 1664 is 26 pixels, or 13 at a scale of 0.5. The
    // bearings below are whole pixels already and need only the scale.
    g.advance = static_cast<float>(ft->glyph->advance.x) / 64.0f * scale;
    g.bearing = {static_cast<float>(ft->glyph->bitmap_left) * scale,
                 static_cast<float>(ft->glyph->bitmap_top) * scale};
    const int srcW = static_cast<int>(bitmap.width);
    const int srcH = static_cast<int>(bitmap.rows);
    const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool colour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    // A space ends here with its advance set and no pixels, so it moves the pen without taking
    // atlas room.
    if (srcW <= 0 || srcH <= 0 || (!grey && !colour)) {
        return;
    }
    // A bitmap strike is drawn at the line's size: each atlas pixel averages the strike pixels it
    // covers (premultiplied, as FreeType hands colour glyphs over, so edges do not darken).
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(srcW) * scale)));
    // At least one pixel each way, so a thin stroke does not vanish when shrunk: 1 row at a scale
    // of 0.25 rounds to 0 and becomes 1.
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(srcH) * scale)));
    const std::optional<GlyphAtlas::Slot> slot = atlas_->reserve(w, h);
    if (!slot) {
        // Logged once per Font. The glyph keeps its advance, so the text around the blank stays in
        // place.
        if (!atlasFullLogged_) {
            atlasFullLogged_ = true;
            Log::warning("text: the glyph atlas is full; further characters are drawn blank");
        }
        return;
    }
    for (int y = 0; y < h; ++y) {
        const int y0 = y * srcH / h;
        // The source rows are split without gaps: 5 rows into 2 gives 0..2 and 2..5, end excluded.
        // The max keeps at least one row when the target is the taller, so the average below never
        // divides by zero.
        const int y1 = std::max(y0 + 1, (y + 1) * srcH / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * srcW / w;
            const int x1 = std::max(x0 + 1, (x + 1) * srcW / w);
            float sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                // Rows are stepped by pitch, the distance in bytes between rows, which can be more
                // than the pixels need.
                const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(sy) * bitmap.pitch;
                for (int sx = x0; sx < x1; ++sx) {
                    if (grey) {
                        sum[3] += row[sx];
                    } else {
                        const unsigned char* p = row + static_cast<std::ptrdiff_t>(sx) * 4; // B, G, R, A
                        // Reordered to red, green, blue here, the order write() is given below.
                        sum[0] += p[2];
                        sum[1] += p[1];
                        sum[2] += p[0];
                        sum[3] += p[3];
                    }
                }
            }
            const auto n = static_cast<float>((y1 - y0) * (x1 - x0));
            // The mean alpha also undoes the premultiplying: a mean red of 64 at alpha 128 is
            // stored as 64 * 255 / 128, rounded to 128. Colour pixels with zero alpha are skipped,
            // which avoids dividing by zero. Grey glyphs are written white with coverage as alpha,
            // so a tint can colour them.
            const float a = sum[3] / n;
            if (grey) {
                atlas_->write(*slot, x, y, 255, 255, 255, byteOf(a));
            } else if (a > 0.0f) {
                // Straight colour in the atlas: the overlay blends by alpha.
                atlas_->write(*slot, x, y, byteOf(sum[0] / n * 255.0f / a), byteOf(sum[1] / n * 255.0f / a),
                              byteOf(sum[2] / n * 255.0f / a), byteOf(a));
            }
        }
    }
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    g.colour = colour;
    // The slot is kept because refreshTextureCoordinates() asks the atlas for the rectangle again
    // from it.
    stored.slot = *slot;
    stored.placed = true;
    atlas_->uv(*slot, g.uvMin, g.uvMax);
}

void Font::refreshTextureCoordinates() {
    atlasSeen_ = atlas_->generation();
    for (auto& [key, stored] : glyphs_) {
        // Blank glyphs never got a slot, so there is nothing to look up for them.
        if (stored.placed) {
            atlas_->uv(stored.slot, stored.glyph.uvMin, stored.glyph.uvMax);
        }
    }
}

// Measures through shape(), so the lines are already cached when they are drawn. The empty string
// counts as one line, and a trailing line feed adds another: "ab\n" is two lines high.
Vec2 Font::measure(std::string_view utf8) {
    float widest = 0.0f;
    int lines = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = utf8.find('\n', from);
        widest = std::max(widest,
                          shape(utf8.substr(from, end == std::string_view::npos ? end : end - from))->width);
        ++lines;
        if (end == std::string_view::npos) {
            break;
        }
        from = end + 1;
    }
    return {widest, static_cast<float>(lines) * lineHeight_};
}

std::u32string Font::decodeUtf8(std::string_view utf8) {
    return Utf8::decode(utf8);
}

} // namespace kr
