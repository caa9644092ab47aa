#pragma once

#include "platform/math/Color.h"

#include <vector>

namespace kr {

struct GradientColorKey {
    float time = 0.0f; // in [0, 1]
    Color color;       // its alpha is ignored: alpha has keys of its own

    constexpr bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float time = 0.0f; // in [0, 1]
    float alpha = 1.0f;

    constexpr bool operator==(const GradientAlphaKey&) const = default;
};

enum class GradientMode {
    Blend, // linear between neighbouring keys
    Fixed, // each key's value holds from the previous key up to and including its own time
};

// Colour over [0, 1] with separate colour and alpha keys, as authored for sun and fog colours and
// effect tints. Times outside [0, 1] are clamped; outside the keys the end keys hold. Without colour
// keys the colour is white, without alpha keys the alpha is 1. Keys with a non-finite time are
// ignored.
class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);
    // Opaque, from one colour to another.
    static Gradient twoColors(const Color& from, const Color& to);
    // Keys whose colours carry their own alpha: each key also becomes an alpha key at its time.
    static Gradient withAlpha(std::vector<GradientColorKey> keys);

    Color evaluate(float time) const;
    Color operator()(float time) const { return evaluate(time); }

    void setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
    GradientMode mode() const { return mode_; }
    void setMode(GradientMode mode) { mode_ = mode; }

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
    GradientMode mode_ = GradientMode::Blend;
};

} // namespace kr
