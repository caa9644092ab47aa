#pragma once

#include "platform/render/Texture.h"

#include <cstdint>

namespace kr {

// Small generated textures, so that no picture file has to ship with the build.
class TextureBuilder {
public:
    // `cells` squares along each side, alternating a and b, starting with a at the top-left.
    static TexturePtr checker(int size, int cells, Color a, Color b);
    // `count` pairs of stripes (a, b, a, b ...): vertical ones across the width (varying with u),
    // or horizontal ones up the height (varying with v, e.g. along a ribbon).
    static TexturePtr stripes(int size, int count, Color a, Color b, bool horizontal = false);
    // Smooth value noise between a and b; the same seed always gives the same picture.
    static TexturePtr noise(int size, float cellsAcross, Color a, Color b, uint32_t seed);
    // A white disc whose alpha falls off towards the rim: the default particle and glow sprite.
    static TexturePtr softCircle(int size);
    // A single white pixel: lets untextured and textured draws share one shader.
    static TexturePtr white();
};

} // namespace kr
