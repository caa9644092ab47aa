#pragma once

#include "carts/ICartRoster.h"
#include "core/IUserProgression.h"
#include "core/SingletonMB.h"
#include "opponents/AIDifficulty.h"
#include "platform/core/CallbackList.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Template.h"

#include <memory>
#include <vector>

namespace kr {

class Cart;
class Crown;
class OpponentCartController;
class PlayerCartController;

// The field of one race: creates the opponents and the player's kart, keeps the karts still racing
// ranked by track progress every frame (index 0 leads), applies the player's speed upgrade to every
// kart and to gravity, and records knock-outs.
class CartManager : public SingletonMB<CartManager>, public ICartRoster {
public:
    static constexpr const char* kTypeName = "CartManager";
    using SingletonMB<CartManager>::Instance;    // not the interface's: the same manager, typed
    static constexpr float kSpawnHeight = 50.0f; // opponents wait up here until their start placement

    std::shared_ptr<IUserProgression> userProgression;
    float defaultGravity = -9.81f; // along world up, before the speed upgrade
    Template playerTemplate;
    int playerKills = 0;
    Template opponentTemplate;
    int opponentCount = 0;
    int gridSize = 0; // opponents the authored start places; a larger field starts in rows (0: any)
    std::vector<std::shared_ptr<const AIDifficulty>> AIDifficulties; // easiest first
    inline static CallbackList<> OnOpponentKill;

    std::vector<Ref<Cart>> activeCarts;
    Ref<PlayerCartController> playerCart;
    std::vector<Ref<OpponentCartController>> opponentCarts;
    std::vector<Ref<Cart>> killedOpponents;
    int finishedActors = 0;
    int playerFinishPlacing = 1;
    Template crownTemplate;
    Ref<Crown> crown; // created in PreGame

    void onCreate() override;
    void onFrame() override;

    void SpawnCarts();
    void RegisterCart(Cart& cart) override;
    PlayerCartController* PlayerCart() const override { return playerCart.get(); }
    int ActiveCartCount() const override { return static_cast<int>(activeCarts.size()); }
    int FinishedActors() const override { return finishedActors; }
    void AddFinishedActor() override { finishedActors += 1; }
    void SetPlayerFinishPlacing(int placing) override { playerFinishPlacing = placing; }
    Cart* LeadingCart() const override { return activeCarts.empty() ? nullptr : activeCarts.front().get(); }
    void ToggleCartsActive(bool active, bool forceKinematic);
    void ApplySpeedUpgrade();
    // Leaves everything but opponents alone.
    void KillOpponent(CartController& opponent) override;
    int PlayerKills() const override { return playerKills; }
    CallbackList<>& OpponentKilled() override { return OnOpponentKill; }
    Cart* CartBehindPlayer() const override;

    // The record every opponent gets: index ceil((n - 1) * 0.8), the product in single precision.
    static int DifficultyIndex(int recordCount);
    // Re-ranks activeCarts by track progress (greatest first) and nudges the opponents behind the player.
    void Rank();

protected:
    void OnDestroySpecific() override;

private:
    void OnPreGame();
    void OnGameStart();
    float SpeedUpgradeValue() const;
};

} // namespace kr
