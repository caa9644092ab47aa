#pragma once

#include "content/karts/KartContent.h"
#include "platform/scene/Template.h"

#include <functional>

namespace kr {

// The two kart templates. Both build the same tree, on the "Cart" physics layer:
//
//   root        PhysicsBody (rotation frozen; the body takes the visuals' heading), Cart, the
//               controller, CollisionEvent wired to the controller's contact handlers
//   ├ Collider  the solid capsule along the kart that rides the ground, and a box of the model's
//   │           width and length above it (track objects look for the kart on the collider's parent)
//   ├ ProximityVolume  the trigger sphere that senses the player's kart (opponents only)
//   ├ CartVisuals  follows the body, carries the heading
//   │  ├ CartBase  tilted to the ground; the kart's body and driver meshes and its upgrade stages
//   │  │           (KartUpgradeController; the player's answers IPlayerKartLooks); the Driver under
//   │  │           it wears a random skin (ActorController) and, the player's, leans into the
//   │  │           steering (ActorAnimationController, StateAnimator)
//   │  └ Glider    wings, inactive until a glide opens them
//   ├ ActorTag     the driver's tag (ActorTag): an opponent's name over a flag; FreezeParticles (inactive)
//   └ TrackFrame   the player's track frame (player only)
Template makePlayerKartTemplate(const KartContent& content);

class OpponentCartController;
class SceneObject;
// `addController` adds the opponent's controller (a subclass, say); by default a plain one.
using OpponentControllerFactory = std::function<OpponentCartController&(SceneObject& root)>;
Template makeOpponentKartTemplate(const KartContent& content, OpponentControllerFactory addController = {});

// The leader's crown: the model under a Crown with the content's tuning.
Template makeCrownTemplate(const KartContent& content);

} // namespace kr
