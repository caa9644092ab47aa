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
    const std::u32string chars = Font::decodeUtf8(text);
    // Line widths first, for the alignment.
    std::vector<float> widths(1, 0.0f);
    for (const char32_t c : chars) {
        if (c == U'\n') {
            widths.push_back(0.0f);
        } else {
            widths.back() += f->glyph(c).advance;
        }
    }
    const Vec3 scale = node().lossyScale();
    const float unitsPerPixel = lineHeight / f->lineHeight();
    const Vec3 right = (faceCamera ? view.right : node().right()) * (unitsPerPixel * scale.x);
    const Vec3 up = (faceCamera ? view.up : node().up()) * (unitsPerPixel * scale.y);
    const Vec3 origin = node().position();

    const float blockHeight = static_cast<float>(widths.size()) * f->lineHeight();
    // Baseline of the first line, with the whole block centred on the node.
    float baseline = blockHeight * 0.5f - f->ascender();
    size_t line = 0;
    auto lineStart = [&](size_t index) {
        switch (alignment) {
        case TextAlignment::Left:
            return 0.0f;
        case TextAlignment::Right:
            return -widths[index];
        case TextAlignment::Center:
            break;
        }
        return -widths[index] * 0.5f;
    };
    float pen = lineStart(0);
    for (const char32_t c : chars) {
        if (c == U'\n') {
            ++line;
            baseline -= f->lineHeight();
            pen = lineStart(line);
            continue;
        }
        const Font::Glyph& g = f->glyph(c);
        if (g.size.x > 0.0f && g.size.y > 0.0f) {
            const float cx = pen + g.bearing.x + g.size.x * 0.5f;
            const float cy = baseline + g.bearing.y - g.size.y * 0.5f;
            appendQuad(out, origin + right * cx + up * cy, right * (g.size.x * 0.5f), up * (g.size.y * 0.5f),
                       color, g.uvMin, g.uvMax);
        }
        pen += g.advance;
    }
}

} // namespace kr
