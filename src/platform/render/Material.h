#pragma once

#include "platform/math/Color.h"
#include "platform/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kr {

// How a surface looks. Shared by the MeshRenderers that use it, so editing a material changes all
// of them; give an object its own copy (std::make_shared<Material>(*other)) to change it alone.
//
// Float properties the renderer understands:
//   "_FresnelToggle"   > 0 adds a rim highlight (colour "_FresnelColor", white by default)
//   "_FresnelPower"    how tight the rim is (3 by default)
//   "_FresnelStrength" how bright the rim is (1 by default)
//   "_Emission"        0..1: share of the colour shown regardless of the light
// Other names are kept for the game to read back.
struct Material {
    Color color = Color::white();
    TexturePtr texture;       // optional; multiplies the colour
    bool transparent = false; // alpha-blended, drawn after the opaque pass, back to front
    bool unlit = false;       // ignores the light (fog still applies)
    bool doubleSided = false; // no back-face culling (ribbons, flat signs)

    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Color, std::less<>> colors;

    float getFloat(std::string_view name, float fallback = 0.0f) const {
        const auto it = floats.find(name);
        return it != floats.end() ? it->second : fallback;
    }
    void setFloat(std::string name, float value) { floats[std::move(name)] = value; }
    bool hasFloat(std::string_view name) const { return floats.find(name) != floats.end(); }
    Color getColor(std::string_view name, Color fallback = Color::white()) const {
        const auto it = colors.find(name);
        return it != colors.end() ? it->second : fallback;
    }
    void setColor(std::string name, Color value) { colors[std::move(name)] = value; }

    static std::shared_ptr<Material> make(Color color) {
        auto m = std::make_shared<Material>();
        m->color = color;
        return m;
    }
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace kr
