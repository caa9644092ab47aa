#pragma once

#include "platform/math/Color.h"

#include <initializer_list>
#include <vector>

namespace kr {

// Colour keys over [0, 1], interpolated linearly. Particle colour over life, trail colours and the
// day/night lighting gradients all use it. No keys evaluates to white; one key is a constant.
class ColorGradient {
public:
    struct Key {
        float time = 0.0f;
        Color color;
    };

    ColorGradient() = default;
    ColorGradient(std::initializer_list<Key> keys);
    static ColorGradient constant(Color color) { return ColorGradient{{0.0f, color}}; }
    static ColorGradient twoColors(Color from, Color to) { return ColorGradient{{0.0f, from}, {1.0f, to}}; }

    // Keeps the keys sorted by time.
    void addKey(float time, Color color);
    const std::vector<Key>& keys() const { return keys_; }
    // Outside the keys the end colours hold.
    Color evaluate(float time) const;

private:
    std::vector<Key> keys_;
};

} // namespace kr
