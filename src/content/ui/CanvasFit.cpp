#include "content/ui/CanvasFit.h"

#include "platform/ui/UiCanvas.h"

namespace kr {

float CanvasFit::matchFor(float width, float height) {
    const Vec2 reference = UiCanvas::kReferenceResolution;
    // Scaling by the tighter of the two sides keeps both inside the window.
    return width / reference.x <= height / reference.y ? 0.0f : 1.0f;
}

void CanvasFit::fit() {
    if (canvas != nullptr) {
        canvas->setMatchWidthOrHeight(matchFor(canvas->windowSize().x, canvas->windowSize().y));
    }
}

} // namespace kr
