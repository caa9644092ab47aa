/*
 * Turns short calls into configured rects, images and labels. `rect` comes first, because `panel`
 * works out the size of its picture from the anchors and sizes already set on the rect and its
 * parents. The helpers for labels and buttons then adjust what the basic calls made.
 */
#include "content/ui/ScreenKit.h"

#include "content/ui/ScreenContext.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "presentation/Button3D.h"

namespace kr {

UiRect& ScreenKit::rect(UiRect& parent, std::string name, Anchoring anchoring, Vec2 position, Vec2 size) {
    UiRect& r = parent.addChild(std::move(name));
    r.anchorMin = anchoring.min;
    r.anchorMax = anchoring.max;
    r.pivot = anchoring.pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

UiImage& ScreenKit::picture(UiRect& rect, TexturePtr texture, Color color) {
    UiImage& image = rect.image();
    image.texture = std::move(texture);
    image.color = color;
    // Off by default, so a caller that wants presses sets it after this call.
    image.raycastTarget = false;
    return image;
}

// Climbs to the root, which counts as the reference resolution, and resolves sizes on the way
// back. A stretched child with a width of -80 in an 800-unit field gives -80 + 1 * 800 = 720.
Vec2 ScreenKit::unitSize(const UiRect& rect) {
    if (rect.parent() == nullptr) {
        return UiCanvas::kReferenceResolution;
    }
    const Vec2 parent = unitSize(*rect.parent());
    return {rect.sizeDelta.x + (rect.anchorMax.x - rect.anchorMin.x) * parent.x,
            rect.sizeDelta.y + (rect.anchorMax.y - rect.anchorMin.y) * parent.y};
}

UiImage& ScreenKit::panel(UiRect& rect, float radius, Color color, PanelLook look) {
    // The size is read at this moment: resizing the rect or a parent later does not redraw the
    // picture.
    return picture(rect, HudArt::shared().panel(unitSize(rect), radius, look), color);
}

TextLabel& ScreenKit::text(UiRect& rect, std::string words, float size, Color color,
                           TextAlignment alignment) {
    TextLabel& label = rect.label();
    label.text = std::move(words);
    label.fontSize = size;
    label.color = color;
    label.alignment = alignment;
    label.sprites = {HudArt::shared().coin};
    return label;
}

void ScreenKit::pressable(UiRect& button, UiRect& face, ScreenContext& context) {
    Button3D& press = context.behaviour<Button3D>(button.name);
    press.rect = &button;
    press.target = &face;
    press.onClickOffset = 10.0f;
}

TextLabel& ScreenKit::shrinking(TextLabel& label, float minSize) {
    label.autoSize = true;
    label.minFontSize = minSize;
    return label;
}

void ScreenKit::fitLine(TextLabel& label, float minSize) {
    label.autoSize = true;
    label.minFontSize = minSize;
    label.overflow = TextOverflow::Ellipsis;
    label.singleLine = true;
    // Without this, tags inside a typed name would be read as formatting.
    label.richText = false;
}

ScreenKit::Shadowed ScreenKit::shadowedText(UiRect& rect, const std::string& words, float size, Color color,
                                            TextAlignment alignment) {
    // The offset grows with the font: at size 100 the shadow sits 3 units right and 6 down.
    UiRect& back = ScreenKit::rect(rect, "Shadow", Anchoring::stretch(), {size * 0.03f, -size * 0.06f}, {});
    UiRect& front = ScreenKit::rect(rect, "Face", Anchoring::stretch(), {}, {});
    TextLabel& shadow = text(back, words, size, HudColors::ink.withAlpha(0.6f), alignment);
    return {text(front, words, size, color, alignment), shadow};
}

} // namespace kr
