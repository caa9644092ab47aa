/*
 * Walks a canvas's tree of rects and appends six vertices per quad to the frame's overlay, along
 * with the draw commands that cover them. A rect's image comes before its label, and both before
 * its children, so the order of the tree becomes the order of the quads. Each quad asks the shared
 * atlas where its picture sits, and neighbours that end up on the same texture share one command.
 * The frame needs its number before the walk starts, since the atlas tells frames apart by it.
 */
#include "platform/ui/UiBatcher.h"

#include "platform/render/RenderFrame.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiCanvas.h"

#include <algorithm>

namespace kr {
namespace {

void appendQuad(RenderFrame& frame, Vec2 min, Vec2 max, Vec2 pictureUvMin, Vec2 pictureUvMax, Color color,
                const TexturePtr& picture) {
    const UiAtlas::Region region = UiAtlas::shared().find(picture, frame.number);
    const TexturePtr& texture = region.texture;
    const Vec2 uvMin = region.map(pictureUvMin);
    const Vec2 uvMax = region.map(pictureUvMax);
    // Taken before the vertices are pushed, since a new command has to start at the first of them.
    const auto first = static_cast<uint32_t>(frame.overlayVertices.size());
    const DynamicVertex corners[4] = {{{min.x, min.y, 0.0f}, uvMin, color},
                                      {{max.x, min.y, 0.0f}, {uvMax.x, uvMin.y}, color},
                                      {{max.x, max.y, 0.0f}, uvMax, color},
                                      {{min.x, max.y, 0.0f}, {uvMin.x, uvMax.y}, color}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    for (const int i : {0, 1, 2, 0, 2, 3}) {
        frame.overlayVertices.push_back(corners[i]);
    }
    // Only the last command is extended, which keeps the quads in order: textures A, A, B, A give
    // three commands with counts 12, 6 and 6.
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
    // Starts at the rect itself: a canvas scale of 2, a local scale of 0.5 and a parent's scale of
    // 3 give 3.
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
    // The box and the u range shrink by the same share, so the picture is cropped from the right
    // and not squeezed: a fill of 0.25 on a box 200 wide shows the left quarter of the picture, 50
    // wide.
    const Vec2 max{box.min.x + box.size().x * fill, box.max.y};
    appendQuad(frame, box.min, max, {0.0f, 0.0f}, {fill, 1.0f}, faded(image.color, alpha), image.texture);
}

// The label's layout (kept by the label between frames) mapped onto the rect's screen box.
void appendLabel(const UiRect& rect, TextLabel& label, float alpha, float canvasScale, RenderFrame& frame) {
    const Vec2 scale = pixelScale(rect, canvasScale);
    // The box is divided by these scales below, so a zero scale has to stop here; a negative one
    // draws no text either.
    if (scale.x <= 0.0f || scale.y <= 0.0f) {
        return;
    }
    const UiScreenRect box = rect.screenRect();
    // The layout works in canvas units: a box 300 pixels wide at scale 1.5 is laid out as 200
    // units, and the quads are scaled back up below.
    const TextLayout& layout = label.layout({box.size().x / scale.x, box.size().y / scale.y}, scale.y);
    const Color color = faded(label.color, alpha);
    // Inline pictures and emoji ignore the label's colour, but still fade with the group.
    const Color untinted = faded(Color::white(), alpha);
    for (const TextQuad& quad : layout.quads) {
        const Vec2 min{box.min.x + quad.min.x * scale.x, box.min.y + quad.min.y * scale.y};
        const Vec2 max{box.min.x + quad.max.x * scale.x, box.min.y + quad.max.y * scale.y};
        if (quad.sprite >= 0) {
            const auto index = static_cast<size_t>(quad.sprite);
            // The index comes from a tag in the text and can be past the end of the list.
            if (index < label.sprites.size() && label.sprites[index]) {
                appendQuad(frame, min, max, quad.uvMin, quad.uvMax, untinted, label.sprites[index]);
            }
            continue;
        }
        appendQuad(frame, min, max, quad.uvMin, quad.uvMax, quad.colour ? untinted : color, layout.atlas);
    }
}

void appendRect(const UiRect& rect, float canvasScale, RenderFrame& frame) {
    // Returning here leaves out the whole subtree, not just this rect.
    if (!rect.active) {
        return;
    }
    const float alpha = rect.groupAlpha();
    // Zero alpha skips only this rect's own picture and text; the children are still visited and
    // ask for their own group alpha.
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
    if (frame.number == 0) {
        // A frame no renderer numbered (a tool drawing a canvas by hand) still counts as a frame of
        // its own for the atlas, numbered apart from the renderers' frames.
        static uint64_t unnumbered = uint64_t{1} << 62;
        // Stored in the frame, so another canvas appended to the same frame keeps this number and
        // the atlas does not rearrange between the two.
        frame.number = ++unnumbered;
    }
    appendRect(canvas.root(), canvas.scaleFactor(), frame);
}

} // namespace kr
