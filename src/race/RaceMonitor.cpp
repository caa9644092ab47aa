#include "race/RaceMonitor.h"

#include "carts/Cart.h"
#include "carts/CartController.h"
#include "carts/PlayerCartController.h"
#include "core/ABSwitchNames.h"
#include "core/GameState.h"
#include "core/LevelController.h"
#include "core/ScopedABSwitchOverride.h"
#include "opponents/OpponentCartController.h"
#include "platform/core/KeyValueStore.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/spline/SplinePath.h"
#include "race/CartManager.h"
#include "race/Crown.h"
#include "race/IItemLedger.h"
#include "track/RacingUtilityController.h"
#include "track/SplineHelper.h"
#include "track/UtilityTally.h"

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

constexpr float kProbeLength = 50.0f;       // units: rays for the footing check reach this far down
constexpr float kMinimumAdvance = 1e-5f;    // progress: well under a frame's drive at the slowest speed
constexpr float kMinimumFlightStep = 0.01f; // metres a frame: a kart at rest on a pad moves less
constexpr float kProbeMargin = 0.5f;        // units under the probe height where the rays take over

uint64_t mix(uint64_t hash, int64_t value) {
    constexpr uint64_t kPrime = 1099511628211ull;
    for (int i = 0; i < 8; ++i) {
        hash = (hash ^ ((static_cast<uint64_t>(value) >> (8 * i)) & 0xffu)) * kPrime;
    }
    return hash;
}

int64_t rounded(float value, float unit) {
    return static_cast<int64_t>(std::llround(static_cast<double>(value) / unit));
}

float totalTrackLengthPercent() {
    const RacingUtilityController* utilities = RacingUtilityController::Instance();
    return utilities != nullptr && utilities->totalTrackLengthPercent > 0.0f
               ? utilities->totalTrackLengthPercent
               : 1.0f;
}

bool isGliding(const CartController& controller) {
    if (const auto* player = dynamic_cast<const PlayerCartController*>(&controller)) {
        return player->isGliding;
    }
    if (const auto* opponent = dynamic_cast<const OpponentCartController*>(&controller)) {
        return opponent->isGliding;
    }
    return false;
}

} // namespace

void RaceMonitor::discoverKarts() {
    const CartManager* roster = CartManager::Instance();
    if (roster == nullptr || !karts_.empty()) {
        return;
    }
    // Ids follow registration: opponents in creation order, then the player.
    int id = 0;
    for (const Ref<OpponentCartController>& opponent : roster->opponentCarts) {
        if (opponent && opponent->cart) {
            Watched watched;
            watched.cart = opponent->cart;
            watched.identity = opponent->cart.get();
            watched.result.id = id;
            watched.result.name = "opponent-" + std::to_string(id + 1);
            ++id;
            karts_.push_back(std::move(watched));
        }
    }
    if (roster->playerCart && roster->playerCart->cart) {
        Watched watched;
        watched.cart = roster->playerCart->cart;
        watched.identity = roster->playerCart->cart.get();
        watched.result.id = id;
        watched.result.name = "player";
        watched.result.isPlayer = true;
        karts_.push_back(std::move(watched));
    }
}

void RaceMonitor::followGameState() {
    GameState* game = GameState::Instance();
    if (game == nullptr) {
        return;
    }
    if (game_.get() != game) {
        // The race scene's lists start empty. Found after it began, the state it entered then counts;
        // found before, its first transition is still to come.
        game_ = game;
        if (game->begun()) {
            states_->push_back(GameState::currentGameState);
        }
        std::shared_ptr<std::vector<EGameState>> states = states_;
        GameState::OnGameStateChanged.add([states](EGameState state) { states->push_back(state); });
    }
    storedLevel_ = KeyValueStore::instance().getInt("level", 0);
    if (const UtilityTally* tally = UtilityTally::Instance()) {
        utilitiesTouched_ = tally->allKarts;
        playerUtilitiesTouched_ = tally->player;
        utilitiesSeen_ = true;
    }
    coinsThisRace_ = game->coinsCollectedThisRound;
    if (GameState::currentGameState != EGameState::EndGame) {
        airCoins_ = game->flyingCoinsCollected;
        result_ = "undecided";
        return;
    }
    if (result_ == "undecided") {
        result_ = game->postGameSuccess ? "won" : "lost";
        const CartManager* roster = CartManager::Instance();
        const PlayerCartController* player = roster != nullptr ? roster->playerCart.get() : nullptr;
        landingMultiplier_ = player != nullptr && game->postGameSuccess ? player->landingMultiplier : 0.0f;
    }
}

void RaceMonitor::countGlides(Watched& kart) {
    const Cart* cart = kart.cart.get();
    const CartController* controller = cart != nullptr ? cart->cartController() : nullptr;
    if (controller == nullptr) {
        return;
    }
    const bool gliding = isGliding(*controller);
    if (gliding && !kart.wasGliding) {
        ++kart.result.glides;
        kart.result.finishGlide = kart.result.finishGlide || kart.result.reachedEnd;
    }
    kart.wasGliding = gliding;
    kart.result.landed = kart.result.landed || controller->landingStarted();
}

void RaceMonitor::afterFrame() {
    ++frames_;
    advanced_ = false;
    now_ = engine_->time().gameSeconds();
    discoverKarts();
    followGameState();
    if (!released_) {
        const bool anyActive = std::any_of(karts_.begin(), karts_.end(), [](const Watched& w) {
            const Cart* cart = w.cart.get();
            return cart != nullptr && cart->isActive;
        });
        if (!anyActive) {
            return;
        }
        released_ = true;
        releaseTime_ = now_;
        // Progress is first measured in the physics steps after the release.
        for (Watched& kart : karts_) {
            watchKart(kart);
        }
        return;
    }
    for (Watched& kart : karts_) {
        watchKart(kart);
        countGlides(kart);
    }
    followKnockOuts();
    checkRanking();
}

// Past the end of the track the progress stands still while the kart glides to its landing, which
// can take longer than the stall limit when nobody opens the glider well; a kart still moving
// there is still racing.
void RaceMonitor::watchFinishFlight(Watched& kart) {
    const Cart* cart = kart.cart.get();
    if (cart == nullptr || !cart->body) {
        return;
    }
    const Vec3 position = cart->body->position();
    if (kart.positionPastEnd && (position - *kart.positionPastEnd).length() > kMinimumFlightStep) {
        advanced_ = true;
    }
    kart.positionPastEnd = position;
}

RaceMonitor::Watched* RaceMonitor::watchedFor(const Cart* cart) {
    if (cart == nullptr) {
        return nullptr;
    }
    const auto found = std::find_if(karts_.begin(), karts_.end(),
                                    [cart](const Watched& w) { return w.identity == cart && w.cart; });
    return found != karts_.end() ? &*found : nullptr;
}

void RaceMonitor::followKnockOuts() {
    const CartManager* roster = CartManager::Instance();
    if (roster == nullptr) {
        return;
    }
    // The crown's wearer, from the release on (its first wearer, given before, counts from then).
    const Crown* crown = roster->crown.get();
    const Cart* holder = crown != nullptr ? crown->target() : nullptr;
    if (holder != nullptr && holder != crownHolder_) {
        crownHolder_ = holder;
        if (const Watched* wearer = watchedFor(holder)) {
            crownHolders_.push_back({now_ - releaseTime_, wearer->result.name});
        }
    }
    for (; knockOutsSeen_ < roster->killedOpponents.size(); ++knockOutsSeen_) {
        Watched* victim = watchedFor(roster->killedOpponents[knockOutsSeen_].get());
        if (victim != nullptr) {
            victim->result.knockedOut = true;
            knockOuts_.push_back({now_ - releaseTime_, victim->result.name});
        }
    }
}

void RaceMonitor::watchKart(Watched& kart) {
    Cart* cart = kart.cart.get();
    CartController* controller = cart != nullptr ? cart->cartController() : nullptr;
    if (kart.out) {
        return;
    }
    if (kart.result.reachedEnd) {
        watchFinishFlight(kart);
        return;
    }
    if (controller != nullptr && controller->frozen()) {
        return; // frozen by an item: still in the race
    }
    if (controller == nullptr || !controller->isActive || !cart->body) {
        kart.out = true;
        return;
    }
    kart.result.tookBranch = kart.result.tookBranch || controller->activeSplineHelper;
    // Against the best so far, so a kart rocking back and forth on one spot does not count.
    if (controller->trackProgress > kart.bestProgress + kMinimumAdvance) {
        kart.bestProgress = controller->trackProgress;
        advanced_ = true;
    }
    const double frameSeconds = engine_->time().frameSeconds();
    if (cart->accelerationAdditions > 0.0f) {
        kart.result.boostedSeconds += frameSeconds;
    } else if (cart->accelerationAdditions < 0.0f) {
        kart.result.slowedSeconds += frameSeconds;
    }
    if (controller->trackSpline.get() == CartController::mainTrack() &&
        controller->activeTrackSample.percent >= CartController::kBranchEndPercent) {
        kart.result.reachedEnd = true;
        kart.result.reachedAtSeconds = now_ - releaseTime_;
        return; // beyond here lies the finish ramp, not the race
    }
    if (isGliding(*controller)) {
        return; // a fan has thrown it off the surface on purpose
    }
    const Vec3 position = cart->body->position();
    // A kart beside the track may still find a surface under it (a branch running alongside, the
    // ramp), so a surface under it alone does not prove it is on the track it follows.
    const PathSample& at = controller->activeTrackSample;
    const Vec3 offset = position - at.position;
    const float lateral = Vec3::dot(offset, at.right);
    kart.result.maxLateralOffset = std::max(kart.result.maxLateralOffset, std::fabs(lateral));
    const bool beyondEdge = controller->trackSpline &&
                            std::fabs(lateral) > CartController::halfWidthAt(*controller->trackSpline, at) +
                                                     settings_.edgeTolerance;
    // Within the width and a little above the surface of the track it follows, that surface is what
    // lies under it: the rays, which cost more than the rest of the monitor together, only decide
    // the doubtful frames (under the surface, high above it, beyond the edge).
    const float above = Vec3::dot(offset, at.up);
    const bool plainlyOnTrack =
        !beyondEdge && above >= 0.0f && above <= settings_.surfaceProbeHeight - kProbeMargin;
    const float height =
        plainlyOnTrack ? above : heightAboveTrack(position, at.right * settings_.surfaceProbeHalfWidth);
    kart.result.maxHeightAboveTrack = std::max(kart.result.maxHeightAboveTrack, height);
    if (height > settings_.surfaceProbeHeight || beyondEdge) {
        if (kart.result.offSurfaceFrames++ == 0) {
            kart.result.firstOffSurfacePercent = at.percent;
            kart.result.firstOffSurfaceLateral = lateral;
            kart.result.firstOffSurfaceHeight = height;
        }
    }
}

// Three rays across the kart: one bridging the seam between two touching surfaces (a lane and the
// track it leaves) still stands on the track.
float RaceMonitor::heightAboveTrack(const Vec3& position, const Vec3& side) const {
    float height = kProbeLength;
    for (const Vec3& origin : {position, position - side, position + side}) {
        if (const auto hit = PhysicsWorld::of(*engine_).raycast(
                origin, Vec3::down(), kProbeLength, PhysicsLayers::maskOf(PhysicsLayers::Track))) {
            height = std::min(height, hit->distance);
        }
    }
    return height;
}

void RaceMonitor::checkRanking() {
    const CartManager* roster = CartManager::Instance();
    const SplinePath* main = CartController::mainTrack();
    if (roster == nullptr || main == nullptr) {
        return;
    }
    const float T = totalTrackLengthPercent();
    const float length = main->length();
    const float tolerance = length > 0.0f ? settings_.rankingTolerance / length / T : 0.0f;
    // The order along the track as it stands after this frame's physics: main-track karts by their
    // projection onto the main track, branch karts by their branch position mapped onto it.
    along_.clear();
    for (const Ref<Cart>& ref : roster->activeCarts) {
        const Cart* cart = ref.get();
        const CartController* controller = cart != nullptr ? cart->cartController() : nullptr;
        const Watched* watched = watchedFor(cart);
        const bool racing = watched != nullptr && !watched->result.reachedEnd && !watched->out;
        if (!racing || controller == nullptr || !cart->body) {
            continue;
        }
        const Vec3 position = cart->body->position();
        const SplineHelper* helper = controller->activeSplineHelper.get();
        if (helper != nullptr) {
            along_.push_back(helper->GetPercentTotal(position) / T);
            continue;
        }
        if (controller->trackSpline.get() == main && length > 0.0f) {
            // Its controller projected it onto the main track in this frame's physics step, and it
            // has moved well under a unit since: a step along the track's direction from there is
            // as good as a new projection, and spares a search of the whole track for every kart.
            const PathSample& at = controller->activeTrackSample;
            const double moved = static_cast<double>(Vec3::dot(position - at.position, at.forward) / length);
            along_.push_back(static_cast<float>(std::clamp(at.percent + moved, 0.0, 1.0)) / T);
            continue;
        }
        along_.push_back(static_cast<float>(main->project(position).percent) / T);
    }
    for (size_t i = 1; i < along_.size(); ++i) {
        if (along_[i] > along_[i - 1] + tolerance) {
            ++rankingMismatchFrames_;
            return;
        }
    }
}

bool RaceMonitor::finished() const {
    if (!released_) {
        return false;
    }
    if (now_ - releaseTime_ >= settings_.timeLimitSeconds) {
        return true;
    }
    return decided() && !karts_.empty() && std::all_of(karts_.begin(), karts_.end(), [](const Watched& w) {
               return w.result.reachedEnd || w.out;
           });
}

RaceReport RaceMonitor::report() const {
    RaceReport report;
    report.frames = frames_;
    report.raceSeconds = released_ ? now_ - releaseTime_ : 0.0;
    report.rankingMismatchFrames = rankingMismatchFrames_;
    report.levelIndex = LevelController::activeLevelIndex;
    const bool everyoneDone =
        std::all_of(karts_.begin(), karts_.end(), [](const Watched& w) { return w.result.reachedEnd; });
    report.timedOut = released_ && !everyoneDone && now_ - releaseTime_ >= settings_.timeLimitSeconds;

    std::vector<const Watched*> order;
    if (const CartManager* roster = CartManager::Instance()) {
        for (const Ref<Cart>& ref : roster->activeCarts) {
            const auto found = std::find_if(karts_.begin(), karts_.end(),
                                            [&ref](const Watched& w) { return w.cart == ref.get(); });
            if (found != karts_.end()) {
                order.push_back(&*found);
            }
        }
    }
    for (const Watched& kart : karts_) {
        if (std::find(order.begin(), order.end(), &kart) == order.end()) {
            order.push_back(&kart); // left the roster (knocked out): ranked after everyone still in it
        }
    }
    uint64_t hash = 1469598103934665603ull;
    for (const Watched& kart : karts_) {
        const Cart* cart = kart.cart.get();
        const CartController* controller = cart != nullptr ? cart->cartController() : nullptr;
        const Vec3 p = cart != nullptr && cart->body ? cart->body->position() : Vec3::zero();
        hash = mix(hash, kart.result.id);
        hash = mix(hash, rounded(p.x, 1e-3f));
        hash = mix(hash, rounded(p.y, 1e-3f));
        hash = mix(hash, rounded(p.z, 1e-3f));
        hash = mix(hash, rounded(controller != nullptr ? controller->trackProgress : 0.0f, 1e-4f));
    }
    report.stateHash = hash;
    report.result = result_;
    report.landingMultiplier = landingMultiplier_;
    report.coinsThisRace = coinsThisRace_;
    report.airCoins = airCoins_;
    report.storedLevel = storedLevel_;
    if (utilitiesSeen_) {
        for (size_t i = 0; i < UtilityTally::kKinds; ++i) {
            const std::string name(UtilityTally::nameOf(static_cast<ETouchedUtility>(i)));
            report.utilitiesTouched[name] = utilitiesTouched_[i];
            report.playerUtilitiesTouched[name] = playerUtilitiesTouched_[i];
        }
    }
    for (const EGameState state : *states_) {
        report.gameStates.emplace_back(ToString(state));
    }
    report.knockOuts = knockOuts_;
    report.crownHolders = crownHolders_;
    // The product's switches are all off (NewRacingUtilityUnlocking aside); only --switch, or a
    // test, turns any on.
    if (const ABSwitchValues* changed = ScopedABSwitchOverride::active()) {
        for (const std::string_view name : ABSwitchNames::settable()) {
            if (ABSwitchNames::isOn(*changed, name)) {
                report.switchesOn.emplace_back(name);
            }
        }
    }
    const IItemLedger* items = IItemLedger::Instance();
    if (items != nullptr) {
        report.items = items->RaceItems();
    }
    for (const Watched* kart : order) {
        RaceReport::Kart entry = kart->result;
        const Cart* cart = kart->cart.get();
        if (items != nullptr && cart != nullptr) {
            entry.items = items->KartItems(*cart);
        }
        const CartController* controller = cart != nullptr ? cart->cartController() : nullptr;
        entry.trackProgress = controller != nullptr ? controller->trackProgress : 0.0f;
        if (const auto* opponent = dynamic_cast<const OpponentCartController*>(controller)) {
            entry.catchups = opponent->catchupsStarted();
        }
        if (entry.isPlayer && cart != nullptr) {
            report.feverStarts = cart->feverBoostCount();
        }
        report.ranking.push_back(entry);
    }
    return report;
}

} // namespace kr
