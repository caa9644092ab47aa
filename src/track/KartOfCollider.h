#pragma once

namespace kr {

class Collider;
class ICartBody;
class ITrackFollower;

// How the track objects find the kart behind a collider. A kart's colliders hang on child nodes of
// the kart's root, which carries the body and the controller; colliders of anything else find none.
namespace kart_of_collider {

// The kart body on the collider's parent node or its ancestors.
ICartBody* cartBody(const Collider& collider);
// The controller on the collider's parent node or its ancestors.
ITrackFollower* controller(const Collider& collider);
// The controller on the collider's own node or its ancestors.
ITrackFollower* controllerFromOwnNode(const Collider& collider);
// Whether the collider's parent node itself (no further ancestor) carries the player's controller.
bool parentIsPlayer(const Collider& collider);
bool isPlayer(const ITrackFollower* controller);

} // namespace kart_of_collider
} // namespace kr
