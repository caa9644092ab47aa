#pragma once

#include "platform/math/Color.h"
#include "platform/render/Texture.h"

namespace kr {

// A coloured quad of the UI, optionally showing a texture. fillAmount in [0, 1] cuts the quad
// horizontally from the left (progress bars). A raycast target takes the pointer, so a panel
// keeps presses from reaching the buttons drawn under it.
struct UiImage {
    Color color = Color::white();
    TexturePtr texture; // null: a plain coloured quad
    float fillAmount = 1.0f;
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    void setAlpha(float alpha) { color.a = alpha; }
};

} // namespace kr
