#include "content/karts/KartTemplates.h"

#include "carts/ActorTag.h"
#include "carts/Cart.h"
#include "carts/PlayerCartController.h"
#include "content/items/ItemSet.h"
#include "content/models/ItemModels.h"
#include "content/models/KartModel.h"
#include "content/models/TrackObjectModels.h"
#include "content/track/TrackContent.h"
#include "opponents/OpponentCartController.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "track/CollisionEvent.h"

#include <algorithm>
#include <memory>
#include <string>

namespace kr {
namespace {

SceneObject& child(SceneObject& parent, const std::string& name, const Vec3& localPosition = {}) {
    SceneObject& object = parent.scene().createObject(name, &parent.node());
    object.node().setLocalPosition(localPosition);
    return object;
}

void applyCart(Cart& cart, const CartTuning& tuning) {
    cart.rotationSmoothing = tuning.rotationSmoothing;
    cart.boost = tuning.boost;
    cart.boostStrength = tuning.boostStrength;
    cart.boostDuration = tuning.boostDuration;
    cart.feverBoost = tuning.feverBoost;
    cart.cartFlip = tuning.cartFlip;
    cart.stunVelocity = tuning.stunVelocity;
    cart.rocketImpactDuration = tuning.rocketImpactDuration;
    cart.gliderToggleScale = tuning.gliderToggleScale;
    cart.gliderToggleDuration = tuning.gliderToggleDuration;
    cart.gliderOpenDelay = tuning.gliderOpenDelay;
}

// The shared tree; returns the Cart so the caller can add its controller beside it.
Cart& buildKart(SceneObject& root, const KartBodyTuning& body, const CartTuning& tuning, const KartLook& look,
                const std::string& driverNames) {
    root.setLayer(PhysicsLayers::Cart);
    PhysicsBody& physics = root.addComponent<PhysicsBody>();
    physics.setMass(body.mass);
    physics.setFreezeRotation(true);

    SceneObject& collider = child(root, "Collider");
    collider.setLayer(PhysicsLayers::Cart);
    // A capsule lying along the kart: its round underside rides over curbs and seams that would stop
    // a box's edge dead.
    const float radius = std::min(body.colliderSize.x, body.colliderSize.y) * 0.5f;
    collider.addComponent<CapsuleCollider>(radius, body.colliderSize.z, CapsuleAxis::Z);

    SceneObject& visuals = child(root, "CartVisuals", body.visualsOffset);
    SceneObject& base = child(visuals, "CartBase");
    buildKartModel(base, look);
    SceneObject& glider = child(visuals, "Glider", {0.0f, body.colliderSize.y * 1.4f, 0.0f});
    buildGliderModel(glider, look);
    glider.setActive(false);

    SceneObject& tag = child(root, "ActorTag", {0.0f, body.colliderSize.y * 2.0f, 0.0f});
    tag.addComponent<ActorTag>().names = driverNames;
    SceneObject& freeze = child(root, "FreezeParticles", body.visualsOffset);
    item_models::buildIceBlock(freeze, body.colliderSize.x * 1.25f, body.colliderSize.y * 1.5f,
                               body.colliderSize.z * 1.15f);
    child(freeze, "Frost", {0.0f, body.colliderSize.y, 0.0f})
        .addComponent<ParticleEffect>(item_models::frostMist());
    freeze.setActive(false);
    SceneObject& burst = child(visuals, "BoostBurst", {0.0f, 0.4f, -body.colliderSize.z * 0.5f});
    burst.node().setLocalRotation(Quat::euler(-90.0f, 0.0f, 0.0f)); // particles leave along -Z
    ParticleEffect& boostBurst = burst.addComponent<ParticleEffect>(item_models::boostBurst());

    Cart& cart = root.addComponent<Cart>();
    applyCart(cart, tuning);
    cart.drivingFriction = body.drivingFriction;
    cart.restingFriction = body.restingFriction;
    cart.body = &physics;
    cart.cartVisuals = &visuals;
    cart.cartBase = &base;
    cart.glider = &glider;
    cart.actorTag = &tag;
    cart.freezeParticles = &freeze;
    cart.boostBurstVFX = &boostBurst;
    cart.utilityEffects = track_models::buildCartUtilityEffects(visuals);
    return cart;
}

// The finish jump off the ramp, the same for every kart.
void applyFinishJump(CartController& controller, const GlideTuning& glide) {
    controller.glidingBoostVertical = glide.glidingBoostVertical;
    controller.glidingBoostVerticalMultiplier = glide.glidingBoostVerticalMultiplier;
    controller.flyingAcceleration = glide.flyingAcceleration;
    controller.glidingFinishGravity = glide.glidingFinishGravity;
}

void applyPlayerGlide(PlayerCartController& controller, const GlideTuning& glide) {
    applyFinishJump(controller, glide);
    controller.glidingStrength = glide.glidingStrength;
    controller.glidingSmoothing = glide.glidingSmoothing;
    controller.glidingTilt = glide.glidingTilt;
    controller.glidingTurnStrength = glide.glidingTurnStrength;
    controller.glidingJumpAccelerationMultiplier = glide.glidingJumpAccelerationMultiplier;
    controller.glidingGravity = glide.glidingGravity;
    controller.glidingDefaultVelocity = glide.glidingDefaultVelocity;
    controller.glideJump = glide.glideJump;
    controller.glideJumpDuration = glide.glideJumpDuration;
    controller.glideJumpHeightMultiplier = glide.glideJumpHeightMultiplier;
    controller.glidingFallingGravity = glide.glidingFallingGravity;
}

void wireContacts(SceneObject& root, CartController& controller) {
    CollisionEvent& contacts = root.addComponent<CollisionEvent>();
    Ref<CartController> target(&controller);
    contacts.EOnContactEnter.add([target](const Contact& contact) {
        if (CartController* live = target.get()) {
            live->OnLandingCollisionEnter(contact);
        }
    });
    if (auto* player = dynamic_cast<PlayerCartController*>(&controller)) {
        Ref<PlayerCartController> glider(player);
        contacts.EOnContactEnter.add([glider](const Contact& contact) {
            if (PlayerCartController* live = glider.get()) {
                live->OnTrackCollisionEnter(contact);
            }
        });
    }
    if (auto* opponent = dynamic_cast<OpponentCartController*>(&controller)) {
        Ref<OpponentCartController> glider(opponent);
        contacts.EOnContactEnter.add([glider](const Contact& contact) {
            if (OpponentCartController* live = glider.get()) {
                live->OnTrackCollisionEnter(contact);
            }
        });
    }
    // The player's opponent-contact handler (knock-outs) is wired to this relay as it arrives.
}

// The item ring's size comes with the items of the installed content; without any, the defaults.
std::shared_ptr<const ItemSet> itemsForKarts() {
    const std::shared_ptr<const TrackContent> track = TrackContent::installed();
    if (track && track->items) {
        return track->items;
    }
    static const std::shared_ptr<const ItemSet> defaults = ItemSet::make(ItemContent{});
    return defaults;
}

} // namespace

Template makePlayerKartTemplate(const KartContent& content) {
    const PlayerTuning player = content.player;
    const CartTuning cartTuning = content.cart;
    const GlideTuning glide = content.glide;
    const std::shared_ptr<const ItemSet> items = itemsForKarts();
    return Template{"PlayerKart", [player, cartTuning, glide, items](SceneObject& root) {
                        KartLook look = KartLook::player();
                        look.body = player.body.color;
                        // The player's driver is called by the typed name, not one of the list.
                        Cart& cart = buildKart(root, player.body, cartTuning, look, {});
                        cart.acceleration = player.acceleration;
                        SceneObject& frame = child(root, "TrackFrame");
                        PlayerCartController& controller = root.addComponent<PlayerCartController>();
                        controller.t = &frame;
                        controller.landingDuration = cartTuning.landingDuration;
                        controller.startDistance = player.startDistance;
                        controller.steeringStrength = player.steeringStrength;
                        controller.steeringAmount = player.steeringAmount;
                        controller.steeringPositionClamp = player.steeringPositionClamp;
                        controller.steeringTurnStrength = player.steeringTurnStrength;
                        controller.steeringSwitchStrength = player.steeringSwitchStrength;
                        controller.accelerationEnginePitchMultiplier =
                            player.accelerationEnginePitchMultiplier;
                        controller.accelerationEnginePitchOffset = player.accelerationEnginePitchOffset;
                        controller.accelerationEnginePitchSmoothing = player.accelerationEnginePitchSmoothing;
                        applyPlayerGlide(controller, glide);
                        wireContacts(root, controller);
                        items->addItemsHolder(root);
                    }};
}

Template makeOpponentKartTemplate(const KartContent& content, OpponentControllerFactory addController) {
    const OpponentTuning opponent = content.opponent;
    const CartTuning cartTuning = content.cart;
    const GlideTuning glide = content.glide;
    const auto driverNames = std::make_shared<const std::string>(content.driverNames);
    // Each opponent the template makes wears the next colours of the palette.
    auto nextLook = std::make_shared<int>(0);
    const std::shared_ptr<const ItemSet> items = itemsForKarts();
    return Template{
        "OpponentKart",
        [opponent, cartTuning, glide, addController, nextLook, driverNames, items](SceneObject& root) {
            buildKart(root, opponent.body, cartTuning, KartLook::opponent((*nextLook)++), *driverNames);
            OpponentCartController& controller =
                addController ? addController(root) : root.addComponent<OpponentCartController>();
            controller.landingDuration = cartTuning.landingDuration;
            controller.startAdvantage = opponent.startAdvantage;
            controller.acceleration = opponent.acceleration;
            controller.steeringClamp = opponent.steeringClamp;
            controller.steeringStrength = opponent.steeringStrength;
            controller.steeringMultiplier = opponent.steeringMultiplier;
            controller.steeringVolatility = opponent.steeringVolatility;
            controller.waypointSteeringStrength = opponent.waypointSteeringStrength;
            applyFinishJump(controller, glide);
            wireContacts(root, controller);
            items->addItemsHolder(root);
        }};
}

} // namespace kr
