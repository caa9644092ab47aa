/*
 * Shapes a line in stages: decode and drop controls, find the bidirectional levels, cut the text
 * into runs, then shape the runs in visual order while one pen moves from left to right. A run has
 * a single face, level and script, because HarfBuzz shapes a buffer with one font, direction and
 * script. Faces are chosen per grapheme cluster, so an accent or a joined emoji is not split
 * between fonts. Indices refer throughout to the text after controls are removed.
 */
#include "platform/render/TextShaper.h"

#include "platform/render/FontFace.h"
#include "platform/text/BidiLevels.h"
#include "platform/text/Graphemes.h"
#include "platform/text/Utf8.h"

#include <hb.h>

namespace kr {
namespace {

using Faces = std::vector<std::unique_ptr<FontFace>>;

bool inRange(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

// Characters that draw nothing by themselves: a face need not have them for a character to be its.
bool isInvisible(char32_t c) {
    return inRange(c, 0x200B, 0x200F) || inRange(c, 0x202A, 0x202E) || inRange(c, 0x2060, 0x2069) ||
           inRange(c, 0xFE00, 0xFE0F) || inRange(c, 0xE0020, 0xE007F) || c == 0xFEFF;
}

// An emoji meant in colour: asked for with U+FE0F, toned, joined, a flag, or one of the blocks
// whose pictographs show as emoji by default. A heart with no selector stays a text heart.
bool wantsColour(std::u32string_view cluster) {
    // U+FE0E asks for text style, but any of the colour marks tested in the loop outweighs it,
    // wherever it stands in the cluster.
    bool textStyle = false;
    for (const char32_t c : cluster) {
        if (c == 0xFE0F || inRange(c, 0x1F3FB, 0x1F3FF) || c == 0x200D || c == 0x20E3) {
            return true;
        }
        textStyle = textStyle || c == 0xFE0E;
    }
    const char32_t base = cluster.front();
    return !textStyle && (inRange(base, 0x1F300, 0x1FAFF) || inRange(base, 0x1F1E6, 0x1F1FF) ||
                          inRange(base, 0x1F004, 0x1F0CF));
}

bool covers(const FontFace& face, std::u32string_view cluster) {
    for (const char32_t c : cluster) {
        // Without this exemption a face that has an emoji but not its variation selector would be
        // refused. A cluster of nothing but invisible characters is covered by any face.
        if (!isInvisible(c) && !face.has(c)) {
            return false;
        }
    }
    return true;
}

// Spaces, digits, punctuation and combining marks belong to no script of their own, so they can
// join the run around them.
bool isNeutral(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

hb_script_t scriptOf(char32_t c) {
    return hb_unicode_script(hb_unicode_funcs_get_default(), c);
}

// `previous` is the face of the character before, or -1: spaces, digits and punctuation stay in
// the face around them when it has them, so a word's spacing matches the word.
int chooseFace(const Faces& faces, std::u32string_view cluster, hb_script_t script, int previous) {
    if (wantsColour(cluster)) {
        // If no colour face covers the whole cluster, the search goes on below as for ordinary
        // text.
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (faces[i]->isColour() && covers(*faces[i], cluster)) {
                return static_cast<int>(i);
            }
        }
    }
    if (isNeutral(script)) {
        // A colour face is not carried on, so digits after an emoji do not turn into the emoji
        // font's digits.
        if (previous >= 0 && !faces[static_cast<std::size_t>(previous)]->isColour() &&
            covers(*faces[static_cast<std::size_t>(previous)], cluster)) {
            return previous;
        }
    } else {
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (faces[i]->serves(script) && covers(*faces[i], cluster)) {
                return static_cast<int>(i);
            }
        }
    }
    // Colour faces come last: plain text reaches one only when no other face covers the cluster.
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i]->isColour() && covers(*faces[i], cluster)) {
            return static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (covers(*faces[i], cluster)) {
            return static_cast<int>(i);
        }
    }
    return 0; // nobody has it: the first face's missing-glyph box says so
}

struct Run {
    std::size_t begin = 0; // code point indices
    std::size_t end = 0;
    int face = 0;
    uint8_t level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
};

std::vector<Run> runsOf(const Faces& faces, const std::u32string& text, const std::vector<uint8_t>& levels) {
    // Neighbouring entries bound one cluster, which is why the loop stops one short of the end.
    const std::vector<std::size_t> starts = Graphemes::boundaries(text);
    std::vector<Run> runs;
    hb_script_t carried = HB_SCRIPT_COMMON; // neutrals take the script before them
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        const std::u32string_view cluster(text.data() + starts[k], starts[k + 1] - starts[k]);
        const hb_script_t own = scriptOf(cluster.front());
        const int previous = runs.empty() ? -1 : runs.back().face;
        const int face = chooseFace(faces, cluster, own, previous);
        if (!isNeutral(own)) {
            carried = own;
        }
        // The first code point's level stands for the whole cluster.
        const uint8_t level = levels[starts[k]];
        // Latin followed by Cyrillic starts a new run even in the same face, while a space or
        // digit joins either.
        if (!runs.empty() && runs.back().face == face && runs.back().level == level &&
            (isNeutral(own) || isNeutral(runs.back().script) || runs.back().script == own)) {
            runs.back().end = starts[k + 1];
            // A run opened by neutrals takes the first real script to join it: in "12ab" the run
            // starts as common and becomes Latin.
            if (isNeutral(runs.back().script)) {
                runs.back().script = carried;
            }
            continue;
        }
        runs.push_back({starts[k], starts[k + 1], face, level, carried});
    }
    return runs;
}

} // namespace

int TextShaper::faceFor(const Faces& faces, char32_t c) {
    if (faces.empty()) {
        return -1;
    }
    // There is no previous face here, so a lone space may get another face than it would inside a
    // line.
    const char32_t one[1] = {c};
    return chooseFace(faces, std::u32string_view(one, 1), scriptOf(c), -1);
}

ShapedText TextShaper::shape(const Faces& faces, std::string_view line) {
    ShapedText shaped;
    std::u32string text;
    for (const char32_t c : Utf8::decode(line)) {
        if (!Graphemes::isControl(c)) {
            text.push_back(c);
        }
    }
    // Everything below needs at least one face, since chooseFace() falls back to index 0.
    if (text.empty() || faces.empty()) {
        return shaped;
    }
    const BidiLevels bidi = BidiLevels::of(text);
    shaped.rightToLeft = bidi.rightToLeft();
    const std::vector<Run> runs = runsOf(faces, text, bidi.levels());
    std::vector<uint8_t> runLevels;
    runLevels.reserve(runs.size());
    for (const Run& run : runs) {
        runLevels.push_back(run.level);
    }

    // HarfBuzz takes uint32_t code points, so the text is copied out of its char32_t string.
    const std::vector<uint32_t> codes(text.begin(), text.end());
    hb_buffer_t* buffer = hb_buffer_create();
    float pen = 0.0f;
    // In a right-to-left line, a word, a number and a word have levels 1, 2, 1 and are visited as
    // runs 2, 1, 0.
    for (const std::size_t index : BidiLevels::visualOrder(runLevels)) {
        const Run& run = runs[index];
        const FontFace& face = *faces[static_cast<std::size_t>(run.face)];
        // Clearing also resets direction, script and language, so nothing carries over from the
        // run before.
        hb_buffer_clear_contents(buffer);
        // The whole line goes in as context, so letters that join across a run's edge still do.
        hb_buffer_add_utf32(buffer, codes.data(), static_cast<int>(codes.size()),
                            static_cast<unsigned>(run.begin), static_cast<int>(run.end - run.begin));
        // Odd levels read right to left. HarfBuzz returns such a run's glyphs already in visual
        // order, so the pen moves rightwards in both cases.
        hb_buffer_set_direction(buffer, run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        if (!isNeutral(run.script)) {
            hb_buffer_set_script(buffer, run.script);
        }
        // Fills in only what is still unset, such as the language; the direction and script set
        // above stay.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face.hbFont(), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        const float k = face.scale() / 64.0f;
        for (unsigned i = 0; i < count; ++i) {
            ShapedGlyph glyph;
            glyph.face = static_cast<uint16_t>(run.face);
            glyph.glyph = infos[i].codepoint;
            // Because the whole line was passed with an offset, HarfBuzz counts clusters from the
            // line's start and not from the run's.
            glyph.cluster = infos[i].cluster;
            // The offset is stored apart and does not move the pen, so a nudged mark leaves the
            // following glyphs in place.
            glyph.x = pen;
            glyph.offsetX = static_cast<float>(positions[i].x_offset) * k;
            glyph.offsetY = static_cast<float>(positions[i].y_offset) * k;
            glyph.advance = static_cast<float>(positions[i].x_advance) * k;
            pen += glyph.advance;
            shaped.glyphs.push_back(glyph);
        }
    }
    hb_buffer_destroy(buffer);
    shaped.width = pen;
    return shaped;
}

} // namespace kr
