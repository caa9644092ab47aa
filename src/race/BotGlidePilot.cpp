#include "race/BotGlidePilot.h"

#include "carts/Cart.h"
#include "carts/PlayerCartController.h"
#include "landing/LandingPad.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "race/CartManager.h"
#include "track/RacingUtilityController.h"
#include "track/SplineHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kr {
namespace {

constexpr float kFanAimAhead = 25.0f; // units along the track a fan glide heads for
constexpr float kLargestTurn = 30.0f; // degrees the bot turns the glide at most, either way
constexpr float kReachMargin = 0.95f; // of a glide's estimated reach the bot counts on

float deltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d <= -180.0f) {
        d += 360.0f;
    }
    return d;
}

float horizontalDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

// Where a landing on the pad counts: the top of its collider.
float padTop(const LandingPad& pad) {
    const SceneObject& object = pad.object();
    const BoxCollider* box = object.getComponent<BoxCollider>();
    const float top = box != nullptr ? box->center().y + box->size().y * 0.5f : 0.0f;
    return object.node().position().y + top;
}

// The landing slows the kart to rest evenly over the landing time: it comes to a stop half its
// speed times that time past where it touched down.
float slideAfterTouchdown(const PlayerCartController& player, float speed) {
    return speed * player.landingDuration * 0.5f;
}

// Horizontal distance from `point` to the segment from `a` to `b`.
float distanceToSegment(const Vec3& point, const Vec3& a, const Vec3& b) {
    const Vec2 ab{b.x - a.x, b.z - a.z};
    const Vec2 ap{point.x - a.x, point.z - a.z};
    const float length2 = ab.x * ab.x + ab.y * ab.y;
    const float t = length2 > 0.0f ? mathf::clamp01((ap.x * ab.x + ap.y * ab.y) / length2) : 0.0f;
    return std::hypot(ap.x - ab.x * t, ap.y - ab.y * t);
}

// Where on the pad to come to rest: its middle, unless a kart that landed earlier stands on the
// slide there, then whichever of the middle and two spots toward the pad's sides keeps the slide
// farthest from the parked karts. Against a parked kart the slide would end short of the pad.
Vec3 restingSpot(const LandingPad& pad, const PlayerCartController& player, float slide) {
    constexpr float kClearance = 3.0f; // units between centres: karts side by side, and a little
    const SceneNode& node = pad.object().node();
    const BoxCollider* box = pad.object().getComponent<BoxCollider>();
    const float across = box != nullptr ? box->size().x * node.lossyScale().x * 0.3f : 0.0f;
    thread_local std::vector<Vec3> parked; // kept: the pilot asks every frame of a glide
    parked.clear();
    if (const CartManager* roster = CartManager::Instance()) {
        for (const Ref<Cart>& ref : roster->activeCarts) {
            const Cart* kart = ref.get();
            const CartController* controller = kart != nullptr ? kart->cartController() : nullptr;
            if (controller != nullptr && controller != &player && controller->landingStarted() &&
                kart->body) {
                parked.push_back(kart->body->position());
            }
        }
    }
    const Vec3 from = player.cart->body->position();
    const auto clearance = [&](const Vec3& spot) {
        const Vec3 toward = Vec3(spot.x - from.x, 0.0f, spot.z - from.z).normalized();
        const Vec3 touchdown = spot - toward * (slide + kClearance);
        float nearest = std::numeric_limits<float>::max();
        for (const Vec3& other : parked) {
            nearest = std::min(nearest, distanceToSegment(other, touchdown, spot + toward * kClearance));
        }
        return nearest;
    };
    const Vec3 middle = node.position();
    Vec3 best = middle;
    float bestClearance = clearance(middle);
    if (bestClearance >= kClearance) {
        return middle;
    }
    for (const float side : {-1.0f, 1.0f}) {
        const Vec3 spot = middle + node.right() * (side * across);
        if (const float c = clearance(spot); c > bestClearance) {
            best = spot;
            bestClearance = c;
        }
    }
    return best;
}

} // namespace

float BotGlidePilot::pointerToward(const PlayerCartController& player, const Vec3& aim) {
    const Cart* cart = player.cart.get();
    if (cart == nullptr || !cart->body || !cart->cartVisuals || player.glidingStrength == 0.0f) {
        return player.glidingDragStart;
    }
    const Vec3 from = cart->body->position();
    const float wanted = std::atan2(aim.x - from.x, aim.z - from.z) * mathf::kRadToDeg;
    const float now = cart->cartVisuals->node().eulerAngles().y;
    const float turn = mathf::clamp(deltaAngle(now, wanted), -kLargestTurn, kLargestTurn);
    const float localYaw = player.glidingCurrentKartVisualsEulerY + turn;
    return player.glidingDragStart + (localYaw - player.glidingDragStartEulerY) / player.glidingStrength;
}

void BotGlidePilot::chooseTarget(const PlayerCartController& player, float openSink, float shutSink) {
    const Vec3 from = player.cart->body->position();
    const float speed = player.flyingAcceleration * player.glidingJumpAccelerationMultiplier(1.0f);
    const float slide = slideAfterTouchdown(player, speed);
    const LandingPad* best = nullptr;
    float bestMiss = 0.0f;
    for (const LandingPad* pad : player.scene().findObjectsOfType<LandingPad>()) {
        const float height = from.y - padTop(*pad);
        if (height <= 0.0f) {
            continue;
        }
        const float distance = horizontalDistance(from, pad->object().node().position()) - slide;
        const float shortest = speed * height / std::max(shutSink, 1e-3f);
        const float longest = speed * height / std::max(openSink, 1e-3f) * kReachMargin;
        // How far outside the reachable stretch the pad lies; 0 inside it.
        const float miss = std::max({0.0f, shortest - distance, distance - longest});
        const bool better = best == nullptr || miss < bestMiss ||
                            (miss == bestMiss && pad->Multiplier() > best->Multiplier());
        if (better) {
            best = pad;
            bestMiss = miss;
        }
    }
    target_ = const_cast<LandingPad*>(best);
}

BotGlidePilot::Hand BotGlidePilot::fly(const PlayerCartController& player) {
    Hand hand;
    hand.pointerWorldX = player.glidingDragStart;
    const Cart* cart = player.cart.get();
    if (cart == nullptr || !cart->body) {
        return hand;
    }
    const Vec3 from = cart->body->position();
    if (!player.endGlideActive) {
        target_ = nullptr;
        // The glide follows the main track, but a fan on a branch throws the kart along the branch
        // (its helper is still there to say which), up to where the branch runs back into the track.
        const SplineHelper* branch = player.activeSplineHelper.get();
        const SplinePath* track = branch != nullptr ? branch->object().getComponent<SplinePath>() : nullptr;
        if (track != nullptr &&
            track->length() * (1.0 - track->project(from, 0.0, 1.0).percent) < kFanAimAhead) {
            track = nullptr;
        }
        if (track == nullptr) {
            track = player.trackSpline.get();
        }
        if (track != nullptr) {
            const double here = track->project(from, 0.0, 1.0).percent;
            hand.pointerWorldX =
                pointerToward(player, track->evaluatePosition(track->travel(here, kFanAimAhead)));
        }
        return hand;
    }
    const float openSink = player.glidingFinishGravity;
    const float shutSink = player.glidingFallingGravity;
    const float sinking = -cart->body->velocity().y;
    if (sinking <= 0.0f) {
        // Still climbing off the ramp: glider open, straight for the middle of the landing lane.
        if (const RacingUtilityController* utilities = RacingUtilityController::Instance()) {
            const Vec2 xz = utilities->landingTargetXZ;
            hand.pointerWorldX = pointerToward(player, Vec3(xz.x, from.y, xz.y));
        }
        return hand;
    }
    const LandingPad* pad = target_.get();
    if (pad == nullptr) {
        chooseTarget(player, openSink, shutSink);
        pad = target_.get();
    }
    if (pad == nullptr) {
        return hand; // no pads: glide on open and let the lane take the kart
    }
    const float height = from.y - padTop(*pad);
    const float speed = std::max(std::hypot(cart->body->velocity().x, cart->body->velocity().z), 1e-3f);
    const Vec3 aim = restingSpot(*pad, player, slideAfterTouchdown(player, speed));
    hand.pointerWorldX = pointerToward(player, aim);
    const float distance = horizontalDistance(from, aim) - slideAfterTouchdown(player, speed);
    // The sink that would bring the kart to rest on the pad's middle: sinking slower than that carries
    // it past, so the glider shuts; faster, it falls short, so the glider opens.
    const float needed = distance > 0.5f ? height * speed / distance : shutSink;
    hand.held = sinking >= needed;
    return hand;
}

} // namespace kr
