#pragma once

#include "platform/core/Random.h"

namespace kr {

// The generator of everything a kart wears: names, flags, skins, stages drawn for opponents. A
// draw from the game's generator would shift every later one, and with them how the race runs; this
// one starts from the game generator's state of the moment it is first needed, so a seeded run
// dresses its karts the same way every time without touching the race.
class LooksRandom {
public:
    static Random& generator();
};

} // namespace kr
