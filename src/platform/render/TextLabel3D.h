#pragma once

#include "platform/render/DynamicDrawable.h"
#include "platform/render/Font.h"

#include <string>

namespace kr {

enum class TextAlignment { Left, Center, Right };

// Text placed in the world (pad multipliers, name tags). The block of lines is centred vertically
// on the node; `alignment` places it horizontally. With `faceCamera` the text turns to the camera,
// otherwise it lies in the node's XY plane and reads correctly from behind the node (looking
// along the node's forward). Text is shaped like the UI's: any script, right-to-left in order,
// colour emoji in colour; control characters other than the line feed are not drawn.
class TextLabel3D : public DynamicDrawable {
public:
    std::string text;
    Color color = Color::white();
    float lineHeight = 1.0f; // world units per line, before the node's scale
    TextAlignment alignment = TextAlignment::Center;
    bool faceCamera = true;
    // A line feed is dropped like any other control character (a name tag is one line).
    bool singleLine = false;
    FontPtr font; // the default font when null

    void appendVertices(const ViewBasis& view, std::vector<DynamicVertex>& out) override;
    TexturePtr drawTexture() const override;

private:
    Font* activeFont() const;
};

} // namespace kr
