/*
 * Scales label font sizes so that single-line texts fit their rects. Each entry remembers the text
 * it was last fitted to, and the step after a frame measures again just those whose text has
 * changed. A resized rect alone does not trigger that, but fitAll() refits regardless.
 */
#include "content/ui/TextFitter.h"

#include "content/ui/ScreenKit.h"
#include "platform/render/Font.h"
#include "platform/ui/UiRect.h"

#include <algorithm>

namespace kr {

void TextFitter::add(TextLabel& label, const UiRect& rect, float padding, float minSize) {
    Entry entry;
    entry.label = &label;
    entry.rect = &rect;
    entry.padding = padding;
    // The floor may not exceed the ceiling, or the clamp in fit() would be undefined: a label
    // authored at 20 with a floor of 24 stays at 20.
    entry.minSize = std::min(minSize, label.fontSize);
    entry.maxSize = label.fontSize;
    entries_.push_back(std::move(entry));
}

void TextFitter::onAfterFrame() {
    for (Entry& entry : entries_) {
        if (!entry.fitted || entry.label->text != entry.fittedText) {
            fit(entry);
        }
    }
}

void TextFitter::fitAll() {
    for (Entry& entry : entries_) {
        fit(entry);
    }
}

void TextFitter::fit(Entry& entry) {
    entry.fittedText = entry.label->text;
    entry.fitted = true;
    const FontPtr font = entry.label->font ? entry.label->font : Font::defaultFont();
    if (!font || font->pixelSize() <= 0) {
        return; // no font, nothing is drawn: keep the authored size
    }
    // Widths in canvas units: the rect's own size, before the canvas scales both alike.
    const float room = std::max(ScreenKit::unitSize(*entry.rect).x - 2.0f * entry.padding, 1.0f);
    const float widthAtOne =
        font->measure(entry.label->plainText()).x / static_cast<float>(font->pixelSize());
    // Width grows in proportion to size: with 300 units of room, a text 10 wide at size 1 fits at
    // 30. An empty text measures zero and takes the full size.
    const float fits = widthAtOne > 0.0f ? room / widthAtOne : entry.maxSize;
    entry.label->fontSize = std::clamp(fits, entry.minSize, entry.maxSize);
}

} // namespace kr
