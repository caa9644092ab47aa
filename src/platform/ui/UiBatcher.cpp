#include "platform/ui/UiBatcher.h"

#include "platform/render/RenderFrame.h"
#include "platform/ui/UiCanvas.h"

#include <algorithm>

namespace kr {
namespace {

void appendQuad(RenderFrame& frame, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color,
                const TexturePtr& texture) {
    const auto first = static_cast<uint32_t>(frame.overlayVertices.size());
    const DynamicVertex corners[4] = {{{min.x, min.y, 0.0f}, uvMin, color},
                                      {{max.x, min.y, 0.0f}, {uvMax.x, uvMin.y}, color},
                                      {{max.x, max.y, 0.0f}, uvMax, color},
                                      {{min.x, max.y, 0.0f}, {uvMin.x, uvMax.y}, color}};
    for (const int i : {0, 1, 2, 0, 2, 3}) {
        frame.overlayVertices.push_back(corners[i]);
    }
    if (!frame.overlay.empty() && frame.overlay.back().texture == texture) {
        frame.overlay.back().count += 6;
        return;
    }
    DrawCommand command;
    command.texture = texture;
    command.first = first;
    command.count = 6;
    frame.overlay.push_back(command);
}

Color faded(Color color, float alpha) {
    color.a *= alpha;
    return color;
}

// Screen pixels per canvas unit at this rect: the canvas's scale and every local scale above.
Vec2 pixelScale(const UiRect& rect, float canvasScale) {
    Vec2 scale{canvasScale, canvasScale};
    for (const UiRect* r = &rect; r != nullptr; r = r->parent()) {
        scale = {scale.x * r->localScale.x, scale.y * r->localScale.y};
    }
    return scale;
}

void appendImage(const UiRect& rect, const UiImage& image, float alpha, RenderFrame& frame) {
    const UiScreenRect box = rect.screenRect();
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f) {
        return;
    }
    const Vec2 max{box.min.x + box.size().x * fill, box.max.y};
    appendQuad(frame, box.min, max, {0.0f, 0.0f}, {fill, 1.0f}, faded(image.color, alpha), image.texture);
}

// One line of runs placed in the rect by the label's alignment and centred on it vertically.
void appendLabel(const UiRect& rect, TextLabel& label, float alpha, float canvasScale, RenderFrame& frame) {
    const FontPtr font = label.font ? label.font : Font::defaultFont();
    if (!font || font->pixelSize() <= 0) {
        return;
    }
    const std::vector<TextRun> runs = label.runs();
    const Vec2 scale = pixelScale(rect, canvasScale);
    const float perPixel = 1.0f / static_cast<float>(font->pixelSize());
    float width = 0.0f;
    float tallest = 0.0f;
    for (const TextRun& run : runs) {
        const float k = run.size * perPixel;
        tallest = std::max(tallest, run.size);
        if (run.spriteIndex >= 0) {
            width += run.size;
            continue;
        }
        for (const char32_t c : Font::decodeUtf8(run.text)) {
            width += font->glyph(c).advance * k;
        }
    }
    const UiScreenRect box = rect.screenRect();
    float pen = label.alignment == TextAlignment::Left    ? box.min.x
                : label.alignment == TextAlignment::Right ? box.max.x - width * scale.x
                                                          : box.center().x - width * scale.x * 0.5f;
    const float descent = (font->lineHeight() - font->ascender()) * perPixel;
    const float lineHeight = font->lineHeight() * perPixel * tallest;
    const float baseline = box.center().y + (descent * tallest - lineHeight * 0.5f) * scale.y;
    const Color color = faded(label.color, alpha);
    for (const TextRun& run : runs) {
        if (run.spriteIndex >= 0) {
            const auto index = static_cast<size_t>(run.spriteIndex);
            const float bottom = baseline - descent * run.size * scale.y;
            if (index < label.sprites.size() && label.sprites[index]) {
                appendQuad(frame, {pen, bottom}, {pen + run.size * scale.x, bottom + run.size * scale.y},
                           {0.0f, 0.0f}, {1.0f, 1.0f}, faded(Color::white(), alpha), label.sprites[index]);
            }
            pen += run.size * scale.x;
            continue;
        }
        const float k = run.size * perPixel;
        for (const char32_t c : Font::decodeUtf8(run.text)) {
            const Font::Glyph& g = font->glyph(c);
            if (g.size.x > 0.0f && g.size.y > 0.0f) {
                const Vec2 min{pen + g.bearing.x * k * scale.x,
                               baseline + (g.bearing.y - g.size.y) * k * scale.y};
                const Vec2 max{min.x + g.size.x * k * scale.x, min.y + g.size.y * k * scale.y};
                appendQuad(frame, min, max, g.uvMin, g.uvMax, color, font->atlas());
            }
            pen += g.advance * k * scale.x;
        }
    }
}

void appendRect(const UiRect& rect, float canvasScale, RenderFrame& frame) {
    if (!rect.active) {
        return;
    }
    const float alpha = rect.groupAlpha();
    if (alpha > 0.0f) {
        if (const UiImage* image = rect.findImage()) {
            appendImage(rect, *image, alpha, frame);
        }
        if (TextLabel* label = rect.findLabel()) {
            appendLabel(rect, *label, alpha, canvasScale, frame);
        }
    }
    for (const auto& child : rect.children()) {
        appendRect(*child, canvasScale, frame);
    }
}

} // namespace

void UiBatcher::append(const UiCanvas& canvas, RenderFrame& frame) {
    appendRect(canvas.root(), canvas.scaleFactor(), frame);
}

} // namespace kr
