#pragma once

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCompoundShape;
class btRigidBody;

namespace kr {

class Collider;
class PhysicsWorld;

// A rigid body on its object's node. Its solid colliders (on the object or its descendants, up to
// the next body) form its shape; the centre of mass is the node's origin. Each physics step the world
// pushes node moves made by code into the body (a teleport that keeps the velocity), steps, and writes
// the body's placement back to the node.
//
// Bodies never sleep, so a set velocity always applies. A kinematic body is placed by code only: it
// pushes dynamic bodies but nothing pushes it, and its velocity reads the motion of its last step.
class PhysicsBody final : public Component {
public:
    PhysicsBody();
    ~PhysicsBody() override;

    // The node's placement; setting one moves the node, and the body follows on the next step.
    Vec3 position() const;
    void setPosition(const Vec3& position);
    Quat rotation() const;
    void setRotation(const Quat& rotation);

    Vec3 velocity() const;                  // units per second
    void setVelocity(const Vec3& velocity); // replaces the velocity
    Vec3 angularVelocity() const;           // radians per second about world axes
    void setAngularVelocity(const Vec3& angularVelocity);
    // A force (mass x units/s²) acting through the next step only.
    void addForce(const Vec3& force);
    // An instant change of momentum: the velocity changes by impulse / mass.
    void addImpulse(const Vec3& impulse);

    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    float mass() const { return mass_; }
    // Refuses a mass that is not finite and positive.
    bool setMass(float mass);
    // Fraction of speed lost per second: each step the velocity is scaled by max(0, 1 - drag × step).
    float drag() const { return drag_; }
    bool setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    bool setAngularDrag(float drag);
    // Surface friction of all the body's solid colliders. A contact's friction is the product of
    // both sides' values, so 0 here means nothing this body touches rubs against it. Refuses a value
    // that is not finite or is negative.
    float friction() const { return friction_; }
    bool setFriction(float friction);

    // Locks rotation about world axes; a locked axis keeps its angular speed at zero.
    void setRotationLocked(bool x, bool y, bool z);
    bool rotationLockedX() const { return lockX_; }
    bool rotationLockedY() const { return lockY_; }
    bool rotationLockedZ() const { return lockZ_; }
    void setFreezeRotation(bool freeze) { setRotationLocked(freeze, freeze, freeze); }
    bool freezeRotation() const { return lockX_ && lockY_ && lockZ_; }

    // The solid colliders that make up the shape, in compound order.
    const std::vector<Collider*>& colliders() const { return children_; }

    void onEnabled() final;
    void onDisabled() final;

private:
    friend class PhysicsWorld;

    void applyMassProperties();
    void applyAngularFactor();

    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> rigid_;
    std::vector<Collider*> children_;
    PhysicsWorld* world_ = nullptr;
    Vec3 stepStartVelocity_; // before the last step's contacts changed it
    uint64_t stamp_ = 0;
    int serial_ = 0; // non-zero while in the world; Bullet's pair filter compares owners by it
    int filterLayer_ = -1;
    bool filterHasShape_ = false;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float friction_ = 0.5f; // Bullet's default
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool lockX_ = false;
    bool lockY_ = false;
    bool lockZ_ = false;
};

} // namespace kr
