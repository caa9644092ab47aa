#pragma once

#include <string_view>

namespace kr {

// The race state machine. The numbers are part of the contract: saved data and the HUD key on them.
enum class EGameState {
    PreGame = 0,
    InGame = 1,
    EndGame = 2,
    PostGame = 3,
};

// "PreGame", "InGame", ...; a value outside the enumeration reads "Unknown".
std::string_view ToString(EGameState state);

} // namespace kr
