/*
 * Derives the shown text and the hint's visibility afresh from the input each frame; the hint is
 * optional.
 */
#include "content/ui/NameFieldView.h"

#include "platform/ui/UiRect.h"

namespace kr {

void NameFieldView::onFrame() {
    if (input == nullptr || value == nullptr) {
        return;
    }
    value->text = input->value() + (input->focused() ? "|" : "");
    if (hint != nullptr) {
        hint->active = input->value().empty() && !input->focused();
    }
}

} // namespace kr
