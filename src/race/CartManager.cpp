/*
 * Spawns the field of karts before a race, keeps the shared lists of who is racing and ranks them
 * each frame by track progress. Karts enter the lists through RegisterCart, and the other steps
 * reach them only through those lists, so spawning and registration have to come before activation
 * and speed scaling. The pre-game event spawns the karts and holds them still; the game-start
 * event releases them after a delay. From then on activeCarts is kept sorted with the leader
 * first, and the crown, the player's placement and CartBehindPlayer all read that order. A
 * knock-out moves a kart from the racing lists to killedOpponents.
 */
#include "race/CartManager.h"

#include "carts/Cart.h"
#include "carts/KartUpgradeController.h"
#include "carts/PlayerCartController.h"
#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "core/Helpers.h"
#include "core/UpgradeType.h"
#include "opponents/OpponentCartController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "race/Crown.h"

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

// Null both when the kart is gone and when it has no controller, so callers need only one check.
CartController* controllerOf(const Ref<Cart>& cart) {
    Cart* live = cart.get();
    return live != nullptr ? live->cartController() : nullptr;
}

// A kart without a controller counts as 0, which lets the sort compare entries without checking
// them first.
float progressOf(const Ref<Cart>& cart) {
    const CartController* controller = controllerOf(cart);
    return controller != nullptr ? controller->trackProgress : 0.0f;
}

} // namespace

int CartManager::DifficultyIndex(int recordCount) {
    if (recordCount <= 0) {
        return -1;
    }
    const float scaled = static_cast<float>(recordCount - 1) * 0.8f;
    return std::min(static_cast<int>(std::ceil(scaled)), recordCount - 1);
}

void CartManager::onCreate() {
    // The handlers hold a Ref instead of a bare this, so an event raised after the manager is gone
    // does nothing.
    Ref<CartManager> self(this);
    GameState::OnPreGame.add([self] {
        if (CartManager* live = self.get()) {
            live->OnPreGame();
        }
    });
    GameState::OnGameStart.add([self] {
        if (CartManager* live = self.get()) {
            live->OnGameStart();
        }
    });
}

void CartManager::OnDestroySpecific() {
    SingletonMB<CartManager>::OnDestroySpecific();
    OnOpponentKill.clear();
}

void CartManager::OnPreGame() {
    // Spawning comes first because the speed upgrade reaches only karts that are already
    // registered.
    SpawnCarts();
    ApplySpeedUpgrade();
    if (crownTemplate) {
        crown = scene().instantiate(crownTemplate).getComponent<Crown>();
    }
}

void CartManager::OnGameStart() {
    ApplySpeedUpgrade();
    const GameState* game = GameState::Instance();
    // Without a GameState the delay is 0.
    const float delay = game != nullptr ? static_cast<float>(game->preGameDelay) : 0.0f;
    helpers::SuperInvoke(
        *this, [this] { ToggleCartsActive(true, false); }, delay);
}

void CartManager::SpawnCarts() {
    const int index = DifficultyIndex(static_cast<int>(AIDifficulties.size()));
    // A missing template means no opponents, whatever opponentCount says.
    for (int i = 0; i < opponentCount && opponentTemplate; ++i) {
        SceneObject& kart = scene().instantiate(opponentTemplate);
        kart.node().setPosition({0.0f, kSpawnHeight, 0.0f});
        // Every opponent gets the same difficulty record; with an empty table each keeps the one
        // it was created with.
        if (auto* opponent = kart.getComponent<OpponentCartController>(); opponent != nullptr && index >= 0) {
            opponent->AIDifficulty = AIDifficulties[static_cast<size_t>(index)];
        }
        // Slots are handed out only when the field is larger than the grid: 20 opponents on a grid
        // of 8 get slots 0 to 19, while 8 or fewer get none. A gridSize of 0 turns this off.
        if (auto* opponent = kart.getComponent<OpponentCartController>();
            opponent != nullptr && gridSize > 0 && opponentCount > gridSize) {
            opponent->crowdSlot = i;
        }
    }
    if (playerTemplate) {
        scene().instantiate(playerTemplate);
    }
    // Holds the registered karts inactive and kinematic until OnGameStart releases them.
    ToggleCartsActive(false, true);
}

// Registering the same kart twice is harmless, since both lists are searched before adding. The
// controller's type decides where the kart goes besides activeCarts: opponents are listed, while a
// player controller replaces the current playerCart.
void CartManager::RegisterCart(Cart& cart) {
    const bool known = std::any_of(activeCarts.begin(), activeCarts.end(),
                                   [&cart](const Ref<Cart>& c) { return c.get() == &cart; });
    if (!known) {
        activeCarts.emplace_back(&cart);
    }
    CartController* controller = cart.cartController();
    if (auto* opponent = dynamic_cast<OpponentCartController*>(controller)) {
        const bool listed =
            std::any_of(opponentCarts.begin(), opponentCarts.end(),
                        [opponent](const Ref<OpponentCartController>& o) { return o.get() == opponent; });
        if (!listed) {
            opponentCarts.emplace_back(opponent);
        }
    } else if (auto* player = dynamic_cast<PlayerCartController*>(controller)) {
        playerCart = player;
    }
}

// Karts and their controllers are switched separately, and entries whose object is gone are
// skipped. Knocked-out opponents are in neither list, so they are left as they are.
void CartManager::ToggleCartsActive(bool active, bool forceKinematic) {
    for (const Ref<Cart>& cart : activeCarts) {
        if (Cart* live = cart.get()) {
            live->SetActive(active, forceKinematic, true);
        }
    }
    if (PlayerCartController* player = playerCart.get()) {
        player->SetControllerActive(active);
    }
    for (const Ref<OpponentCartController>& opponent : opponentCarts) {
        if (OpponentCartController* live = opponent.get()) {
            live->SetControllerActive(active);
        }
    }
}

// Without a progression asset the factor is 1, which leaves speeds and gravity unscaled.
float CartManager::SpeedUpgradeValue() const {
    return userProgression != nullptr ? userProgression->GetUpgradeValue(UpgradeType::Speed, false) : 1.0f;
}

void CartManager::ApplySpeedUpgrade() {
    const float v = SpeedUpgradeValue();
    PlayerCartController::EventOnSpeedUpgrade.invoke(v);
    if (PlayerCartController* player = playerCart.get()) {
        if (Cart* kart = player->cart.get()) {
            kart->acceleration = v * kart->initialAcceleration;
            kart->initialAcceleration = kart->acceleration;
        }
    }
    for (const Ref<OpponentCartController>& ref : opponentCarts) {
        OpponentCartController* opponent = ref.get();
        if (opponent == nullptr) {
            continue;
        }
        if (Cart* kart = opponent->cart.get()) {
            kart->acceleration = v * kart->initialAcceleration;
            kart->initialAcceleration = kart->acceleration;
        }
        // Only a factor below about 1 touches the head start: at 0.9 an advantage of 10 becomes 9,
        // while at 1.2 it stays 10.
        if (v < 1.001f) {
            opponent->startAdvantage = opponent->startAdvantage * v;
        }
    }
    if (PlayerCartController* player = playerCart.get(); player != nullptr && userProgression != nullptr) {
        if (auto* looks = player->object().getComponentInChildren<KartUpgradeController>(true)) {
            looks->SetUpgradeStage(userProgression->GetUpgradeStage(UpgradeType::Speed));
        }
    }
    // Gravity scales with the same factor as acceleration. It is worked out from defaultGravity,
    // not from the current gravity, and that value also supplies the sign.
    PhysicsWorld::of(engine()).setGravity(Vec3::up() * (defaultGravity * v));
}

void CartManager::onFrame() {
    // There is no ranking before the race, so until then activeCarts keeps the order of
    // registration.
    if (GameState::currentGameState == EGameState::PreGame || activeCarts.empty()) {
        return;
    }
    Rank();
}

void CartManager::Rank() {
    // Karts destroyed with their objects leave the field rather than rank as ghosts.
    activeCarts.erase(
        std::remove_if(activeCarts.begin(), activeCarts.end(), [](const Ref<Cart>& c) { return !c; }),
        activeCarts.end());
    // Most progress first, so an index in activeCarts is a zero-based race position. Karts with
    // equal progress may come out in either order.
    std::sort(activeCarts.begin(), activeCarts.end(),
              [](const Ref<Cart>& a, const Ref<Cart>& b) { return progressOf(a) > progressOf(b); });
    if (Crown* leaderCrown = crown.get(); leaderCrown != nullptr && !activeCarts.empty()) {
        leaderCrown->SetTarget(activeCarts.front().get());
    }

    const ABTestManager* ab = ABTestManager::Instance();
    const bool nudge = ab != nullptr && (ab->NewEnemyBehavior() || ab->MediumEnemyDifficulty());
    PlayerCartController* player = playerCart.get();
    // playerPlacement is updated only past this point, so it stays unchanged while neither test
    // setting is on.
    if (!nudge || player == nullptr) {
        return;
    }
    const auto it = std::find_if(activeCarts.begin(), activeCarts.end(),
                                 [player](const Ref<Cart>& c) { return controllerOf(c) == player; });
    if (it == activeCarts.end()) {
        return;
    }
    const int k = static_cast<int>(it - activeCarts.begin());
    // Any change of place counts, up or down, and only opponents now behind the player are told.
    // Moving from index 3 to 2 in a field of six notifies those at 3, 4 and 5.
    if (k != player->playerPlacement) {
        for (size_t i = static_cast<size_t>(k) + 1; i < activeCarts.size(); ++i) {
            if (auto* opponent = dynamic_cast<OpponentCartController*>(controllerOf(activeCarts[i]))) {
                opponent->PlayerCatchup(false);
            }
        }
    }
    player->playerPlacement = k;
}

// Anything but an opponent is ignored, so the player's kart cannot be removed this way.
void CartManager::KillOpponent(CartController& controller) {
    auto* knockedOut = dynamic_cast<OpponentCartController*>(&controller);
    if (knockedOut == nullptr) {
        return;
    }
    OpponentCartController& opponent = *knockedOut;
    opponentCarts.erase(
        std::remove_if(opponentCarts.begin(), opponentCarts.end(),
                       [&opponent](const Ref<OpponentCartController>& o) { return o.get() == &opponent; }),
        opponentCarts.end());
    Cart* kart = opponent.cart.get();
    activeCarts.erase(std::remove_if(activeCarts.begin(), activeCarts.end(),
                                     [kart](const Ref<Cart>& c) { return c.get() == kart; }),
                      activeCarts.end());
    playerKills += 1;
    // Listeners run after the lists and playerKills are updated, but before the kart joins
    // killedOpponents.
    OnOpponentKill.invoke();
    if (kart != nullptr) {
        killedOpponents.emplace_back(kart);
    }
}

} // namespace kr

namespace kr {

// Relies on the order left by the last Rank. The loop stops one short of the end so that i + 1
// stays in range; a player in last place, or no player at all, therefore gives null.
Cart* CartManager::CartBehindPlayer() const {
    const PlayerCartController* player = playerCart.get();
    for (size_t i = 0; player != nullptr && i + 1 < activeCarts.size(); ++i) {
        if (controllerOf(activeCarts[i]) == player) {
            return activeCarts[i + 1].get();
        }
    }
    return nullptr;
}

} // namespace kr
