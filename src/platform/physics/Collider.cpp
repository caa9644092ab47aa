/*
 * Ties a collider's component hooks to the physics world: enabling attaches it, disabling detaches
 * it, and a changed shape or trigger flag asks for a rebuild only while world_ is set.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"

#include <btBulletCollisionCommon.h>

namespace kr {

Collider::Collider() = default;

Collider::~Collider() {
    // Hooks always run before a component goes; this only matters for a scene torn down without them.
    if (world_ != nullptr) {
        world_->detachCollider(*this);
    }
    // Separate from the world_ check because a collider already detached can still be named in
    // waiting notices; the weak pointer locks only while its world pointer is still owned.
    if (const auto home = home_.lock()) {
        (*home)->forgetCollider(*this);
    }
}

void Collider::setTrigger(bool trigger) {
    if (trigger_ == trigger) {
        return;
    }
    trigger_ = trigger;
    shapeChanged();
}

PhysicsBody* Collider::attachedBody() const {
    // body_ is bound only while in the world, so outside it the body is searched for on each call.
    if (world_ != nullptr) {
        return body_;
    }
    return PhysicsWorld::findBodyFor(*this);
}

bool Collider::containsPoint(const Vec3& /*worldPoint*/) const {
    return false;
}

void Collider::onEnabled() {
    PhysicsWorld::of(engine()).attachCollider(*this);
}

void Collider::onDisabled() {
    if (world_ != nullptr) {
        world_->detachCollider(*this);
    }
}

void Collider::onDestroyed() {
    if (const auto home = home_.lock()) {
        (*home)->flushExitsOf(*this);
    }
}

void Collider::drawShape(DebugDraw& /*draw*/, const Color& /*color*/) const {}

void Collider::shapeChanged() {
    if (world_ != nullptr) {
        world_->rebuildCollider(*this);
    }
}

} // namespace kr
