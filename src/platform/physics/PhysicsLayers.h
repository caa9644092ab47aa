#pragma once

#include <cstdint>

namespace kr {

// The physics layers the game itself tests. Content may name the others freely.
struct PhysicsLayers {
    static constexpr int Count = 32;

    static constexpr int Default = 0;
    static constexpr int Cart = 8;      // karts in the race
    static constexpr int OutOfRace = 9; // karts knocked out of the race
    static constexpr int Track = 10;    // the drivable track surface
    static constexpr int LandingPad = 11;
    static constexpr int OffTrack = 12; // off-track ground: touching it loses the race

    static constexpr uint32_t All = ~0u;
    static constexpr uint32_t maskOf(int layer) { return layer >= 0 && layer < Count ? 1u << layer : 0u; }
};

} // namespace kr
