#include "race/BotDriver.h"

#include "carts/Cart.h"
#include "carts/IInput.h"
#include "carts/PlayerCartController.h"
#include "opponents/OpponentCartController.h"
#include "platform/core/Random.h"
#include "platform/input/InputState.h"
#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "race/CartManager.h"
#include "track/ObjectEnum.h"
#include "track/RacingUtilityController.h"
#include "track/TrackJunction.h"

#include <cmath>
#include <optional>

namespace kr {
namespace {

float lateralIn(const PathSample& sample, const Vec3& world) {
    return Vec3::dot(world - sample.position, sample.right);
}

void liftFinger(InputState& state) {
    if (state.pointer.held) {
        state.pointer.held = false;
        state.pointer.released = true;
    }
}

// A touch anchors the drag where it lands, with whatever target or heading the kart has then.
void touchDownAtCentre(InputState& state, float centreX, float centreY) {
    state.pointer.position = {centreX, centreY};
    state.pointer.held = true;
    state.pointer.pressed = true;
}

} // namespace

const std::vector<BotDriver::Landmark>& BotDriver::landmarksOn(const SplinePath& track) {
    const auto found = landmarks_.find(&track);
    if (found != landmarks_.end()) {
        return found->second;
    }
    std::vector<Landmark>& list = landmarks_[&track];
    // Utilities never move during a race, so they are measured once per track.
    if (const RacingUtilityController* utilities = RacingUtilityController::Instance()) {
        for (const RacingUtilityController::PlacedUtility& placed : utilities->placedUtilities()) {
            const SceneObject* object = placed.object.get();
            if (object == nullptr || !placed.kind.has_value() || placed.track.get() != &track) {
                continue;
            }
            const PathSample at = track.project(object->node().position());
            list.push_back(
                {at.percent, lateralIn(at, object->node().position()), static_cast<int>(*placed.kind)});
        }
    }
    return list;
}

bool BotDriver::wantsJunction(const PlayerCartController& player) {
    const TrackJunction* junction = player.activeTrackJunction.get();
    if (junction == nullptr) {
        return false;
    }
    const auto found = junctionChoices_.find(junction);
    if (found != junctionChoices_.end()) {
        return found->second;
    }
    const bool take = Random::global().value() < settings_.junctionChance;
    junctionChoices_[junction] = take;
    return take;
}

float BotDriver::chooseOffset(const PlayerCartController& player) {
    const float clamp = player.steeringPositionClamp * 0.95f;
    const SplinePath* track = player.trackSpline.get();
    const Cart* kart = player.cart.get();
    if (track == nullptr || kart == nullptr || !kart->body) {
        return 0.0f;
    }
    if (const SplinePath* branch = player.pendingTrackSpline()) {
        // Switched, but the branch begins further on: stay on the side it begins on.
        const float side = lateralIn(player.activeTrackSample, branch->evaluatePosition(0.0));
        return mathf::clamp(side, -clamp, clamp);
    }
    if (player.laneSwitchPossible && wantsJunction(player)) {
        const TrackJunction* junction = player.activeTrackJunction.get();
        return junction->leftTurn ? -player.steeringPositionClamp : player.steeringPositionClamp;
    }
    const double here = player.activeTrackSample.percent;
    const float length = track->length();
    const double horizon = length > 0.0f ? settings_.lookAheadDistance / length : 0.0;

    std::optional<float> aim;
    double aimDistance = 1e9;
    std::vector<float>& obstacles = obstacles_;
    obstacles.clear();
    for (const Landmark& mark : landmarksOn(*track)) {
        const double ahead = mark.percent - here;
        if (ahead <= 0.0 || ahead > horizon) {
            continue;
        }
        const auto kind = static_cast<ObjectEnum>(mark.kind);
        if (kind == ObjectEnum::Slows) {
            obstacles.push_back(mark.lateral);
        } else if (kind == ObjectEnum::Boosts || kind == ObjectEnum::Coins || kind == ObjectEnum::Items) {
            // The nearest pick-up wins, a boost counting as if it were twice as near.
            const double weighted = kind == ObjectEnum::Boosts ? ahead * 0.5 : ahead;
            if (weighted < aimDistance) {
                aimDistance = weighted;
                aim = mark.lateral;
            }
        }
    }
    // A player who can ram does: the knock-out pays and counts toward fever.
    if (const std::optional<float> ram = ramOffset(player, clamp)) {
        aim = ram;
    }
    float want = mathf::clamp(aim.value_or(0.0f), -clamp, clamp);
    for (const float obstacle : obstacles) {
        if (std::fabs(want - obstacle) >= settings_.obstacleClearance) {
            continue;
        }
        // Pass on the side with more room; fall back to the other side at the edge of the track.
        const float left = obstacle - settings_.obstacleClearance;
        const float right = obstacle + settings_.obstacleClearance;
        const bool goLeft = obstacle > 0.0f ? left >= -clamp : right > clamp;
        want = goLeft ? left : right;
        want = mathf::clamp(want, -clamp, clamp);
    }
    return want;
}

std::optional<float> BotDriver::ramOffset(const PlayerCartController& player, float clamp) const {
    const CartManager* roster = CartManager::Instance();
    const Cart* kart = player.cart.get();
    if (roster == nullptr || kart == nullptr || !kart->body) {
        return std::nullopt;
    }
    // Near the finish ramp the bot lines up for its glide instead: a ram there leaves it swerving
    // at the launch, from where the best pad may be out of reach.
    const SplinePath* main = CartController::mainTrack();
    if (main != nullptr && player.trackSpline.get() == main &&
        (1.0 - player.activeTrackSample.percent) * main->length() < settings_.finishLineUpDistance) {
        return std::nullopt;
    }
    const Vec3 me = kart->body->position();
    const float mine = player.cartRelativeTrackPosition.x;
    std::optional<float> aim;
    float nearest = settings_.ramReachAhead;
    for (const Ref<OpponentCartController>& ref : roster->opponentCarts) {
        const OpponentCartController* opponent = ref.get();
        const Cart* theirs = opponent != nullptr ? opponent->cart.get() : nullptr;
        if (theirs == nullptr || !theirs->body || !opponent->isActive || opponent->isGliding) {
            continue;
        }
        // A kart on the other side of a fork is out of reach: chasing it drives over the edge.
        if (opponent->trackSpline.get() != player.trackSpline.get()) {
            continue;
        }
        const Vec3 offset = theirs->body->position() - me;
        const float ahead = Vec3::dot(offset, player.activeTrackSample.forward);
        const float lateral = lateralIn(player.activeTrackSample, theirs->body->position());
        const float across = lateral - mine;
        if (ahead < -settings_.ramReachBehind || ahead > nearest ||
            std::fabs(across) > settings_.ramReachSideways) {
            continue;
        }
        // Through the kart from this side; one dead ahead is taken on the side with more room.
        const float side = std::fabs(across) > 0.3f ? mathf::sign(across) : (lateral > 0.0f ? -1.0f : 1.0f);
        const float wanted = lateral + side * settings_.ramOvershoot;
        if (std::fabs(wanted) > clamp + settings_.ramOvershoot * 0.5f) {
            continue; // pinned against the edge: no room left to swerve through it
        }
        nearest = std::max(ahead, 0.0f);
        aim = wanted;
    }
    return aim;
}

void BotDriver::fillGlide(InputState& state, const PlayerCartController& player) {
    const BotGlidePilot::Hand hand = glide_.fly(player);
    const float width = static_cast<float>(state.screenWidth);
    const float centreX = width * 0.5f;
    const float centreY = static_cast<float>(state.screenHeight) * 0.5f;
    if (!hand.held || relift_) {
        relift_ = false;
        liftFinger(state);
        return;
    }
    if (!state.pointer.held) {
        touchDownAtCentre(state, centreX, centreY);
        return;
    }
    const float unitsPerPixel = IInput::worldOffsetOf(state, {centreX + 100.0f, centreY}).x / 100.0f;
    const float pixelX = centreX + (unitsPerPixel != 0.0f ? hand.pointerWorldX / unitsPerPixel : 0.0f);
    const float lowest = settings_.edgeMarginPixels;
    const float highest = width - settings_.edgeMarginPixels;
    // A turn wider than the screen: as far as the edge now, then a fresh stroke from the centre.
    relift_ = pixelX < lowest || pixelX > highest;
    state.pointer.position = {mathf::clamp(pixelX, lowest, highest), centreY};
}

void BotDriver::fill(InputState& state) {
    const CartManager* roster = CartManager::Instance();
    const PlayerCartController* player = roster != nullptr ? roster->playerCart.get() : nullptr;
    const float width = static_cast<float>(state.screenWidth);
    const float centreX = width * 0.5f;
    const float centreY = static_cast<float>(state.screenHeight) * 0.5f;
    if (player == nullptr || !player->isActive) {
        liftFinger(state);
        return;
    }
    if (player->isGliding) {
        fillGlide(state, *player);
        return;
    }
    if (relift_) {
        // The finger reached the edge last frame: lift it now, touch down at the centre next frame.
        relift_ = false;
        liftFinger(state);
        return;
    }
    if (!state.pointer.held) {
        touchDownAtCentre(state, centreX, centreY);
        return;
    }
    wanted_ = chooseOffset(*player);
    float pointerWorldX = player->dragStartPosition + (wanted_ - player->dragStartSteeringPosition) /
                                                          std::max(player->steeringStrength, 1e-3f);
    if (player->laneSwitchPossible && wantsJunction(*player) && player->activeTrackJunction) {
        // The switch also wants the finger to travel far enough toward the branch since the zone began.
        const float side = player->activeTrackJunction->leftTurn ? -1.0f : 1.0f;
        const float needed = player->laneStartSteeringPosition + side * player->steeringSwitchStrength * 1.5f;
        pointerWorldX = side < 0.0f ? std::min(pointerWorldX, needed) : std::max(pointerWorldX, needed);
    }
    const float unitsPerPixel = IInput::worldOffsetOf(state, {centreX + 100.0f, centreY}).x / 100.0f;
    const float pixelX = centreX + (unitsPerPixel != 0.0f ? pointerWorldX / unitsPerPixel : 0.0f);
    const float lowest = settings_.edgeMarginPixels;
    const float highest = width - settings_.edgeMarginPixels;
    // Farther than the screen reaches: drag to the edge now and take another stroke after it.
    relift_ = pixelX < lowest || pixelX > highest;
    state.pointer.position = {mathf::clamp(pixelX, lowest, highest), centreY};
}

} // namespace kr
