#pragma once

#include <functional>
#include <utility>

namespace kr::player_reads {

// The camera reads a few values that the player's glide and fever code own. Reading them through
// these helpers lets the camera build against a controller that does not have them yet: a missing
// value reads as "not in that state", and a missing fever list is simply not subscribed.

template <typename Player> bool endGlideActive(const Player& player) {
    if constexpr (requires { player.endGlideActive; }) {
        return static_cast<bool>(player.endGlideActive);
    } else {
        return false;
    }
}

template <typename Player> float glidingGravity(const Player& player) {
    if constexpr (requires { player.glidingGravity; }) {
        return static_cast<float>(player.glidingGravity);
    } else {
        return 0.0f;
    }
}

// Subscribes to the process-wide fever-mode list; false when the controller has none.
template <typename Player> bool subscribeFeverMode(std::function<void(bool)> handler) {
    if constexpr (requires { Player::EventOnFeverMode.add(std::move(handler)); }) {
        Player::EventOnFeverMode.add(std::move(handler));
        return true;
    } else {
        (void)handler;
        return false;
    }
}

} // namespace kr::player_reads
