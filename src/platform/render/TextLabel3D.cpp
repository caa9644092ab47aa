/*
 * Builds a label's quads in world space: the text is split at line feeds, each line is shaped by
 * the font, and each visible glyph becomes one quad. Layout is done in font pixels, and only the
 * right and up vectors carry the conversion to world units. Texture and vertices come from the
 * same active font, so the quads' coordinates match the atlas.
 */
#include "platform/render/TextLabel3D.h"

#include "platform/scene/SceneNode.h"

#include <vector>

namespace kr {

Font* TextLabel3D::activeFont() const {
    return font ? font.get() : Font::defaultFont().get();
}

TexturePtr TextLabel3D::drawTexture() const {
    const Font* f = activeFont();
    return f != nullptr ? f->atlas() : nullptr;
}

void TextLabel3D::appendVertices(const ViewBasis& view, std::vector<DynamicVertex>& out) {
    Font* f = activeFont();
    if (f == nullptr || text.empty() || f->lineHeight() <= 0.0f) {
        return;
    }
    // One shaped line per line feed; the font keeps them, so a tag that does not change is not
    // shaped again.
    std::vector<std::shared_ptr<const ShapedText>> lines;
    for (std::size_t from = 0;;) {
        // An end of npos takes all the remaining text. A trailing line feed adds an empty line,
        // which still counts in the block's height.
        const std::size_t end = singleLine ? std::string::npos : text.find('\n', from);
        lines.push_back(
            f->shape(std::string_view(text).substr(from, end == std::string::npos ? end : end - from)));
        if (end == std::string::npos) {
            break;
        }
        from = end + 1;
    }
    const Vec3 scale = node().lossyScale();
    const float unitsPerPixel = lineHeight / f->lineHeight();
    // These vectors span one font pixel each, so pixel offsets can multiply them directly.
    const Vec3 right = (faceCamera ? view.right : node().right()) * (unitsPerPixel * scale.x);
    const Vec3 up = (faceCamera ? view.up : node().up()) * (unitsPerPixel * scale.y);
    const Vec3 origin = node().position();

    // With one line of height 20 and ascender 15 the baseline is 10 - 15 = -5, which puts the
    // line's top at +10.
    const float blockHeight = static_cast<float>(lines.size()) * f->lineHeight();
    // Baseline of the first line, with the whole block centred on the node.
    float baseline = blockHeight * 0.5f - f->ascender();
    for (const auto& line : lines) {
        const float start = alignment == TextAlignment::Left    ? 0.0f
                            : alignment == TextAlignment::Right ? -line->width
                                                                : -line->width * 0.5f;
        for (const ShapedGlyph& shaped : line->glyphs) {
            const Font::Glyph& g = f->glyph(shaped.face, shaped.glyph);
            // Glyphs without a picture, such as spaces, need no quad; their advance is already in
            // the x of those after them.
            if (g.size.x > 0.0f && g.size.y > 0.0f) {
                const float cx = start + shaped.x + shaped.offsetX + g.bearing.x + g.size.x * 0.5f;
                // The vertical bearing reaches up from the baseline to the picture's top, so the
                // centre lies half a height below it.
                const float cy = baseline + shaped.offsetY + g.bearing.y - g.size.y * 0.5f;
                // Colour glyphs keep their own colours and take only the label's alpha.
                appendQuad(out, origin + right * cx + up * cy, right * (g.size.x * 0.5f),
                           up * (g.size.y * 0.5f), g.colour ? Color(1, 1, 1, color.a) : color, g.uvMin,
                           g.uvMax);
            }
        }
        baseline -= f->lineHeight();
    }
}

} // namespace kr
