#pragma once

#include "carts/IPlayerNameSource.h"
#include "core/EGameState.h"
#include "core/IRaceHud.h"
#include "core/SingletonMB.h"
#include "core/UpgradeType.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/render/Texture.h"
#include "platform/scene/FrameTask.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TaskHandle.h"
#include "platform/ui/UiTemplate.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kr {

class CoinPickup;

class IUpgradeDisplay;
class SceneObject;
class TextInput;
class TextLabel;
class UiRect;
struct UiGroup;
struct UiImage;

// The race HUD: the pre-game, in-race and post-game screens switched by the game state, the
// countdown, the progress bar, place, coin and kill counters, the item display, the lane-switch
// arrows, the coins that fly into the counters, the results, the revive panel, the hints and the
// name field. The screens are authored (content/ui builds them and fills the references below);
// this class only switches, fills and animates them.
//
// References are to rects of the scene's canvas and to the widgets on them; they live as long as the
// scene, like this controller.
//
// It needs the player's kart from onBegin on: the scene creates it before the HUD (the roster's
// pre-game handler runs in GameState's onBegin), or the glide hook finds no kart to listen to.
class UserInterfaceController : public SingletonMB<UserInterfaceController>,
                                public IRaceHud,
                                public IPlayerNameSource {
public:
    static constexpr const char* kTypeName = "UserInterfaceController";
    using SingletonMB<UserInterfaceController>::Instance; // not the interface's: the same one, typed
    static constexpr float kFlyingCoinTransferDelaySeconds = 1.25f;
    static constexpr float kFlyingCoinCountdownSeconds = 0.8f;
    static constexpr float kReviveSeconds = 6.0f;

    // Screens.
    UiRect* preGame = nullptr;
    UiRect* inGame = nullptr;
    UiRect* postGame = nullptr;
    TextInput* nameInput = nullptr;
    UiRect* controlsTutorial = nullptr;
    UiRect* tutorialKillPanel = nullptr;
    // Countdown.
    UiRect* countdown = nullptr;
    int countdownDuration = 3;
    Curve countdownTransition;
    TextLabel* countdownText = nullptr;
    // Progress bar and place.
    UiGroup* trackProgress = nullptr;
    UiRect* trackProgressRect = nullptr; // the rect that carries `trackProgress`
    UiRect* progress = nullptr;          // carries the filled image; its parent spans the bar
    UiRect* playerIndicator = nullptr;   // first child: the marker's visual
    UiRect* leaderIndicator = nullptr;   // first child: the marker's visual
    TextLabel* playerPosition = nullptr;
    UiRect* playerPositionRect = nullptr;
    std::string playerPositionFormatting = "{0}<size=70> {1}</size>";
    std::vector<IUpgradeDisplay*> m_UpgradeInterfaceController;
    // Counters.
    UiRect* coins = nullptr;
    std::vector<TextLabel*> coinCount;
    std::vector<UiRect*> coinCountRects; // the rects of `coinCount`, same order (0 is the coins' target)
    bool coinPrefix = true;
    UiRect* kills = nullptr;
    std::vector<TextLabel*> killCount;
    float killStatsHeightOffset = 2.5f;
    Curve statsBopScale;
    float statsBopDuration = 0.3f;
    // Item display.
    UiRect* powerup = nullptr;
    UiImage* powerupIcon = nullptr;
    float powerupDisplayDuration = 1.5f;
    Curve powerupDisplayScale;
    // Popups and flying coins.
    UiRect* popupParent = nullptr;
    // Where a mission reward's coins burst: over the results too, where the race's popups are
    // hidden. Null: under popupParent.
    UiRect* coinBurstParent = nullptr;
    UiTemplate killCoinPopup;
    UiTemplate landingRewardPopup;
    UiTemplate coinPickupTemplate;
    UiTemplate coinBurstPickupTemplate;
    float coinPickupRate = 0.05f;
    UpgradeType selectedUpgrade = UpgradeType::Speed;
    // End of race.
    UiRect* rankingsParent = nullptr;
    std::vector<TextLabel*> finishText;
    TextLabel* postPlace = nullptr;
    UiRect* postPlaceRect = nullptr;
    std::vector<TextLabel*> postCoinCount;
    std::vector<TextLabel*> postCoinCountTotal;
    std::vector<TextLabel*> postKillCount;
    UiImage* levelProgress = nullptr;
    TextLabel* currentLevel = nullptr;
    TextLabel* nextLevel = nullptr;
    UiRect* postGameContinue = nullptr;   // holds the Continue button and its pulse
    Ref<Component> postGameContinuePulse; // the Continue button's pulse, enabled with the results
    std::vector<TextLabel*> postGameContinueText;
    // Told when the results have opened (what comes on with them: the mission card).
    CallbackList<> OnResultsShown;
    // Lane switch.
    UiRect* laneSwitch = nullptr;
    UiImage* laneTurnLeft = nullptr;
    UiImage* laneTurnRight = nullptr;
    float laneInactiveAlpha = 0.35f;
    // Revive.
    UiRect* revive = nullptr;
    UiImage* reviveBar = nullptr;
    // Gliding hint.
    float tutorialGlidingTimeScale = 0.1f;
    UiRect* tutorialGlidingPanel = nullptr;
    // Flying coins of the finish glide.
    UiRect* flyingCoinPanel = nullptr;
    UiRect* flyingCoin = nullptr;
    std::vector<TextLabel*> flyingCoins;
    UiRect* flyingCoinMultiplierTarget = nullptr;
    UiRect* ABflyingCoinMultiplierTarget = nullptr;
    std::vector<TextLabel*> standingsNames;

    // Component hooks.
    void onCreate() override;
    void onBegin() override;
    void onFrame() override;
    void onAfterFrame() override;

    // In-race operations.
    void OnLeadChanged(bool isPlayer) override;
    void FadeTrackProgress(bool fadeIn);
    void PowerupPickup(TexturePtr icon) override;
    void OnOpponentKill(Vec3 screenPosition, float coinReward) override;
    void LandingReward(float coinCount, float multiplier, bool _Perfect) override;
    void UpdateCoinCount() override;
    void UpdateKillCount();
    void CoinPickup(float amount, Vec2 screenPosition) override;
    void FlyingCoinPickup(float amount, Vec2 screenPosition) override;
    void UpdateFlyingCoinMultiplier(bool bop);
    void ApplyFlyingCoinMultiplier();
    void CoinBurst(float amount, Vec2 screenPosition, std::function<void()> OnComplete) override;
    void UpdateUpgradeDisplay(UpgradeType upgradeType, const std::vector<Color>& colors) override;
    UpgradeType SelectedUpgrade() const override { return selectedUpgrade; }
    void ToggleLaneSwitchActive(bool active) override;
    void SetLaneTurn(bool left) override;

    // End of race and revive.
    void PostGameEvaluation(bool sucess, int playerPosition);
    void UpdateStandings();
    void OnContinueButtonClicked();
    void ReviveCountdown();
    void OnPlayerRevived();

    // Hints and name entry.
    void ToggleTutorial(bool active);
    void CheckKillTutorial() override;
    void ToggleKillTutorial(bool active);
    void TutorialGliding();
    void OnPlayerNameChanged(const std::string& name);
    void OnStartButtonClicked();

    // The player's driver tag follows the name field.
    CallbackList<const std::string&>* PlayerNameEdits() override;

    bool powerupDisplayRunning() const { return activePowerupTask.running(); }

protected:
    void OnDestroySpecific() override;

private:
    int shownPlayerIndex_ = -1; // the place playerPosition shows
    FrameTask DoPreRoundCountdown();
    FrameTask DoPowerupPickup();
    FrameTask StatsBop(UiRect* targetRect);
    FrameTask LerpFlyingCoinCount(float current, float target);
    FrameTask DoReviveCountdown();
    FrameTask DoTutorialGliding();

    void OnGameStateChanged(EGameState state);
    void OnGameStart();
    void OnFinishGlideStart();
    void UpdateProgress();
    void PlaceKillCounter();
    // Spawns `amount` (rounded up) coins one after the other from the point into `target`; each
    // arrival bops `bopTarget`.
    void SpawnCoinFlights(float amount, Vec2 screenPosition, UiRect* target, UiRect* bopTarget);
    // One coin of `recipe` at the screen point under popupParent, flying into `target` (its own rect
    // when null). Returns the coin's flight time, 0 when nothing was spawned.
    float SpawnCoin(const UiTemplate& recipe, Vec2 screenPosition, UiRect* target, UiRect* parent = nullptr);
    // A popup of `recipe` at the screen point, its first text set to `text`; null when nothing was made.
    SceneObject* SpawnPopup(const UiTemplate& recipe, Vec2 screenPosition, const std::string& text);
    // Sets the time scale and the physics step together, so physics keeps its steps per real second.
    void SetSlowMotion(float timeScale);
    void EndSlowMotion(float timeScale);

    TaskHandle activePowerupTask;
    // The item panel's own scale, taken before its first display: every display grows from it and
    // returns to it, so one restarted while the last was shrinking away does not stay that small.
    std::optional<Vec2> powerupRestScale_;
    bool slowMotion_ = false; // a hint of this race holds the game slowed

    // Coins that landed, switched off, for the next coin of the same recipe under the same parent:
    // a race flies hundreds, and building each one made a dozen allocations.
    struct LandedCoin {
        Ref<kr::CoinPickup> coin;
        Ref<UiRect> rect;
        const UiTemplate* recipe = nullptr;
        const UiRect* under = nullptr;
        Vec2 restScale;
    };
    std::vector<LandedCoin> landedCoins_;
    kr::CoinPickup* reuseCoin(const UiTemplate& recipe, const UiRect& under);
};

} // namespace kr
