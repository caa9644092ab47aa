#pragma once

namespace kr {

// The kinds of mission goal. Gameplay everywhere counts toward them, so the enumeration sits with
// the game flow, below every subsystem that counts; the missions themselves live in progression.
enum class EMissionType {
    KILL = 0,        // the player knocks out an opponent
    PLACE = 1,       // the player's finish landing is scored while first
    BOOST = 2,       // the player's kart hits a boost pad (not a slowing one)
    WINDTURBINE = 3, // any kart enters a wind fan's volume
    DISTANCE = 4,    // 0.01 x the player's forward speed, every physics step
    ITEMS = 5,       // the player picks up an item
    COINS = 6,       // the player collects a track coin
};

} // namespace kr
