/*
 * Finds the kart behind a collider by searching up the scene tree. The lookups differ in where
 * they start and how far they climb, so they are not interchangeable.
 */
#include "track/KartOfCollider.h"

#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "track/ICartBody.h"
#include "track/ITrackFollower.h"

namespace kr::kart_of_collider {
namespace {

const SceneObject* parentOf(const Collider& collider) {
    return collider.object().parentObject();
}

} // namespace

ICartBody* cartBody(const Collider& collider) {
    // Starts at the parent, so a cart body on the collider's own object is missed and a root
    // collider gives null.
    const SceneObject* parent = parentOf(collider);
    return parent != nullptr ? parent->getComponentInParent<ICartBody>() : nullptr;
}

ITrackFollower* controller(const Collider& collider) {
    const SceneObject* parent = parentOf(collider);
    return parent != nullptr ? parent->getComponentInParent<ITrackFollower>() : nullptr;
}

// Also finds a controller on the collider's own object.
ITrackFollower* controllerFromOwnNode(const Collider& collider) {
    return collider.object().getComponentInParent<ITrackFollower>();
}

bool parentIsPlayer(const Collider& collider) {
    const SceneObject* parent = parentOf(collider);
    // Looks at the direct parent only, without climbing further.
    return parent != nullptr && isPlayer(parent->getComponent<ITrackFollower>());
}

bool isPlayer(const ITrackFollower* controller) {
    return controller != nullptr && controller->IsPlayer();
}

} // namespace kr::kart_of_collider
