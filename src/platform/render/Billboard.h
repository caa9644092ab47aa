#pragma once

#include "platform/render/DynamicDrawable.h"

namespace kr {

// A quad at its node that always faces the camera (or only turns about the world's Y axis when
// `lockVertical` is set, for signs that should stay upright). Size is in world units and is
// multiplied by the node's scale.
class Billboard : public DynamicDrawable {
public:
    Vec2 size{1.0f, 1.0f};
    Color color = Color::white();
    TexturePtr texture;
    bool lockVertical = false;
    bool additiveBlend = false;

    void appendVertices(const ViewBasis& view, std::vector<DynamicVertex>& out) override;
    TexturePtr drawTexture() const override { return texture; }
    bool additive() const override { return additiveBlend; }
};

} // namespace kr
