/*
 * Turns loaded kart tuning into templates for the player's kart, the opponents' karts and the
 * crown. Each make function copies the tuning it needs into a build function, which fills an empty
 * root object whenever a copy is created, so the content passed in need not outlive the call. Both
 * kinds of kart go through one shared tree builder, then get their own controller, its tuning, the
 * contact handlers and the item holder, in that order. Opponents from one template also share a
 * name draw and a palette counter, so these carry on from one copy to the next.
 */
#include "content/karts/KartTemplates.h"

#include "carts/ActorTag.h"
#include "carts/Cart.h"
#include "carts/DriverNameDraw.h"
#include "carts/PlayerCartController.h"
#include "content/audio/GameSounds.h"
#include "content/items/ItemSet.h"
#include "content/karts/KartLooks.h"
#include "content/models/CrownModel.h"
#include "content/models/ItemModels.h"
#include "content/models/KartModel.h"
#include "content/models/TrackObjectModels.h"
#include "content/track/TrackContent.h"
#include "opponents/OpponentCartController.h"
#include "platform/audio/SoundSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ImageFolder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "race/Crown.h"
#include "track/CollisionEvent.h"
#include "track/TriggerEvent.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace kr {
namespace {

// The opponents' proximity volumes sense the player's kart and nothing else: against the track's
// mesh a trigger would cost a narrow-phase test every step.
constexpr int kProximityLayer = 13;
// Units of body height above an opponent from which a gliding player's kart squashes it.
constexpr float kFlattenHeight = 0.6f;

// A knocked-out kart flies through the field: layer 9 meets the track and the ground, never a kart.
void configureKartLayers(PhysicsWorld& world) {
    world.setLayersCollide(PhysicsLayers::OutOfRace, PhysicsLayers::Cart, false);
    world.setLayersCollide(PhysicsLayers::OutOfRace, PhysicsLayers::OutOfRace, false);
    world.setLayerName(kProximityLayer, "CartProximity");
    // The loop writes the proximity layer's whole row, which also switches off its contact with
    // itself, so two opponents' volumes never meet. This runs again for every kart built and
    // writes the same values, so repeating it changes nothing.
    for (int layer = 0; layer < PhysicsLayers::Count; ++layer) {
        world.setLayersCollide(kProximityLayer, layer, layer == PhysicsLayers::Cart);
    }
}

// Units above the ground where the kart's flanks begin and end: the band of the wheels' upper half
// and the chassis. Below it the capsule alone meets the ground, so ramps and crests up to about
// 16 degrees pass under the flanks' front and rear edges.
constexpr float kFlankBottom = 0.45f;
constexpr float kFlankTop = 0.7f;

// Where the model reaches, in the kart root's frame, over every vertex it draws.
struct ModelExtent {
    // The limits start inside out, so the first vertex replaces both. With no vertex at all max
    // stays below min, which is how addFlanks recognises an empty model.
    Vec3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             std::numeric_limits<float>::max()};
    Vec3 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
             std::numeric_limits<float>::lowest()};
};

// Measures the model in the axes of `frame` by carrying each vertex from its mesh to the world and
// from there into the frame. Using the vertices themselves keeps the extent tight for parts that
// are turned inside the model, where transformed bounding boxes would come out too large.
ModelExtent extentOf(const SceneObject& model, const SceneNode& frame) {
    ModelExtent extent;
    // Taken once, since the frame does not move during the walk.
    const Mat4 toFrame = frame.worldToLocal();
    for (MeshRenderer* renderer : model.getComponentsInChildren<MeshRenderer>(true)) {
        if (!renderer->mesh()) {
            continue;
        }
        const Mat4 toRoot = toFrame * renderer->node().localToWorld();
        for (const Vec3& p : renderer->mesh()->positions) {
            const Vec3 at = toRoot.transformPoint(p);
            extent.min = Vec3::min(extent.min, at);
            extent.max = Vec3::max(extent.max, at);
        }
    }
    return extent;
}

// The kart's flanks as solid as the model is wide and long, so karts touch where the player sees
// them touch. The capsule under them stays the first collider: it rides the ground and names the
// body's layer.
void addFlanks(SceneObject& collider, const SceneObject& model, const SceneNode& root) {
    const ModelExtent e = extentOf(model, root);
    if (e.max.x < e.min.x) {
        return; // nothing drawn to fit
    }
    const float ground = e.min.y;
    // With the lowest vertex at -0.5 and the highest at 1.2, top is min(1.2, 0.2) = 0.2. The box
    // is then 0.2 + 0.5 - 0.45 = 0.25 high, with its centre at -0.5 + 0.45 + 0.125 = 0.075. A
    // model lower than 0.7 units ends the box at its own roof instead.
    const float top = std::min(e.max.y, ground + kFlankTop);
    const Vec3 size{e.max.x - e.min.x, top - ground - kFlankBottom, e.max.z - e.min.z};
    const Vec3 centre{(e.max.x + e.min.x) * 0.5f, ground + kFlankBottom + size.y * 0.5f,
                      (e.max.z + e.min.z) * 0.5f};
    // The extent was measured in the root's frame, and the collider object sits at the root's
    // origin, so size and centre can be used here without another conversion. Moving that child
    // would shift the flanks away from the model.
    collider.addComponent<BoxCollider>(size, centre);
}

// The knock-out burst: one puff of sparks as the copy is created.
Template killBurstTemplate() {
    return Template{"KillBounceVFX", [](SceneObject& root) {
                        ParticleEffectSettings burst;
                        burst.durationSeconds = 0.8f;
                        // With no looping and a rate of zero, the 28 sparks at time 0 are all that
                        // is emitted. The longest spark lives 0.7 seconds, so the last one is gone
                        // before the 0.8 seconds of the effect are over.
                        burst.looping = false;
                        burst.ratePerSecond = 0.0f;
                        burst.bursts = {ParticleBurst{0.0f, 28}};
                        burst.startSpeedMin = 4.0f;
                        burst.startSpeedMax = 9.0f;
                        burst.lifetimeMin = 0.35f;
                        burst.lifetimeMax = 0.7f;
                        burst.startSizeMin = 0.25f;
                        burst.startSizeMax = 0.5f;
                        burst.endSizeFactor = 0.2f;
                        // The sparks go from pale yellow to orange while their alpha falls to
                        // zero, so they fade out rather than vanish at the end of their life.
                        burst.colorOverLife = Gradient::withAlpha({{0.0f, Color(1.0f, 0.93f, 0.45f, 1.0f)},
                                                                   {1.0f, Color(1.0f, 0.45f, 0.1f, 0.0f)}});
                        burst.gravityModifier = 0.6f;
                        burst.dragPerSecond = 1.5f;
                        burst.spreadDegrees = 80.0f;
                        burst.additive = true;
                        root.addComponent<ParticleEffect>(burst);
                    }};
}

// Creates the object in the parent's own scene and hangs it under the parent's node. The position
// is relative to the parent, so the child follows wherever the kart or its visuals go.
SceneObject& child(SceneObject& parent, const std::string& name, const Vec3& localPosition = {}) {
    SceneObject& object = parent.scene().createObject(name, &parent.node());
    object.node().setLocalPosition(localPosition);
    return object;
}

// Copies the tuning that lives on the Cart itself. The landing slow-down is left out because it
// belongs to the controller, and the two frictions because they come from the body tuning; the
// callers and buildKart set those.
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

// Who drives a kart, as the tree needs to know it.
struct KartDriver {
    // For a player the two fields below stay empty, as buildKart reads them for opponents alone.
    bool player = false;
    std::string names; // the list an opponent draws its name from
    std::shared_ptr<DriverNameDraw> nameDraw;
};

// The shared tree; returns the Cart so the caller can add its controller beside it, and in `parts`
// what the looks change.
Cart& buildKart(SceneObject& root, const KartBodyTuning& body, const CartTuning& tuning, const KartLook& look,
                const KartDriver& driver, KartModelParts& parts) {
    // The layer rules are in place before this kart gets its first collider.
    configureKartLayers(PhysicsWorld::of(root.scene().engine()));
    root.setLayer(PhysicsLayers::Cart);
    PhysicsBody& physics = root.addComponent<PhysicsBody>();
    physics.setMass(body.mass);
    // Contacts may push the body but not turn it, so a ram or a curb cannot tip the kart over.
    physics.setFreezeRotation(true);

    SceneObject& collider = child(root, "Collider");
    collider.setLayer(PhysicsLayers::Cart);
    // A capsule lying along the kart: its round underside rides over curbs and seams that would stop
    // a box's edge dead.
    const float radius = std::min(body.colliderSize.x, body.colliderSize.y) * 0.5f;
    // Half the smaller of width and height lets the capsule fit inside both: the default 1.5 by
    // 1.0 body gets a radius of 0.5. It must be added before the flanks, as it has to be the
    // object's first collider.
    collider.addComponent<CapsuleCollider>(radius, body.colliderSize.z, CapsuleAxis::Z);

    SceneObject& visuals = child(root, "CartVisuals", body.visualsOffset);
    SceneObject& base = child(visuals, "CartBase");
    // Fills the caller's `parts` as well. The skin and the stages below need it, and so does the
    // player template afterwards for the driver's lean.
    parts = buildKartModel(base, look);
    // Fitted before the looks pick a stage: every stage's parts lie inside the same outline anyway.
    addFlanks(collider, base, root.node());
    kart_looks::addUpgradeStages(base, parts, look, driver.player);
    kart_looks::addDriverSkin(parts);
    SceneObject& glider = child(visuals, "Glider", {0.0f, body.colliderSize.y * 1.4f, 0.0f});
    buildGliderModel(glider, look);
    // A kart starts with its glider put away; the Cart gets a pointer to it below.
    glider.setActive(false);

    SceneObject& tag = child(root, "ActorTag", {0.0f, body.colliderSize.y * 2.0f, 0.0f});
    ActorTag& actorTag = tag.addComponent<ActorTag>();
    if (!driver.player) {
        actorTag.names = driver.names;
        actorTag.nameDraw = driver.nameDraw;
        kart_looks::addOpponentTagDisplays(actorTag);
    }
    SceneObject& freeze = child(root, "FreezeParticles", body.visualsOffset);
    // The block is scaled from the collider so that it encloses the kart: the default 1.5 by 1.0
    // by 2.5 body gets ice of 1.875 by 1.5 by 2.875.
    item_models::buildIceBlock(freeze, body.colliderSize.x * 1.25f, body.colliderSize.y * 1.5f,
                               body.colliderSize.z * 1.15f);
    child(freeze, "Frost", {0.0f, body.colliderSize.y, 0.0f})
        .addComponent<ParticleEffect>(item_models::frostMist());
    // The mist is a child of the ice block, so this one switch hides both until the kart is
    // frozen.
    freeze.setActive(false);
    // Half the collider's length back puts the burst at the kart's tail, at z -1.25 for the
    // default body.
    SceneObject& burst = child(visuals, "BoostBurst", {0.0f, 0.4f, -body.colliderSize.z * 0.5f});
    burst.node().setLocalRotation(Quat::euler(-90.0f, 0.0f, 0.0f)); // particles leave along -Z
    ParticleEffect& boostBurst = burst.addComponent<ParticleEffect>(item_models::boostBurst());

    // Added once the tree stands, because the pointers set below lead to the children made above.
    // A new part that the Cart has to reach must be created before this point and assigned here.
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
    // Takes the common controller type, so the player's and the opponents' karts leave the ramp
    // with the same numbers. A value set here applies to the whole field.
    controller.glidingBoostVertical = glide.glidingBoostVertical;
    controller.glidingBoostVerticalMultiplier = glide.glidingBoostVerticalMultiplier;
    controller.flyingAcceleration = glide.flyingAcceleration;
    controller.glidingFinishGravity = glide.glidingFinishGravity;
}

void applyPlayerGlide(PlayerCartController& controller, const GlideTuning& glide) {
    // The shared finish jump comes first; what follows is read by the player's controller alone.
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

// Declared ahead because the opponent's contact handler in wireContacts calls it.
void flattenUnderGlider(OpponentCartController& opponent, const Contact& contact);

// Routes the root's contact events to the controller. The landing handler is added for both kinds,
// and then the controller's real type decides which further handler joins it, so a class derived
// from either kind is recognised too. The handlers hold Refs and do nothing once the controller is
// gone, since the event may still fire after that.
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
                live->OnOpponentCollision(contact);
            }
        });
    }
    if (auto* opponent = dynamic_cast<OpponentCartController*>(&controller)) {
        Ref<OpponentCartController> glider(opponent);
        contacts.EOnContactEnter.add([glider](const Contact& contact) {
            if (OpponentCartController* live = glider.get()) {
                // The track handler runs first, so the flatten test reads whatever state the
                // opponent is left in by it.
                live->OnTrackCollisionEnter(contact);
                flattenUnderGlider(*live, contact);
            }
        });
    }
}

// The authored event that flattens an opponent: the player's kart coming down on top of it from a glide.
void flattenUnderGlider(OpponentCartController& opponent, const Contact& contact) {
    // An opponent that is inactive, has no body or already flies on the knocked-out layer is left
    // alone, so a kart that is out of the race is not flattened as well.
    if (!opponent.isActive || contact.other == nullptr || !opponent.cart || !opponent.cart->body ||
        opponent.object().layer() == PhysicsLayers::OutOfRace) {
        return;
    }
    // The contact names a collider, which sits on a child of the kart, so the controller is looked
    // for up the tree. The track, the ground and other opponents yield null here and end the test.
    const auto* player = contact.other->object().getComponentInParent<PlayerCartController>();
    if (player == nullptr || !player->isGliding || !player->cart || !player->cart->body) {
        return;
    }
    // Compares the heights of the two bodies along world up. A gliding player at 2.0 over an
    // opponent at 1.2 is 0.8 above and flattens it; at 1.7 it is 0.5 above, which counts as an
    // ordinary bump.
    if (player->cart->body->position().y - opponent.cart->body->position().y > kFlattenHeight) {
        opponent.Flatten();
    }
}

// The volume in which an opponent knows the player's kart is near (its catch-up side step).
void addProximityVolume(SceneObject& root, OpponentCartController& controller, float radius) {
    SceneObject& volume = child(root, "ProximityVolume");
    volume.setLayer(kProximityLayer);
    // As a trigger the sphere reports overlaps without pushing. A solid one of the default 6 units
    // would shove neighbouring karts away.
    volume.addComponent<SphereCollider>(radius).setTrigger(true);
    TriggerEvent& relay = volume.addComponent<TriggerEvent>();
    Ref<OpponentCartController> target(&controller);
    // Enter and exit are wired as a pair, so the controller hears both when a kart comes near and
    // when it leaves again.
    relay.EOnVolumeEnter.add([target](Collider& other) {
        if (OpponentCartController* live = target.get()) {
            live->OnPlayerTriggerEnter(other);
        }
    });
    relay.EOnVolumeExit.add([target](Collider& other) {
        if (OpponentCartController* live = target.get()) {
            live->OnPlayerTriggerExit(other);
        }
    });
}

// Brings two tuning blocks onto the opponent's controller: how it is flung when rammed, and how it
// catches up. The ram threshold, the fever values and the growth data of the same knock-out block
// go to the player's controller instead, since the player does the ramming.
void applyKnockOut(OpponentCartController& controller, const KnockOutTuning& k, const CatchupTuning& c) {
    controller.killBounceStrength = k.killBounceStrength;
    controller.killBounceDirection = k.killBounceDirection;
    controller.killBounceDuration = k.killBounceDuration;
    controller.killBounceVelocitySlopeStart = k.killBounceVelocitySlopeStart;
    controller.killBounceVelocitySlopeEnd = k.killBounceVelocitySlopeEnd;
    controller.randomCatchupProbability = c.randomCatchupProbability;
    controller.catchupDelay = c.catchupDelay;
    controller.catchupMaxTrackPercentRemaining = c.catchupMaxTrackPercentRemaining;
    controller.catchupCheatJumpPlayerPercentOffset = c.catchupCheatJumpPlayerPercentOffset;
    controller.catchupAccelerationMultiplier = c.catchupAccelerationMultiplier;
    controller.catchupLeadMaxLead = c.catchupLeadMaxLead;
}

// One of the player kart's two loops on a child of its own: the engine and the fever thrusters.
SoundSource& loopSource(SceneObject& root, const char* objectName, const char* clipName, float volume) {
    // A child for each loop gives it a source with its own clip and volume, so the engine and the
    // thrusters can sound together. The clip is looked up when the kart is created, not when the
    // template is made.
    SoundSource& source = child(root, objectName).addComponent<SoundSource>();
    source.clip = GameSounds::clip(clipName);
    source.volume = volume;
    source.loop = true;
    return source;
}

// The item ring's size comes with the items of the installed content; without any, the defaults.
std::shared_ptr<const ItemSet> itemsForKarts() {
    // Asked while a template is being made, not for each kart. Track content installed later does
    // not reach templates that already exist; they have to be made again to use its items.
    const std::shared_ptr<const TrackContent> track = TrackContent::installed();
    if (track && track->items) {
        return track->items;
    }
    // Built the first time it is needed and shared from then on by the templates that find no
    // installed items.
    static const std::shared_ptr<const ItemSet> defaults = ItemSet::make(ItemContent{});
    return defaults;
}

} // namespace

// The build function captures its own copies of the tuning, so changing or replacing the content
// afterwards does not alter karts made from this template.
Template makePlayerKartTemplate(const KartContent& content) {
    const PlayerTuning player = content.player;
    const CartTuning cartTuning = content.cart;
    const GlideTuning glide = content.glide;
    const KnockOutTuning knockOut = content.knockOut;
    // Held by shared pointer to const, so the karts of this template read one copy of the growth
    // data and none can change it for another.
    auto growth = std::make_shared<const FeverKillData>(content.knockOut.growth);
    const std::shared_ptr<const ItemSet> items = itemsForKarts();
    return Template{
        "PlayerKart", [player, cartTuning, glide, knockOut, growth, items](SceneObject& root) {
            KartLook look = KartLook::player();
            // The tuned colour has to be in the look before buildKart runs, because the stage
            // textures are painted from the look there.
            look.body = player.body.color;
            // The player's driver is called by the typed name, not one of the list.
            KartModelParts parts;
            Cart& cart = buildKart(root, player.body, cartTuning, look, KartDriver{true, {}, {}}, parts);
            // The player's cruise speed is a single number and goes on the Cart. An opponent's is
            // a range and goes on its controller.
            cart.acceleration = player.acceleration;
            SceneObject& frame = child(root, "TrackFrame");
            PlayerCartController& controller = root.addComponent<PlayerCartController>();
            controller.t = &frame;
            // Needs both the driver found by buildKart and the controller just added, so it cannot
            // move above either of them.
            kart_looks::addDriverLean(parts, controller, player);
            controller.landingDuration = cartTuning.landingDuration;
            controller.startDistance = player.startDistance;
            controller.steeringStrength = player.steeringStrength;
            controller.steeringAmount = player.steeringAmount;
            controller.steeringPositionClamp = player.steeringPositionClamp;
            controller.steeringTurnStrength = player.steeringTurnStrength;
            controller.steeringSwitchStrength = player.steeringSwitchStrength;
            controller.accelerationEnginePitchMultiplier = player.accelerationEnginePitchMultiplier;
            controller.accelerationEnginePitchOffset = player.accelerationEnginePitchOffset;
            controller.accelerationEnginePitchSmoothing = player.accelerationEnginePitchSmoothing;
            controller.engineSoundSource = &loopSource(root, "EngineSound", "Engine", player.engineVolume);
            controller.engineThrusterSoundSource =
                &loopSource(root, "ThrusterSound", "Thrusters", player.thrusterVolume);
            applyPlayerGlide(controller, glide);
            controller.killHorizontalSpeed = knockOut.killHorizontalSpeed;
            controller.feverModeDuration = knockOut.feverModeDuration;
            controller.feverModeSpeedMltpl = knockOut.feverModeSpeedMltpl;
            // This stores the recipe for the burst, not a burst. Sparks appear when a copy is
            // created from it.
            controller.killBounceVFX = killBurstTemplate();
            controller.m_FeverKillData = growth;
            // The controller must already be on the root with its final type, since that type
            // selects the handlers.
            wireContacts(root, controller);
            items->addItemsHolder(root);
        }};
}

// `addController` may be empty, in which case the plain opponent controller is added. A factory
// that is given must put its controller on the root it receives and return it, as the tuning and
// the contact handlers are then applied to that one.
Template makeOpponentKartTemplate(const KartContent& content, OpponentControllerFactory addController) {
    const OpponentTuning opponent = content.opponent;
    const CartTuning cartTuning = content.cart;
    const GlideTuning glide = content.glide;
    const KnockOutTuning knockOut = content.knockOut;
    const CatchupTuning catchup = content.catchup;
    const auto driverNames = std::make_shared<const std::string>(content.driverNames);
    // The opponents this template makes are one race's field: none takes a name another has.
    const auto nameDraw = std::make_shared<DriverNameDraw>();
    // The folder is set while the template is being made, so it is known before the first tag from
    // this template asks for a flag.
    ImageFolder::setPath(ActorTag::kFlagsFolder, kart_looks::flagsFolder(),
                         "the drivers' tags show their names without flags (the flags come with Debian's "
                         "famfamfam-flag-png; KARTRACE_FLAGS_DIR names another folder)");
    // Each opponent the template makes wears the next colours of the palette.
    auto nextLook = std::make_shared<int>(0);
    const std::shared_ptr<const ItemSet> items = itemsForKarts();
    return Template{"OpponentKart", [opponent, cartTuning, glide, knockOut, catchup, addController, nextLook,
                                     driverNames, nameDraw, items](SceneObject& root) {
                        KartModelParts parts;
                        // The counter is raised after use: the first opponent gets look 0, the
                        // second look 1. It sits behind a shared pointer, so copies of the build
                        // function keep counting together instead of each starting again at 0.
                        buildKart(root, opponent.body, cartTuning, KartLook::opponent((*nextLook)++),
                                  KartDriver{false, *driverNames, nameDraw}, parts);
                        OpponentCartController& controller =
                            addController ? addController(root) : root.addComponent<OpponentCartController>();
                        controller.landingDuration = cartTuning.landingDuration;
                        controller.startAdvantage = opponent.startAdvantage;
                        // The whole range is handed over here, so the template itself does not
                        // settle on a speed for the kart.
                        controller.acceleration = opponent.acceleration;
                        controller.steeringClamp = opponent.steeringClamp;
                        controller.steeringStrength = opponent.steeringStrength;
                        controller.steeringMultiplier = opponent.steeringMultiplier;
                        controller.steeringVolatility = opponent.steeringVolatility;
                        controller.waypointSteeringStrength = opponent.waypointSteeringStrength;
                        applyFinishJump(controller, glide);
                        applyKnockOut(controller, knockOut, catchup);
                        addProximityVolume(root, controller, catchup.proximityRadius);
                        wireContacts(root, controller);
                        items->addItemsHolder(root);
                    }};
}

// The crown is a template of its own, outside the kart trees, so it can pass from one leader to
// another. Its tuning is captured by value like that of the karts.
Template makeCrownTemplate(const KartContent& content) {
    const CrownTuning tuning = content.crown;
    return Template{"Crown", [tuning](SceneObject& root) {
                        buildCrownModel(root);
                        Crown& crown = root.addComponent<Crown>();
                        crown.offset = tuning.offset;
                        crown.defaultHeightOffset = tuning.defaultHeightOffset;
                        crown.playerHeightOffset = tuning.playerHeightOffset;
                        crown.playerScaleMultiplier = tuning.playerScaleMultiplier;
                        crown.rotationSpeed = tuning.rotationSpeed;
                        crown.reassignDuration = tuning.reassignDuration;
                        crown.reassignScale = tuning.reassignScale;
                    }};
}

} // namespace kr
