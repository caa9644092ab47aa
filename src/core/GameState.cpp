#include "core/GameState.h"

#include "core/ABTestManager.h"
#include "core/IRaceHud.h"
#include "core/UpgradeType.h"
#include "platform/core/KeyValueStore.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Time.h"
#include "platform/tween/TweenManager.h"

namespace kr {
namespace {

constexpr float kAutoStartDelaySeconds = 0.15f;

// Switches are fixed for the product; a scene opened without the manager reads the product's value
// rather than failing (the Instance call has already asked for "Preload" by then).
bool noStartScreen() {
    const ABTestManager* ab = ABTestManager::Instance();
    return ab != nullptr && ab->ABNoStartScreen();
}

} // namespace

void GameState::onBegin() {
    time().setTargetFrameRate(60);
    time().setVerticalSync(false);

    KeyValueStore& store = KeyValueStore::instance();
    level = store.getInt("level", 0);
    coins = store.getFloat("coins", 0.0f);
    // Anything but 1 is off: the settings screen writes -1, and older or damaged values must not
    // switch haptics back on.
    hapticsEnabled = store.getInt("haptics", 1) == 1;
    soundEnabled = store.getInt("sound", 1) == 1;

    // Added here, after what other objects subscribed while they were created, so the InGame
    // transition comes last on a race start.
    OnGameStart.add([] { SetGameState(EGameState::InGame); });

    SetGameState(EGameState::PreGame);

    if (s_HasStart && noStartScreen()) {
        // Real time: a slow-motion time scale left over from the last race must not hold the start.
        // The call may outlive this race's scene, so it checks that this GameState is still there.
        Ref<GameState> self(this);
        TweenManager::of(engine()).delayedCall(
            kAutoStartDelaySeconds,
            [self] {
                if (GameState* live = self.get()) {
                    live->StartGame();
                }
            },
            true);
    }
}

EGameState GameState::SetGameState(EGameState state) {
    switch (state) {
    case EGameState::PreGame:
        currentGameState = EGameState::PreGame;
        OnPreGame.invoke();
        break;
    case EGameState::InGame:
        currentGameState = EGameState::InGame;
        OnInGame.invoke();
        break;
    case EGameState::EndGame: {
        LevelProgressionEvaluation();
        const GameState* game = Instance();
        if (game != nullptr && game->postGameSuccess) {
            SetGameState(EGameState::PostGame);
        }
        currentGameState = EGameState::EndGame;
        OnGameEnd.invoke();
        break;
    }
    case EGameState::PostGame:
        currentGameState = EGameState::PostGame;
        OnPostGame.invoke();
        break;
    default:
        currentGameState = state;
        break;
    }
    if (s_StateObserver) {
        s_StateObserver(currentGameState);
    }
    OnGameStateChanged.invoke(currentGameState);
    return currentGameState;
}

void GameState::StartGame() {
    s_HasStart = true;
    OnGameStart.invoke();
}

float GameState::AddCoins(float amount, bool applyMultiplier) {
    if (applyMultiplier) {
        amount *= CoinsMultiplier();
    }
    coins += amount;
    KeyValueStore::instance().setFloat("coins", coins);
    if (amount > 0.0f) {
        coinsCollectedThisRound += amount;
    }
    return amount;
}

void GameState::AddToFlyingCoins(float amount) {
    flyingCoinsCollected += amount * CoinsMultiplier();
}

void GameState::ApplyFlyingCoinsMultiplier(float multiplier) {
    flyingCoinsCollected *= multiplier;
}

void GameState::ApplyFlyingCoins() {
    AddCoins(flyingCoinsCollected, false);
}

void GameState::BuyUpgrade(bool deductMoney) {
    // The upgrade to buy is the one the HUD's upgrade panels show; a scene without a HUD shows none.
    IRaceHud* hud = IRaceHud::Instance();
    if (hud == nullptr || userProgression == nullptr) {
        return;
    }
    userProgression->BuyUpgrade(hud->SelectedUpgrade(), deductMoney);
}

void GameState::LevelProgressionEvaluation() {
    const GameState* game = Instance();
    KeyValueStore& store = KeyValueStore::instance();
    if (game != nullptr && game->postGameSuccess) {
        level += 1;
        store.setInt("level", level);
    }
    // Flushed after a lost race too: coins earned during the race are in the store by now.
    store.save();
}

void GameState::LoadLevel() {
    OnBeforeLoading.invoke();
    LoadScene();
}

void GameState::LoadScene() {
    const ABTestManager* ab = ABTestManager::Instance();
    const bool variant = ab != nullptr && ab->ABNoStartScreen();
    engine().loadScene(variant ? ab->ABNoStartScreenSceneName : mainSceneName);
}

void GameState::OnDestroySpecific() {
    SingletonMB<GameState>::OnDestroySpecific();
    ClearLists();
}

float GameState::CoinsMultiplier() const {
    // The asset is a required reference; without one, coins count at face value.
    return userProgression != nullptr ? userProgression->GetUpgradeValue(UpgradeType::Coins, false) : 1.0f;
}

void GameState::ClearLists() {
    OnGameStateChanged.clear();
    OnPreGame.clear();
    OnInGame.clear();
    OnGameEnd.clear();
    OnPostGame.clear();
    OnBeforeLoading.clear();
    OnGameStart.clear();
}

void GameState::SetStateObserver(StateObserver observer) {
    s_StateObserver = std::move(observer);
}

void GameState::ResetProcessWideState() {
    currentGameState = EGameState::PreGame;
    ClearLists();
    level = 0;
    coins = 0.0f;
    s_HasStart = false;
}

} // namespace kr
