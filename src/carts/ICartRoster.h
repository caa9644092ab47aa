#pragma once

#include "core/ManagerInterface.h"
#include "platform/core/CallbackList.h"

namespace kr {

class Cart;
class CartController;
class PlayerCartController;

// The race roster as the karts see it: a new kart body reports in, the landing takes the next
// finishing place, and the glides and the opponents read the player's kart. The roster (CartManager)
// implements it; the karts may not name it, since it creates them.
class ICartRoster : public ManagerInterface<ICartRoster> {
public:
    virtual ~ICartRoster() = default;

    virtual void RegisterCart(Cart& cart) = 0;
    virtual PlayerCartController* PlayerCart() const = 0;
    // The karts still in the race, and how many of them have started their landing.
    virtual int ActiveCartCount() const = 0;
    virtual int FinishedActors() const = 0;
    virtual void AddFinishedActor() = 0;
    // The player's place in the landing order, 1 for the first to land.
    virtual void SetPlayerFinishPlacing(int placing) = 0;
    // The kart at the head of the roster's ranked list.
    virtual Cart* LeadingCart() const = 0;

    // An opponent leaves the race, knocked out or flattened: it stops being ranked, the knock-out
    // counts, and the knock-out list is raised.
    virtual void KillOpponent(CartController& opponent) = 0;
    // Knock-outs of this race so far, and the list raised on each (the count already raised).
    virtual int PlayerKills() const = 0;
    virtual CallbackList<>& OpponentKilled() = 0;
    // The kart ranked directly behind the player; null when the player is last or not racing.
    virtual Cart* CartBehindPlayer() const = 0;
};

} // namespace kr
