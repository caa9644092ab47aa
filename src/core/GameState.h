#pragma once

#include "core/EGameState.h"
#include "core/IUserProgression.h"
#include "core/SingletonMB.h"
#include "platform/core/CallbackList.h"

#include <functional>
#include <memory>
#include <string>

namespace kr {

// The spine of a race: the state machine and its notifications, the persistent counters, the
// settings switches, the coin tallies of the race, and the reload of the race scene.
//
// One race is one scene load. The object and its per-race fields are made anew with each scene; the
// static fields belong to the process and outlive every load. The seven static lists are emptied
// when the GameState goes with its scene, so every race's objects subscribe afresh.
class GameState : public SingletonMB<GameState> {
public:
    static constexpr const char* kTypeName = "GameState";

    // Authored.
    std::string mainSceneName = "Main_Small";
    std::shared_ptr<IUserProgression> userProgression; // source of the Coins multiplier
    bool postGameSuccess = false;                      // the player's kart finished the landing
    int preGameDelay = 0;                              // seconds between the start and the release
    CallbackList<> OnCartUpgradePurchased;
    bool hapticsEnabled = true;
    bool soundEnabled = true;
    int opponentKillCoinAmount = 0;
    float coinsCollectedThisRound = 0.0f; // positive gains only
    float flyingCoinsCollected = 0.0f;    // air coins of the finish, before the landing multiplier

    inline static EGameState currentGameState = EGameState::PreGame;
    inline static CallbackList<EGameState> OnGameStateChanged;
    inline static CallbackList<> OnPreGame;
    inline static CallbackList<> OnInGame;
    inline static CallbackList<> OnGameEnd;
    inline static CallbackList<> OnPostGame;
    inline static CallbackList<> OnBeforeLoading;
    inline static CallbackList<> OnGameStart;
    inline static int level = 0;      // races won so far (the stage counter)
    inline static float coins = 0.0f; // coin balance
    inline static bool s_HasStart = false;

    void onBegin() override;

    // Performs a transition and returns the state then current. A won race nests PostGame inside
    // EndGame; a subscriber that calls this runs a nested transition before the outer one continues.
    static EGameState SetGameState(EGameState state);
    void StartGame();
    // Returns the amount actually added (after the Coins multiplier).
    float AddCoins(float amount, bool applyMultiplier);
    void AddToFlyingCoins(float amount);
    void ApplyFlyingCoinsMultiplier(float multiplier);
    void ApplyFlyingCoins();
    void BuyUpgrade(bool deductMoney);
    static void LevelProgressionEvaluation();
    void LoadLevel();

    // Process-wide observer of every transition, told before OnGameStateChanged. Unlike the lists it
    // survives scene loads; the app uses it to print the states. An empty function removes it.
    using StateObserver = std::function<void(EGameState)>;
    static void SetStateObserver(StateObserver observer);

    // A new process starts with these values (before the store is read); tests call this to begin a
    // case as a fresh launch.
    static void ResetProcessWideState();

protected:
    void OnDestroySpecific() override;

private:
    void LoadScene();
    float CoinsMultiplier() const;
    static void ClearLists();

    inline static StateObserver s_StateObserver;
};

} // namespace kr
