/*
 * Wraps one Bullet rigid body whose shape is a compound that the world fills with colliders.
 * Placement lives on the scene node, while velocities, forces and friction go straight to Bullet.
 * Mass, the kinematic flag and the rotation locks are held here, and applyMassProperties derives
 * Bullet's mass, inertia, flags and angular factor from them. While world_ is set, gravity and
 * kinematic changes go through PhysicsWorld, which also attaches and detaches the body as it is
 * enabled and disabled.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/core/Log.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/ColliderMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneNode.h"

#include <btBulletDynamicsCommon.h>

namespace kr {
namespace {

// Returns true when the value was refused, so callers go on only when it returns false.
bool refuseNonFinite(const Vec3& v, const char* what) {
    if (collidermath::isFinite(v)) {
        return false;
    }
    Log::error(std::string("PhysicsBody: ") + what + " is not finite; ignored");
    return true;
}

} // namespace

PhysicsBody::PhysicsBody() : compound_(std::make_unique<btCompoundShape>(true, 0)) {
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(), btVector3(0, 0, 0));
    rigid_ = std::make_unique<btRigidBody>(info);
    rigid_->setUserPointer(this);
    rigid_->setUserIndex(static_cast<int>(bullet::ObjectKind::Body));
    // A kart controller sets velocities every step; a sleeping body would ignore them.
    rigid_->setActivationState(DISABLE_DEACTIVATION);
    // Bullet's own damping stays at zero; drag_ and angularDrag_ hold the drag instead.
    rigid_->setDamping(0.0f, 0.0f);
    rigid_->setFriction(friction_);
    applyMassProperties();
}

PhysicsBody::~PhysicsBody() {
    // Bullet's world keeps a raw pointer to the rigid body, so it has to be taken out before it is
    // destroyed.
    if (world_ != nullptr) {
        world_->detachBody(*this);
    }
    // The rigid body points at the compound, so it goes first.
    rigid_.reset();
    compound_.reset();
}

Vec3 PhysicsBody::position() const {
    return node().position();
}
void PhysicsBody::setPosition(const Vec3& position) {
    if (!refuseNonFinite(position, "position")) {
        node().setPosition(position);
    }
}
Quat PhysicsBody::rotation() const {
    return node().rotation();
}
void PhysicsBody::setRotation(const Quat& rotation) {
    node().setRotation(rotation);
}

Vec3 PhysicsBody::velocity() const {
    return bullet::fromBt(rigid_->getLinearVelocity());
}

void PhysicsBody::setVelocity(const Vec3& velocity) {
    if (refuseNonFinite(velocity, "velocity")) {
        return;
    }
    rigid_->setLinearVelocity(bullet::toBt(velocity));
}

Vec3 PhysicsBody::angularVelocity() const {
    return bullet::fromBt(rigid_->getAngularVelocity());
}

void PhysicsBody::setAngularVelocity(const Vec3& angularVelocity) {
    if (refuseNonFinite(angularVelocity, "angular velocity")) {
        return;
    }
    // Bullet's angular factor limits what impulses and torques add, not a velocity set directly,
    // so locked axes are zeroed here.
    const Vec3 allowed{lockX_ ? 0.0f : angularVelocity.x, lockY_ ? 0.0f : angularVelocity.y,
                       lockZ_ ? 0.0f : angularVelocity.z};
    rigid_->setAngularVelocity(bullet::toBt(allowed));
}

void PhysicsBody::addForce(const Vec3& force) {
    if (!refuseNonFinite(force, "force")) {
        rigid_->applyCentralForce(bullet::toBt(force));
    }
}

void PhysicsBody::addImpulse(const Vec3& impulse) {
    if (!refuseNonFinite(impulse, "impulse")) {
        rigid_->applyCentralImpulse(bullet::toBt(impulse));
    }
}

void PhysicsBody::setUseGravity(bool use) {
    if (useGravity_ == use) {
        return;
    }
    useGravity_ = use;
    // Outside a world the choice is only stored; attachBody applies it later through
    // addBodyToBullet.
    if (world_ != nullptr) {
        world_->refreshBodyGravity(*this);
    }
}

void PhysicsBody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) {
        return;
    }
    kinematic_ = kinematic;
    // In a world the body must be taken out and added again around the change, which
    // refreshBodyMotion does.
    if (world_ != nullptr) {
        world_->refreshBodyMotion(*this);
    } else {
        applyMassProperties();
    }
}

bool PhysicsBody::setMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::error("PhysicsBody: mass must be finite and positive, got " + std::to_string(mass));
        return false;
    }
    mass_ = mass;
    // Inertia depends on mass and is worked out again with it. A kinematic body keeps zero mass in
    // Bullet, and mass_ waits until it turns dynamic.
    applyMassProperties();
    return true;
}

bool PhysicsBody::setDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        return false;
    }
    drag_ = drag;
    return true;
}

bool PhysicsBody::setAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        return false;
    }
    angularDrag_ = drag;
    return true;
}

bool PhysicsBody::setFriction(float friction) {
    if (!std::isfinite(friction) || friction < 0.0f) {
        Log::error("PhysicsBody: friction must be finite and at least 0, got " + std::to_string(friction));
        return false;
    }
    friction_ = friction;
    rigid_->setFriction(friction);
    return true;
}

void PhysicsBody::setRotationLocked(bool x, bool y, bool z) {
    lockX_ = x;
    lockY_ = y;
    lockZ_ = z;
    applyAngularFactor();
    // Setting the current spin again passes it through the new locks: (1, 2, 3) with x and z
    // locked becomes (0, 2, 0).
    setAngularVelocity(angularVelocity());
}

void PhysicsBody::applyMassProperties() {
    int flags = rigid_->getCollisionFlags();
    if (kinematic_) {
        rigid_->setMassProps(0.0f, btVector3(0, 0, 0));
        // setMassProps(0) marks the body static; a kinematic body is not static (it moves and pairs
        // with static triggers).
        flags = (flags | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT;
        rigid_->setCollisionFlags(flags);
        // A velocity left from the body's dynamic time must not carry on once code places it.
        rigid_->setLinearVelocity(btVector3(0, 0, 0));
        rigid_->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        // With no child shapes the inertia stays zero, which Bullet turns into a zero inverse
        // inertia: torque cannot turn an empty body.
        if (compound_->getNumChildShapes() > 0) {
            compound_->calculateLocalInertia(mass_, inertia);
        }
        rigid_->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid_->setMassProps(mass_, inertia);
    }
    // The world-space tensor is derived from the local inertia just set and would otherwise still
    // hold the old value.
    rigid_->updateInertiaTensor();
    // Bullet keeps gravity as a force scaled by the mass it had when gravity was set.
    rigid_->setGravity(rigid_->getGravity());
    applyAngularFactor();
}

void PhysicsBody::applyAngularFactor() {
    rigid_->setAngularFactor(btVector3(lockX_ ? 0.0f : 1.0f, lockY_ ? 0.0f : 1.0f, lockZ_ ? 0.0f : 1.0f));
    // A body locked on every axis never turns (nothing here applies torque), and the gyroscopic term
    // of a body that does not turn is zero: the solver need not work it out every step.
    const int gyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    rigid_->setFlags(lockX_ && lockY_ && lockZ_ ? rigid_->getFlags() & ~gyroscopic
                                                : rigid_->getFlags() | gyroscopic);
}

void PhysicsBody::onEnabled() {
    PhysicsWorld::of(engine()).attachBody(*this);
}

void PhysicsBody::onDisabled() {
    // A world that is destroyed first detaches its bodies, which leaves world_ null here.
    if (world_ != nullptr) {
        world_->detachBody(*this);
    }
}

} // namespace kr
