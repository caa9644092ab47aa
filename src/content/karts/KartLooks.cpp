/*
 * Dresses a kart whose model has already been built. The parts list from the model builder says
 * which objects to switch, paint or move, and these functions hand them to controllers placed on
 * the kart's base or on the driver. The kart templates call them while the tree is being built, so
 * a new kart already shows stage 0. A model without a driver passes through the driver functions
 * unchanged.
 */
#include "content/karts/KartLooks.h"

#include "carts/ActorAnimationController.h"
#include "carts/ActorController.h"
#include "carts/ActorTag.h"
#include "carts/PlayerCartController.h"
#include "carts/PlayerKartUpgradeController.h"
#include "content/karts/KartContent.h"
#include "content/models/KartPaint.h"
#include "platform/anim/StateAnimator.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <cstdlib>

namespace kr::kart_looks {
namespace {

std::vector<Ref<SceneObject>> refs(const std::vector<SceneObject*>& objects) {
    return {objects.begin(), objects.end()};
}

} // namespace

KartUpgradeController& addUpgradeStages(SceneObject& base, const KartModelParts& parts, const KartLook& look,
                                        bool player) {
    // Both branches give the base type, so the code below fills a player's and an opponent's
    // controller alike.
    KartUpgradeController& looks = player ? base.addComponent<PlayerKartUpgradeController>()
                                          : base.addComponent<KartUpgradeController>();
    looks.cartBodyRenderer = parts.body;
    looks.tailpipes = {parts.tailpipes[0], parts.tailpipes[1]};
    looks.tailpipePositionSmall = parts.tailpipeSmall;
    looks.tailpipePositionBig = parts.tailpipeBig;
    for (int stage = 0; stage < KartModelParts::kStages; ++stage) {
        KartUpgrade& upgrade = looks.cartUpgrades[stage];
        upgrade.upgradesActive = refs(parts.addedAt[static_cast<size_t>(stage)]);
        upgrade.upgradesInactive = refs(parts.removedAt[static_cast<size_t>(stage)]);
        upgrade.cartTexture = KartPaint::body(look, stage);
    }
    // Stock pipes sit close together; from stage 2 they are spread wide. Every reached stage's
    // event runs in stage order, so the last layout reached wins.
    Ref<KartUpgradeController> self(&looks);
    // The handler is stored inside the component it calls, so it keeps a Ref and looks the
    // controller up when it runs, instead of holding the bare reference.
    looks.cartUpgrades[0].customUpgradeEvent.add([self] {
        if (KartUpgradeController* live = self.get()) {
            live->SetTailpipePosition(false);
        }
    });
    looks.cartUpgrades[2].customUpgradeEvent.add([self] {
        if (KartUpgradeController* live = self.get()) {
            live->SetTailpipePosition(true);
        }
    });
    // Comes last because it applies what was filled in above: called earlier, it would find
    // neither the stage's parts nor its tail pipe handler.
    looks.SetUpgradeStage(0);
    return looks;
}

void addDriverSkin(const KartModelParts& parts) {
    if (parts.driver == nullptr) {
        return;
    }
    ActorController& actor = parts.driver->addComponent<ActorController>();
    for (MeshRenderer* renderer : parts.suit) {
        actor.actorRenderers.emplace_back(renderer);
    }
    actor.actorSkins = KartPaint::driverSkins();
}

void addDriverLean(const KartModelParts& parts, PlayerCartController& player, const PlayerTuning& tuning) {
    if (parts.driver == nullptr) {
        return;
    }
    SceneObject& driver = *parts.driver;
    const Vec3 seat = driver.node().localPosition();
    // One pose over the steering from full left (-1) to full right (1): the body rolls and slides
    // into the turn and the head looks into it.
    AnimatorState lean;
    lean.name = "Lean";
    lean.loop = true;
    AnimationTrack roll;
    roll.property = AnimatedProperty::LocalEulerAngles;
    roll.x = Curve::constant(0.0f);
    roll.y = Curve::easeInOut(-1.0f, -10.0f, 1.0f, 10.0f);
    roll.z = Curve::easeInOut(-1.0f, 18.0f, 1.0f, -18.0f);
    roll.sampledBy = ActorAnimationController::kSteering;
    lean.tracks.push_back(std::move(roll));
    AnimationTrack slide;
    slide.property = AnimatedProperty::LocalPosition;
    // The track sets the whole local position, so its keys are built around the seat: a seat at x
    // 0.3 slides between 0.18 and 0.42. Height and depth are held at the seat's own values, since
    // zeros there would pull the driver to its parent's origin.
    slide.x = Curve::easeInOut(-1.0f, seat.x - 0.12f, 1.0f, seat.x + 0.12f);
    slide.y = Curve::constant(seat.y);
    slide.z = Curve::constant(seat.z);
    slide.sampledBy = ActorAnimationController::kSteering;
    lean.tracks.push_back(std::move(slide));
    StateAnimator& animator = driver.addComponent<StateAnimator>();
    animator.states.push_back(std::move(lean));

    ActorAnimationController& controller = driver.addComponent<ActorAnimationController>();
    controller.playerCartController = &player;
    controller.animator = &animator;
    controller.tiltStrength = tuning.tiltStrength;
    controller.actorTiltSmoothing = tuning.actorTiltSmoothing;
}

void addOpponentTagDisplays(ActorTag& tag) {
    tag.plate = true;
}

// The environment is read on each call, so what counts is its value when the opponent template is
// made.
std::string flagsFolder() {
    if (const char* fromEnvironment = std::getenv("KARTRACE_FLAGS_DIR")) {
        return fromEnvironment;
    }
    return "/usr/share/flags/countries/16x11";
}

} // namespace kr::kart_looks
