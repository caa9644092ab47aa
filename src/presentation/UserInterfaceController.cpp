/*
 * Drives the race HUD: it shows and hides panels by game state and runs the markers, counters,
 * coins, popups, hints and results. Events are hooked up in onCreate and onBegin, after which
 * onFrame moves the progress markers and onAfterFrame places the kill counter. Longer effects run
 * as frame tasks, delayed calls or tweens, which read the game and roster again when they need
 * them. Hints slow the game through SetSlowMotion and EndSlowMotion, which keep time scale,
 * physics step and slowMotion_ in step with each other.
 */
#include "presentation/UserInterfaceController.h"

#include "carts/ActorTag.h"
#include "carts/Cart.h"
#include "carts/PlayerCartController.h"
#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "core/Helpers.h"
#include "core/ISoundPlayer.h"
#include "core/LevelController.h"
#include "landing/LandingMultiplierPopup.h"
#include "platform/audio/AudioService.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/NumberFormat.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiCanvasHost.h"
#include "platform/ui/UiRect.h"
#include "presentation/CameraController.h"
#include "presentation/CoinPickup.h"
#include "presentation/IUpgradeDisplay.h"
#include "presentation/UIPopup.h"
#include "race/CartManager.h"

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

constexpr const char* kTutorialKillKey = "tutorialKill";
constexpr const char* kTutorialGliderKey = "tutorialGlider";
constexpr float kNormalPhysicsStep = 1.0f / 60.0f;

// "{0}" and "{1}" of a format string replaced by the two values, the rest kept as it is.
std::string formatTwo(const std::string& format, const std::string& first, const std::string& second) {
    // The format is scanned once and inserted text is not scanned again, so a value that contains
    // "{1}" stays as it is. "{0}{1}" with "3" and "RD" gives "3RD". Near the end, compare sees
    // fewer than three characters and simply does not match.
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 3, "{0}") == 0) {
            out += first;
            i += 2;
        } else if (format.compare(i, 3, "{1}") == 0) {
            out += second;
            i += 2;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Takes the rank counted from 0, while the number printed beside the suffix is that rank plus one.
const char* placeSuffix(int index) {
    switch (index) {
    case 0:
        return "ST";
    case 1:
        return "ND";
    case 2:
        return "RD";
    default:
        return "TH";
    }
}

void setActive(UiRect* rect, bool active) {
    if (rect != nullptr) {
        rect->active = active;
    }
}

void setTexts(const std::vector<TextLabel*>& labels, const std::string& text) {
    for (TextLabel* label : labels) {
        if (label != nullptr) {
            label->text = text;
        }
    }
}

// The first text of a piece of UI, depth first.
TextLabel* firstLabel(UiRect& rect) {
    // A rect's own label wins over those of its children, and children are searched in order, so a
    // template's layout decides which text gets filled.
    if (TextLabel* own = rect.findLabel()) {
        return own;
    }
    for (const auto& child : rect.children()) {
        if (TextLabel* found = firstLabel(*child)) {
            return found;
        }
    }
    return nullptr;
}

// The width of a rect in canvas units, laid out in its parents up to the canvas.
float layoutWidth(const UiRect& rect, float canvasWidth) {
    if (rect.parent() == nullptr) {
        return canvasWidth;
    }
    // The anchors give a share of the parent's width and sizeDelta adds a fixed part. Anchors 0.1
    // and 0.9 under a canvas 1000 wide with a sizeDelta of -20 give 0.8 * 1000 - 20 = 780.
    return (rect.anchorMax.x - rect.anchorMin.x) * layoutWidth(*rect.parent(), canvasWidth) +
           rect.sizeDelta.x;
}

float clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Without a test manager this switch and the two below read false, so the HUD takes its default
// path.
bool noStartScreen() {
    const ABTestManager* ab = ABTestManager::Instance();
    return ab != nullptr && ab->ABNoStartScreen();
}

bool newEndLevel() {
    const ABTestManager* ab = ABTestManager::Instance();
    return ab != nullptr && ab->NewEndLevel();
}

bool kartGrowth() {
    const ABTestManager* ab = ABTestManager::Instance();
    return ab != nullptr && ab->KartGrowth();
}

void setMasterVolume(float volume) {
    if (Engine* engine = Engine::current()) {
        AudioService::of(*engine).setMasterVolume(volume);
    }
}

// Where the player's kart is in the ranked list, or -1 once it is out of the race.
int playerIndex(const CartManager& roster) {
    const PlayerCartController* player = roster.playerCart.get();
    const Cart* own = player != nullptr ? player->cart.get() : nullptr;
    // The null test sits in the loop condition so that a missing player kart gives -1 instead of
    // matching an entry in the list that is null as well.
    for (size_t i = 0; own != nullptr && i < roster.activeCarts.size(); ++i) {
        if (roster.activeCarts[i].get() == own) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string actorNameOf(const Cart* cart) {
    if (cart == nullptr) {
        return {};
    }
    SceneObject* tagObject = cart->actorTag.get();
    // A kart without a tag gives an empty name, which leaves its row in the standings blank.
    const ActorTag* tag = tagObject != nullptr ? tagObject->getComponent<ActorTag>() : nullptr;
    return tag != nullptr ? tag->actorName : std::string();
}

} // namespace

void UserInterfaceController::onCreate() {
    // The lists are process-wide and emptied with their owners' scene, so nothing is removed here.
    Ref<UserInterfaceController> self(this);
    // The handlers capture a Ref, because the lists can outlast this object; once the HUD is gone,
    // get() returns null and the call does nothing.
    GameState::OnGameStateChanged.add([self](EGameState state) {
        if (UserInterfaceController* hud = self.get()) {
            hud->OnGameStateChanged(state);
        }
    });
    GameState::OnGameStart.add([self] {
        if (UserInterfaceController* hud = self.get()) {
            hud->OnGameStart();
        }
    });
    // This event refreshes and bops the counter only. The reward popup comes from the member
    // OnOpponentKill, which needs a screen point and an amount.
    CartManager::OnOpponentKill.add([self] {
        if (UserInterfaceController* hud = self.get()) {
            hud->UpdateKillCount();
            hud->startTask(hud->StatsBop(hud->kills));
        }
    });
}

void UserInterfaceController::onBegin() {
    UpdateKillCount();
    UpdateCoinCount();

    if (nameInput != nullptr) {
        KeyValueStore& store = KeyValueStore::instance();
        if (store.hasKey(ActorTag::kPlayerNameKey)) {
            // The stored name goes in before the handler is added, so restoring it cannot trigger
            // a save.
            nameInput->setValue(store.getString(ActorTag::kPlayerNameKey));
        }
        Ref<UserInterfaceController> self(this);
        nameInput->onValueChanged.add([self](const std::string& name) {
            if (UserInterfaceController* hud = self.get()) {
                hud->OnPlayerNameChanged(name);
            }
        });
    }

    const GameState* game = GameState::Instance();
    // One second for each count and one more for "Go!": a preGameDelay of 2 gives three steps,
    // "2", "1" and "Go!".
    countdownDuration = (game != nullptr ? game->preGameDelay : 0) + 1;

    const CartManager* roster = CartManager::Instance();
    // The roster must already hold the player here, since the glide start is hooked up at no later
    // point.
    if (PlayerCartController* player = roster != nullptr ? roster->playerCart.get() : nullptr) {
        Ref<UserInterfaceController> self(this);
        player->OnFinishGlideStart.add([self](float) {
            if (UserInterfaceController* hud = self.get()) {
                hud->OnFinishGlideStart();
            }
        });
    }

    // A sound switch that is already off takes effect here, without waiting for a toggle in the
    // settings.
    setMasterVolume(game == nullptr || game->soundEnabled ? 1.0f : 0.0f);

    // With the no-start-screen test on, the lane switch keeps its authored state.
    if (!noStartScreen()) {
        setActive(laneSwitch, false);
    }
}

void UserInterfaceController::onFrame() {
    // The developer key B (clear the store) is the app's: it works on every screen, HUD or not.
    if (GameState::currentGameState == EGameState::InGame) {
        UpdateProgress();
    }
}

void UserInterfaceController::onAfterFrame() {
    // Unlike the progress markers, the counter follows the kart in every game state.
    PlaceKillCounter();
}

void UserInterfaceController::UpdateProgress() {
    const CartManager* roster = CartManager::Instance();
    const PlayerCartController* player = roster != nullptr ? roster->playerCart.get() : nullptr;
    if (roster == nullptr || player == nullptr || progress == nullptr) {
        return;
    }
    const float p = clamp01(player->trackProgress);
    if (UiImage* fill = progress->findImage()) {
        fill->fillAmount = p;
    }

    const float canvasWidth = progress->canvas().size().x;
    const float x0 = progress->anchoredPosition.x;
    // The markers travel over the width of the bar's parent, with x0 - w / 2 as the left end. For
    // x0 = 0, w = 400 and p = 0.25 the player's marker lands at -200 + 100 = -100.
    const float w = progress->parent() != nullptr ? layoutWidth(*progress->parent(), canvasWidth) : 0.0f;
    if (playerIndicator != nullptr) {
        playerIndicator->anchoredPosition.x = x0 - w / 2.0f + p * w;
    }

    const int index = playerIndex(*roster);
    // The list is ranked, so its front is the leader. A leader without a controller leaves the
    // marker where it was.
    if (!roster->activeCarts.empty() && leaderIndicator != nullptr) {
        const Cart* leader = roster->activeCarts.front().get();
        const CartController* leaderController = leader != nullptr ? leader->cartController() : nullptr;
        if (leaderController != nullptr) {
            const float q = clamp01(leaderController->trackProgress);
            leaderIndicator->anchoredPosition.x = x0 - w / 2.0f + q * w;
        }
    }

    // Written when the place changes: a new string every frame would allocate in every frame.
    if (playerPosition != nullptr && (index != shownPlayerIndex_ || playerPosition->text.empty())) {
        // Index 2 becomes "3" and "RD". The test for empty text above forces the first write even
        // when the remembered index already matches.
        playerPosition->text =
            formatTwo(playerPositionFormatting, std::to_string(index + 1), placeSuffix(index));
        shownPlayerIndex_ = index;
    }
}

void UserInterfaceController::PlaceKillCounter() {
    const CartManager* roster = CartManager::Instance();
    const PlayerCartController* player = roster != nullptr ? roster->playerCart.get() : nullptr;
    const Cart* cart = player != nullptr ? player->cart.get() : nullptr;
    SceneObject* visuals = cart != nullptr ? cart->cartVisuals.get() : nullptr;
    const Camera* camera = CameraController::camera.get();
    // If one of these is missing, the counter keeps its last place and size.
    if (visuals == nullptr || camera == nullptr || kills == nullptr) {
        return;
    }
    const SceneNode& root = visuals->node();
    float height = killStatsHeightOffset;
    if (kartGrowth()) {
        // A grown kart would hide the counter; it rises with the kart.
        height += (root.localScale().y - 1.0f) * 0.5f;
    }
    const Vec3 world = root.position() + Vec3::up() * height;
    const Vec3 screen = camera->worldToScreenPoint(world);
    kills->setScreenPosition(Vec2(screen.x, screen.y));
    const float distance = (camera->node().position() - root.position()).length();
    // The counter shrinks with distance like an object in the world: at 6.75 units its scale is 1,
    // at 13.5 it is 0.5. A distance of 0 uses 1 to avoid the division.
    const float scale = distance > 0.0f ? 6.75f / distance : 1.0f;
    kills->localScale = Vec2(scale, scale);
}

void UserInterfaceController::OnGameStateChanged(EGameState state) {
    switch (state) {
    case EGameState::PreGame:
        setActive(preGame, true);
        setActive(postGame, false);
        setActive(inGame, true);
        // The countdown and item panels start hidden and are switched on later by their own tasks.
        setActive(countdown, false);
        setActive(powerup, false);
        setActive(controlsTutorial, false);
        setActive(playerPositionRect, false);
        FadeTrackProgress(false);
        break;
    case EGameState::InGame:
        setActive(preGame, false);
        setActive(playerPositionRect, true);
        setActive(postGame, false);
        setActive(inGame, true);
        FadeTrackProgress(true);
        break;
    case EGameState::EndGame: {
        const GameState* game = GameState::Instance();
        // This reading only chooses the delay, 3 seconds after a success and 1 otherwise. The
        // callback reads the result again, so the screen shows what holds at that moment.
        const bool success = game != nullptr && game->postGameSuccess;
        helpers::SuperInvoke(
            *this,
            [this] {
                const GameState* live = GameState::Instance();
                const CartManager* roster = CartManager::Instance();
                const int position = roster != nullptr ? playerIndex(*roster) : -1;
                // The texts are filled before the panel appears, and OnResultsShown comes last so
                // that its listeners find the results on screen.
                PostGameEvaluation(live != nullptr && live->postGameSuccess, position);
                setActive(postGame, true);
                setActive(inGame, false);
                OnResultsShown.invoke();
            },
            success ? 3.0f : 1.0f);
        break;
    }
    case EGameState::PostGame:
        // The results come from the delayed call made at EndGame, so nothing changes here.
        break;
    }
}

void UserInterfaceController::OnGameStart() {
    startTask(DoPreRoundCountdown());
    ToggleTutorial(true);
    const GameState* game = GameState::Instance();
    const float delay = game != nullptr ? static_cast<float>(game->preGameDelay) : 0.0f;
    // The controls hint leaves after preGameDelay, while the countdown runs one second longer;
    // with a delay of 2 the hint goes about when "Go!" comes up.
    helpers::SuperInvoke(
        *this, [this] { ToggleTutorial(false); }, delay);
}

void UserInterfaceController::OnFinishGlideStart() {
    // A missing key reads as 0, so the hint shows until -1 has been stored.
    if (KeyValueStore::instance().getInt(kTutorialGliderKey, 0) != -1) {
        TutorialGliding();
    }
    setActive(flyingCoinPanel, true);
}

FrameTask UserInterfaceController::DoPreRoundCountdown() {
    if (countdownText == nullptr) {
        co_return;
    }
    // Every frame scales this saved size, not the current one, so the curve's factors do not
    // multiply up.
    const float startSize = countdownText->fontSize;
    setActive(countdown, true);
    for (int i = 0; i < countdownDuration; ++i) {
        countdownText->text = i == 0 ? "2" : i == 1 ? "1" : "Go!";
        // Each step takes its own start time, so a long frame delays the following steps instead
        // of cutting them short.
        const double start = time().gameSeconds();
        for (double elapsed = 0.0; elapsed < 1.0; elapsed = time().gameSeconds() - start) {
            countdownText->fontSize = startSize * countdownTransition(static_cast<float>(elapsed));
            co_await nextFrame();
        }
    }
    setActive(countdown, false);
}

void UserInterfaceController::OnLeadChanged(bool isPlayer) {
    if (leaderIndicator == nullptr || playerIndicator == nullptr || leaderIndicator->children().empty() ||
        playerIndicator->children().empty()) {
        return;
    }
    // The children are adjusted rather than the indicators themselves, because UpdateProgress
    // keeps rewriting the indicators' x.
    UiRect& leader = *leaderIndicator->children().front();
    const UiRect& own = *playerIndicator->children().front();
    // While the player leads, the leader marker sits higher and smaller above the player's own.
    leader.anchoredPosition = Vec2(own.anchoredPosition.x, isPlayer ? 95.0f : 60.7f);
    const float scale = isPlayer ? 0.65f : 1.0f;
    leader.localScale = Vec2(scale, scale);
}

void UserInterfaceController::FadeTrackProgress(bool fadeIn) {
    if (trackProgress == nullptr) {
        return;
    }
    TweenManager& tweens = TweenManager::of(engine());
    UiGroup* group = trackProgress;
    // A fade still running is completed first, so that two tweens do not write the same alpha.
    // This matters when the state changes within the one-second fade.
    tweens.completeAll(group);
    tweens
        .fade([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, fadeIn ? 1.0f : 0.0f,
              1.0f)
        .setTarget(group)
        .setLink(*this);
}

void UserInterfaceController::PowerupPickup(TexturePtr icon) {
    if (powerupIcon != nullptr) {
        powerupIcon->texture = std::move(icon);
    }
    // A new item restarts the display from the panel's own scale, whatever the stopped one reached.
    activePowerupTask.stop();
    // The handle is kept so that the next pickup can stop this run before it starts its own.
    activePowerupTask = startTask(DoPowerupPickup());
}

FrameTask UserInterfaceController::DoPowerupPickup() {
    if (powerup == nullptr) {
        co_return;
    }
    setActive(powerup, true);
    if (!powerupRestScale_) {
        // Read on the first run only. When a pickup interrupts a running display, the panel's
        // scale is somewhere along the curve, and reading it then would make that the new base.
        powerupRestScale_ = powerup->localScale;
    }
    const Vec2 base = *powerupRestScale_;
    const double start = time().gameSeconds();
    for (double elapsed = 0.0; elapsed < powerupDisplayDuration; elapsed = time().gameSeconds() - start) {
        const float factor = powerupDisplayScale(static_cast<float>(elapsed / powerupDisplayDuration));
        powerup->localScale = base * factor;
        co_await nextFrame();
    }
    powerup->localScale = base;
    setActive(powerup, false);
    // The display has run to its end, so the field lets go of the finished task.
    activePowerupTask = {};
}

void UserInterfaceController::UpdateCoinCount() {
    // The prefix is part of the text, so labels fed from here should not author a "$" of their
    // own.
    setTexts(coinCount, (coinPrefix ? "$" : "") + NumberFormat::f0(GameState::coins));
}

void UserInterfaceController::UpdateKillCount() {
    const CartManager* roster = CartManager::Instance();
    setTexts(killCount, "x" + std::to_string(roster != nullptr ? roster->playerKills : 0));
}

void UserInterfaceController::UpdateFlyingCoinMultiplier(bool bop) {
    const GameState* game = GameState::Instance();
    setTexts(flyingCoins, "+" + NumberFormat::f0(game != nullptr ? game->flyingCoinsCollected : 0.0f));
    // Callers that launch coins pass false, since each coin starts a bop when it arrives.
    if (bop) {
        startTask(StatsBop(flyingCoinPanel));
    }
}

FrameTask UserInterfaceController::StatsBop(UiRect* targetRect) {
    if (targetRect == nullptr) {
        co_return;
    }
    // Always about unit scale: overlapping bops of one counter must not compound.
    const double start = time().gameSeconds();
    for (double elapsed = 0.0; elapsed < statsBopDuration; elapsed = time().gameSeconds() - start) {
        const float factor = statsBopScale(static_cast<float>(elapsed / statsBopDuration));
        targetRect->localScale = Vec2(factor, factor);
        co_await nextFrame();
    }
    // Ends on exactly 1, whatever the curve's last sample was.
    targetRect->localScale = Vec2(1.0f, 1.0f);
}

// Relaunches a landed coin of the same recipe and parent when there is one, otherwise builds a new
// one, and returns the flight time so that callers can time what happens on arrival. It returns 0
// when no coin was launched, and the callers' arrival effects then follow without a delay. The
// recipe must outlive the coin, because its address is kept for later matching.
float UserInterfaceController::SpawnCoin(const UiTemplate& recipe, Vec2 screenPosition, UiRect* target,
                                         UiRect* parent) {
    UiRect* under = parent != nullptr ? parent : popupParent;
    if (!recipe || under == nullptr) {
        return 0.0f;
    }
    if (kr::CoinPickup* coin = reuseCoin(recipe, *under)) {
        coin->rect->setScreenPosition(screenPosition);
        coin->rect->setAsFirstSibling();
        // Position and target belong to the new flight, so they are set before Relaunch. A null
        // target makes the coin its own target.
        coin->target = target != nullptr ? target : coin->rect;
        coin->Relaunch();
        return coin->duration;
    }
    UiRect* rect = nullptr;
    // The lambda fills in rect while the object is being built, which is why rect can be used
    // right after this call.
    SceneObject& owner = scene().build(recipe.name.empty() ? "Coin" : recipe.name,
                                       [&](SceneObject& root) { rect = &recipe.build(*under, root); });
    rect->setScreenPosition(screenPosition);
    // Behind the popups: a coin never covers the reward it comes from.
    rect->setAsFirstSibling();
    kr::CoinPickup* coin = owner.getComponent<kr::CoinPickup>();
    if (coin == nullptr) {
        return 0.0f;
    }
    coin->rect = rect;
    coin->target = target != nullptr ? target : rect;
    if (landedCoins_.capacity() == 0) {
        // Reserved once, so the first 32 entries are stored without a reallocation in the middle
        // of a race.
        landedCoins_.reserve(32);
    }
    // Taken before the flight can change it; reuseCoin puts this scale back.
    const Vec2 restScale = rect->localScale;
    Ref<UserInterfaceController> self(this);
    // Runs when the coin lands. True means the HUD has recorded it for reuse, false that no HUD is
    // left to keep it. The callback stays on the coin, so a relaunched one comes back into the
    // list the same way.
    coin->landed = [self, &recipe, under, restScale](kr::CoinPickup& landed) {
        UserInterfaceController* live = self.get();
        if (live == nullptr) {
            return false;
        }
        live->landedCoins_.push_back(
            {Ref<kr::CoinPickup>(&landed), Ref<UiRect>(landed.rect), &recipe, under, restScale});
        return true;
    };
    return coin->duration;
}

kr::CoinPickup* UserInterfaceController::reuseCoin(const UiTemplate& recipe, const UiRect& under) {
    // Walking from the back lets an entry be erased without shifting the ones still to visit, and
    // i-- > 0 stops an unsigned index before it wraps. A coin matches only if recipe and parent
    // are the very same objects, compared by address.
    for (size_t i = landedCoins_.size(); i-- > 0;) {
        LandedCoin& landed = landedCoins_[i];
        kr::CoinPickup* coin = landed.coin.get();
        UiRect* rect = landed.rect.get();
        if (coin == nullptr || rect == nullptr || landed.recipe != &recipe || landed.under != &under) {
            // Entries whose coin or rect is gone are dropped on the way; live ones of another
            // recipe or parent stay for a later call.
            if (coin == nullptr || rect == nullptr) {
                landedCoins_.erase(landedCoins_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            continue;
        }
        rect->localScale = landed.restScale;
        rect->active = true;
        coin->object().setActive(true);
        // The record goes as the coin leaves, so one coin cannot be handed out twice.
        landedCoins_.erase(landedCoins_.begin() + static_cast<std::ptrdiff_t>(i));
        return coin;
    }
    return nullptr;
}

void UserInterfaceController::SpawnCoinFlights(float amount, Vec2 screenPosition, UiRect* target,
                                               UiRect* bopTarget) {
    // One coin for each started unit: 2.3 gives 3 coins, while zero or less gives none.
    const int count = amount > 0.0f ? static_cast<int>(std::ceil(amount)) : 0;
    for (int k = 0; k < count; ++k) {
        // The launches are coinPickupRate apart: at 0.1 the third coin, k = 2, leaves after 0.2
        // seconds.
        helpers::SuperInvoke(
            *this,
            [this, screenPosition, target, bopTarget] {
                // The flight time is known only once the coin is launched, so the bop is scheduled
                // from inside this callback.
                const float duration = SpawnCoin(coinPickupTemplate, screenPosition, target);
                helpers::SuperInvoke(
                    *this, [this, bopTarget] { startTask(StatsBop(bopTarget)); }, duration);
            },
            static_cast<float>(k) * coinPickupRate);
    }
}

void UserInterfaceController::CoinPickup(float amount, Vec2 screenPosition) {
    // The text shows the new balance at once; the flights that follow are only a picture of it.
    UpdateCoinCount();
    UiRect* target = coinCountRects.empty() ? nullptr : coinCountRects.front();
    SpawnCoinFlights(amount, screenPosition, target, coins);
}

void UserInterfaceController::FlyingCoinPickup(float amount, Vec2 screenPosition) {
    UpdateFlyingCoinMultiplier(false);
    // The panel is both where the coins fly to and what bops when they arrive.
    SpawnCoinFlights(amount, screenPosition, flyingCoinPanel, flyingCoinPanel);
}

void UserInterfaceController::CoinBurst(float amount, Vec2 screenPosition, std::function<void()> OnComplete) {
    // Nothing to burst also means that OnComplete is not called.
    if (amount <= 0.0f) {
        return;
    }
    TweenManager& tweens = TweenManager::of(engine());
    const int count = static_cast<int>(std::ceil(amount));
    for (int k = 0; k < count; ++k) {
        // Its own rect as the target: the coin spreads out around the point and vanishes there.
        const float duration = SpawnCoin(coinBurstPickupTemplate, screenPosition, nullptr, coinBurstParent);
        // Scheduled for each coin, so a burst of 5 calls OnComplete five times, and the callback
        // has to allow for that.
        if (OnComplete) {
            // Real time: the mission reward completes even while a hint holds the game slowed.
            tweens.delayedCall(duration, OnComplete, true).setLink(*this);
        }
        helpers::SuperInvoke(
            *this,
            [this] {
                startTask(StatsBop(coins));
                // The balance is written as each coin arrives, unlike in CoinPickup, where the
                // text changes before the launch.
                UpdateCoinCount();
            },
            duration);
    }
}

SceneObject* UserInterfaceController::SpawnPopup(const UiTemplate& recipe, Vec2 screenPosition,
                                                 const std::string& text) {
    if (!recipe || popupParent == nullptr) {
        return nullptr;
    }
    UiRect* rect = nullptr;
    SceneObject& owner = scene().build(recipe.name.empty() ? "Popup" : recipe.name,
                                       [&](SceneObject& root) { rect = &recipe.build(*popupParent, root); });
    if (TextLabel* label = firstLabel(*rect)) {
        label->text = text;
    }
    // UIPopup uses both fields in its onBegin, so they must be set before it begins. A rect given
    // here also spares it the lookup by name.
    if (UIPopup* popup = owner.getComponent<UIPopup>()) {
        popup->rect = rect;
        popup->screenPosition = screenPosition;
    }
    return &owner;
}

void UserInterfaceController::LandingReward(float /*coinCount*/, float multiplier, bool _Perfect) {
    UpdateFlyingCoinMultiplier(true);
    const bool variant = newEndLevel();
    // The end-level test has an anchor of its own. With no anchor the popup is placed at the zero
    // point.
    const UiRect* target = variant ? ABflyingCoinMultiplierTarget : flyingCoinMultiplierTarget;
    const Vec2 at = target != nullptr ? target->screenPosition() : Vec2();
    SceneObject* popup = SpawnPopup(landingRewardPopup, at, "x" + NumberFormat::shortest(multiplier));
    if (variant && popup != nullptr) {
        if (LandingMultiplierPopup* praise = popup->getComponent<LandingMultiplierPopup>()) {
            praise->Init(multiplier, _Perfect,
                         _Perfect ? LandingMultiplierPopup::kPerfectFontSize
                                  : LandingMultiplierPopup::kFontSize);
        }
    }
    // The popup shows the multiplier now; the move of the flying coins into the balance follows
    // after a delay.
    ApplyFlyingCoinMultiplier();
}

void UserInterfaceController::ApplyFlyingCoinMultiplier() {
    helpers::SuperInvoke(
        *this,
        [this] {
            // Read when the delay is over, not when the landing happened, so the amount is the one
            // the game holds by then.
            const GameState* game = GameState::Instance();
            if (game != nullptr && game->flyingCoinsCollected > 0.0f) {
                // The 8 is a number of coin pictures, not the sum collected. Eight sounds go with
                // them, 0.1 seconds apart, the last at 0.7.
                CoinPickup(8.0f, flyingCoin != nullptr ? flyingCoin->screenPosition() : Vec2());
                for (int i = 0; i < 8; ++i) {
                    PlaySound("Coin", static_cast<float>(i) * 0.1f);
                }
            }
            const float collected = game != nullptr ? game->flyingCoinsCollected : 0.0f;
            startTask(LerpFlyingCoinCount(collected, 0.0f));
        },
        kFlyingCoinTransferDelaySeconds);
}

FrameTask UserInterfaceController::LerpFlyingCoinCount(float /*current*/, float /*target*/) {
    // The arguments are ignored: the count runs down from what the game holds at each frame.
    const double start = time().gameSeconds();
    for (double elapsed = 0.0; elapsed < kFlyingCoinCountdownSeconds;
         elapsed = time().gameSeconds() - start) {
        const GameState* game = GameState::Instance();
        const float collected = game != nullptr ? game->flyingCoinsCollected : 0.0f;
        const float t = clamp01(static_cast<float>(elapsed / kFlyingCoinCountdownSeconds));
        // With 40 held and a quarter of the time gone this shows "+30". If the game clears its
        // count during the run, the text drops to "+0" at once.
        setTexts(flyingCoins, "+" + NumberFormat::f0(collected + (0.0f - collected) * t));
        co_await nextFrame();
    }
    // The loop leaves before t reaches 1, so the final zero has to be written here.
    setTexts(flyingCoins, "+" + NumberFormat::f0(0.0f));
}

void UserInterfaceController::OnOpponentKill(Vec3 screenPosition, float coinReward) {
    const UiCanvasHost* host = UiCanvasHost::inScene(scene());
    // The size comes from the popup parent's canvas, then from the scene's own canvas, and only
    // without either from the fixed 540 by 960.
    const Vec2 window = popupParent != nullptr ? popupParent->canvas().windowSize()
                        : host != nullptr      ? host->canvas().windowSize()
                                               : Vec2(540.0f, 960.0f);
    // Whole pixels, so the margins are rounded down: a width of 545 gives a margin of 54 and keeps
    // x between 54 and 491.
    const int width = static_cast<int>(window.x);
    const int height = static_cast<int>(window.y);
    // Kept a tenth of the screen in from every edge, so the popup is never cut off.
    const Vec2 point(
        std::clamp(screenPosition.x, static_cast<float>(width / 10), static_cast<float>(width - width / 10)),
        std::clamp(screenPosition.y, static_cast<float>(height / 10),
                   static_cast<float>(height - height / 10)));
    SpawnPopup(killCoinPopup, point, "+" + NumberFormat::f0(coinReward));
    // Five coins fly whatever the reward is; the amount itself appears only in the popup's text.
    CoinPickup(5.0f, point);
}

void UserInterfaceController::UpdateUpgradeDisplay(UpgradeType upgradeType,
                                                   const std::vector<Color>& colors) {
    // Kept because the panels read it back when the coin balance changes and they refresh
    // themselves.
    selectedUpgrade = upgradeType;
    for (IUpgradeDisplay* display : m_UpgradeInterfaceController) {
        if (display != nullptr) {
            display->UpdateUpgradeDisplay(upgradeType, colors);
        }
    }
}

void UserInterfaceController::ToggleLaneSwitchActive(bool active) {
    setActive(laneSwitch, active);
}

void UserInterfaceController::SetLaneTurn(bool left) {
    if (laneTurnLeft != nullptr) {
        // The side not chosen is dimmed to laneInactiveAlpha, so both arrows stay in place.
        laneTurnLeft->setAlpha(left ? 1.0f : laneInactiveAlpha);
    }
    if (laneTurnRight != nullptr) {
        laneTurnRight->setAlpha(left ? laneInactiveAlpha : 1.0f);
    }
}

// --- End of race and revive -----------------------------------------------------------------------

void UserInterfaceController::PostGameEvaluation(bool sucess, int /*playerPosition*/) {
    setActive(revive, false);
    setTexts(finishText, sucess ? "Finish!" : "Unlucky!");
    // The place text and the standings exclude each other: a failed race has the text, a finished
    // one the list.
    setActive(postPlaceRect, !sucess);
    setActive(rankingsParent, sucess);
    setActive(postGameContinue, true);
    if (Component* pulse = postGameContinuePulse.get()) {
        pulse->setEnabled(true);
    }
    if (sucess) {
        UpdateStandings();
    } else if (postPlace != nullptr) {
        postPlace->text = "Disqualified!";
    }

    const LevelController* levels = LevelController::Instance();
    // At least 1, because the lines below divide by it and take a remainder.
    const int stages = std::max(1, levels != nullptr ? levels->stagesPerLevel : 1);
    const int level = GameState::level;
    if (levelProgress != nullptr) {
        // With 5 stages, level 7 fills 2 / 5 = 0.4 of the bar.
        float fill = static_cast<float>(level % stages) / static_cast<float>(stages);
        // A level just completed shows a full bar, not an empty one.
        levelProgress->fillAmount = fill == 0.0f ? 1.0f : fill;
    }
    if (currentLevel != nullptr) {
        // Whole division: with 5 stages, levels 5 to 9 all read "2" here and "3" in the next
        // label.
        currentLevel->text = std::to_string(level / stages + 1);
    }
    if (nextLevel != nullptr) {
        nextLevel->text = std::to_string(level / stages + 2);
    }

    const GameState* game = GameState::Instance();
    setTexts(postCoinCount, NumberFormat::f0(game != nullptr ? game->coinsCollectedThisRound : 0.0f));
    // The total balance is filled in only for the variant without a start screen.
    if (noStartScreen()) {
        setTexts(postCoinCountTotal, NumberFormat::f0(GameState::coins));
    }
    const CartManager* roster = CartManager::Instance();
    setTexts(postKillCount, std::to_string(roster != nullptr ? roster->playerKills : 0));
}

void UserInterfaceController::UpdateStandings() {
    const CartManager* roster = CartManager::Instance();
    if (roster == nullptr) {
        return;
    }
    const size_t rows = standingsNames.size();
    const size_t racing = roster->activeCarts.size();
    // Karts still in the race by rank, then the knocked-out ones, first knocked out first.
    for (size_t i = 0; i < racing && i < rows; ++i) {
        if (standingsNames[i] != nullptr) {
            standingsNames[i]->text = actorNameOf(roster->activeCarts[i].get());
        }
    }
    // Continues in the rows after the racing karts: with 3 still racing, the first one knocked out
    // takes row index 3. Rows beyond the last kart keep the text they had.
    for (size_t j = 0; j < roster->killedOpponents.size() && racing + j < rows; ++j) {
        if (standingsNames[racing + j] != nullptr) {
            standingsNames[racing + j]->text = actorNameOf(roster->killedOpponents[j].get());
        }
    }
}

void UserInterfaceController::OnContinueButtonClicked() {
    if (GameState* game = GameState::Instance()) {
        game->LoadLevel();
    }
}

void UserInterfaceController::ReviveCountdown() {
    startTask(DoReviveCountdown());
}

FrameTask UserInterfaceController::DoReviveCountdown() {
    setActive(revive, true);
    const double start = time().gameSeconds();
    // The bar empties over kReviveSeconds of game time, so slow motion stretches it.
    for (double elapsed = 0.0; elapsed < kReviveSeconds; elapsed = time().gameSeconds() - start) {
        if (reviveBar != nullptr) {
            reviveBar->fillAmount = 1.0f - static_cast<float>(elapsed / kReviveSeconds);
        }
        co_await nextFrame();
    }
    setActive(revive, false);
    setTexts(postGameContinueText, "Continue");
}

void UserInterfaceController::OnPlayerRevived() {
    setActive(postGame, true);
    setActive(inGame, false);
}

// --- Hints and name entry -------------------------------------------------------------------------

void UserInterfaceController::ToggleTutorial(bool active) {
    setActive(controlsTutorial, active);
}

void UserInterfaceController::SetSlowMotion(float timeScale) {
    time().setTimeScale(timeScale);
    // The step shrinks with the time scale, so physics still runs about 60 times per real second:
    // at a scale of 0.1 each step covers 1/600 of a game second. A full-size step would make
    // slowed motion look jerky.
    time().setPhysicsStepSeconds(timeScale / 60.0f);
    slowMotion_ = true;
}

void UserInterfaceController::EndSlowMotion(float timeScale) {
    time().setTimeScale(timeScale);
    // The step goes back to 1/60 and no longer follows the scale passed in.
    time().setPhysicsStepSeconds(kNormalPhysicsStep);
    slowMotion_ = false;
}

void UserInterfaceController::OnDestroySpecific() {
    SingletonMB<UserInterfaceController>::OnDestroySpecific();
    // A race that ends with a hint up (knocked out while the ramming hint waits for its button)
    // must not hand its slow motion to the next race, where no hint explains it.
    if (slowMotion_) {
        // Time settings belong to the engine and outlive this HUD, so they are put back only if a
        // hint here had changed them.
        EndSlowMotion(1.0f);
    }
}

void UserInterfaceController::CheckKillTutorial() {
    // Any stored value but 0 means the hint was seen; while it is up, further rams repeat the same.
    if (KeyValueStore::instance().getInt(kTutorialKillKey, 0) != 0) {
        return;
    }
    // The panel and the slow motion stay until ToggleKillTutorial(false) hides the one, ends the
    // other and stores the hint as seen.
    setActive(tutorialKillPanel, true);
    SetSlowMotion(tutorialGlidingTimeScale);
}

void UserInterfaceController::ToggleKillTutorial(bool active) {
    KeyValueStore& store = KeyValueStore::instance();
    // True stores 0, which CheckKillTutorial reads as not yet seen, so the next ram shows the hint
    // again. False stores -1, which keeps it away.
    store.setInt(kTutorialKillKey, active ? 0 : -1);
    store.save();
    setActive(tutorialKillPanel, active);
    // Only hiding touches the game speed; showing the panel through this call does not slow
    // anything.
    if (!active) {
        EndSlowMotion(1.0f);
    }
}

void UserInterfaceController::TutorialGliding() {
    startTask(DoTutorialGliding());
}

FrameTask UserInterfaceController::DoTutorialGliding() {
    // Taken before slowing down, so the hint ends at the speed in force when it began rather than
    // at a fixed 1.
    const float previousScale = time().timeScale();
    SetSlowMotion(tutorialGlidingTimeScale);
    setActive(tutorialGlidingPanel, true);
    bool pressed = false;
    while (!pressed) {
        // Only a press that goes down while the hint is up counts, not a finger already on the screen.
        const Input* input = engine().service<Input>();
        // Without an input service this stays false and the hint keeps waiting.
        pressed = input != nullptr && input->state().pointer.pressed;
        // Even after the press one more frame passes before the panel closes.
        co_await nextFrame();
    }
    setActive(tutorialGlidingPanel, false);
    KeyValueStore& store = KeyValueStore::instance();
    // Stored only after the press, so a game closed while the hint is up shows it again next time.
    store.setInt(kTutorialGliderKey, -1);
    store.save();
    EndSlowMotion(previousScale);
}

void UserInterfaceController::OnPlayerNameChanged(const std::string& name) {
    // Saved on every keystroke: a player who types a name and closes the game keeps it.
    KeyValueStore& store = KeyValueStore::instance();
    store.setString(ActorTag::kPlayerNameKey, name);
    store.save();
}

void UserInterfaceController::OnStartButtonClicked() {
    if (GameState* game = GameState::Instance()) {
        game->StartGame();
    }
}

CallbackList<const std::string&>* UserInterfaceController::PlayerNameEdits() {
    // Null without a name field, so callers must check. The list belongs to the input, and the
    // pointer is good only as long as the input exists.
    return nameInput != nullptr ? &nameInput->onValueChanged : nullptr;
}

} // namespace kr
