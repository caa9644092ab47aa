/*
 * Maps each race state to a string literal, so the returned view stays valid for the whole
 * process.
 */
#include "core/EGameState.h"

namespace kr {

std::string_view ToString(EGameState state) {
    switch (state) {
    case EGameState::PreGame:
        return "PreGame";
    case EGameState::InGame:
        return "InGame";
    case EGameState::EndGame:
        return "EndGame";
    case EGameState::PostGame:
        return "PostGame";
    }
    return "Unknown";
}

} // namespace kr
