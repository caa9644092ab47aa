#pragma once

namespace kr {

// Two-dimensional gradient noise, remapped from about [-1, 1] to about [0, 1] (0.5 + 0.5 n). It is a
// pure function of its input: it never draws from Random, so sampling it does not shift the game's
// random sequence.
//
// Like all classic Perlin noise it is exactly 0.5 on every integer lattice point. No gradient lies
// on an axis, so the noise still moves along lattice lines (the opponents sample it at y = 0).
class PerlinNoise {
public:
    static float sample(float x, float y);
};

} // namespace kr
