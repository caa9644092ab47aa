#pragma once

#include "platform/scene/Component.h"

namespace kr {

class UiCanvas;

// Keeps the whole reference layout on the window whatever its shape: the canvas scales with the
// window's width on screens taller than the reference (every phone in portrait, where the extra
// height goes between the top HUD and the buttons) and with its height on squatter ones (a tablet,
// a window on a desktop), where matching the width would push the results' top and bottom off.
class CanvasFit : public Component {
public:
    UiCanvas* canvas = nullptr;

    // The match value that fits a reference layout into a window of that size.
    static float matchFor(float width, float height);
    void fit();

    // The window's size arrives with the frame's input and drawing; the next frame fits it.
    void onFrame() override { fit(); }
};

} // namespace kr
