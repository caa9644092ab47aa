#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace kr {

class DebugDraw;
class PhysicsBody;
class PhysicsWorld;

// Base of every collider. A collider belongs to the nearest live PhysicsBody on its own object or on
// an ancestor; with none it is static. Solid colliders of a body move with it; triggers detect overlaps
// and never push anything. The collider's physics layer is its object's layer.
//
// Notices (onVolume*, onContact*) go to the live components of the collider's object and, when its
// body sits on an ancestor, of the body's object too. Trigger notices need a body on at least one side.
//
// Leaving the world: a collider that is deactivated, disabled or destroyed leaves the physics world at
// once. Every trigger overlap or contact it had gets an exit notice on the next physics step, delivered
// only to components that are live then. A destroyed collider is gone by the next step, so its exits go
// out when it is destroyed at the end of the frame, unless a step ran in between. Coming back (enabled
// or activated again) inside a volume gives a fresh enter.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);

    // This collider's body, or null for a static collider.
    PhysicsBody* attachedBody() const;

    // Whether the world point lies inside the shape. Meshes have no inside. Rays that start inside a
    // collider pass through it.
    virtual bool containsPoint(const Vec3& worldPoint) const;

    void onEnabled() final;
    void onDisabled() final;
    void onDestroyed() final;

protected:
    // A new Bullet shape in world units: the node's world scale is applied, the offset is not.
    virtual std::unique_ptr<btCollisionShape> createShape(const Vec3& worldScale) = 0;
    // Where the shape sits relative to the node, in the node's local (unscaled) space.
    virtual Vec3 shapeOffset() const { return {}; }
    // Concave shapes are never part of a body's compound shape.
    virtual bool isConcave() const { return false; }
    virtual void drawShape(DebugDraw& draw, const Color& color) const;
    // Subclasses call this after changing what createShape builds.
    void shapeChanged();

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;     // set while in the world
    std::weak_ptr<PhysicsWorld*> home_; // the world that may still hold notices about this collider
    PhysicsBody* body_ = nullptr;       // bound body while in the world
    uint64_t id_ = 0;                   // registration serial, the order notices go out in
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> standalone_; // static solids, meshes and triggers
    int childIndex_ = -1;                           // index in the body's compound shape
    uint64_t stamp_ = 0;
    int filterLayer_ = 0;
    Vec3 shapeScale_ = Vec3::one();
    bool trigger_ = false;
};

} // namespace kr
