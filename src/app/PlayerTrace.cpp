/*
 * Prints how far the player's kart is from the middle of the track, at a steady interval of frames
 * while the race is on.
 */
#include "app/PlayerTrace.h"

#include "carts/PlayerCartController.h"
#include "core/GameState.h"
#include "race/CartManager.h"

#include <cstdio>

namespace kr {

void PlayerTrace::afterFrame(std::ostream& out) {
    if (GameState::currentGameState != EGameState::InGame) {
        return;
    }
    const CartManager* roster = CartManager::Instance();
    const PlayerCartController* player = roster != nullptr ? roster->playerCart.get() : nullptr;
    // The counter comes last in the test, so only frames with an active player count: with an
    // interval of 10, the 1st, 11th and 21st of them print.
    if (player == nullptr || !player->isActive || frames_++ % everyFrames_ != 0) {
        return;
    }
    char line[64];
    std::snprintf(line, sizeof line, "player offset: %.3f\n",
                  static_cast<double>(player->cartRelativeTrackPosition.x));
    out << line << std::flush;
}

} // namespace kr
