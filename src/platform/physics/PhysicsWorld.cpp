/*
 * Registers colliders and bodies with Bullet and keeps both sides matched as they come, go or
 * change. Plugging puts a solid convex collider into the compound of its nearest registered body;
 * triggers, concave shapes and colliders without a body get a collision object of their own. A
 * change of owner is an unplug followed by a plug, and a change to a compound also takes its body
 * out of Bullet and back in. Touching pairs lost by a leaving collider are queued as exits instead
 * of being reported on the spot.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletBridge.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

// Registration: how colliders and bodies get into Bullet and out again. The step itself is in
// PhysicsWorldStep.cpp and ray casts in PhysicsWorldRaycast.cpp.

namespace kr {
namespace {

// A btTransform holds position and rotation but no scale, so scale has to be built into the shape
// itself.
btTransform colliderWorldTransform(const Collider& collider, const Vec3& offset) {
    const SceneNode& node = collider.node();
    return bullet::toBt(node.transformPoint(offset), node.rotation());
}

template <typename T> void eraseValue(std::vector<T*>& values, const T* value) {
    values.erase(std::remove(values.begin(), values.end(), value), values.end());
}

} // namespace

PhysicsWorld::PhysicsWorld()
    : handle_(std::make_shared<PhysicsWorld*>(this)), bullet_(std::make_unique<BulletWorld>()) {
    bullet_->world().setGravity(bullet::toBt(gravity_));
    // Nothing is paired yet, so the current matrix counts as applied.
    appliedLayerRevision_ = layers_.revision();
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the services go; whatever is still here must not point at us.
    while (!colliders_.empty()) {
        detachCollider(*colliders_.back());
    }
    while (!bodies_.empty()) {
        detachBody(*bodies_.back());
    }
    // The detaches above queued exits for pairs still touching; they are dropped undelivered.
    pendingExits_.clear();
}

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    return engine.ensureService<PhysicsWorld>();
}

void PhysicsWorld::setGravity(const Vec3& gravity) {
    gravity_ = gravity;
    bullet_->world().setGravity(bullet::toBt(gravity));
    for (PhysicsBody* body : bodies_) {
        refreshBodyGravity(*body);
    }
}

// Walks from the collider's own object up through its parents, so the nearest body wins. A body
// outside the world is passed over, which lets a collider fall to one further up.
PhysicsBody* PhysicsWorld::findBodyFor(const Collider& collider) {
    for (const SceneObject* o = &collider.object(); o != nullptr; o = o->parentObject()) {
        for (const auto& component : o->components()) {
            auto* body = dynamic_cast<PhysicsBody*>(component.get());
            if (body != nullptr && body->world_ != nullptr) {
                return body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::attachCollider(Collider& collider) {
    if (collider.world_ != nullptr) {
        return;
    }
    collider.world_ = this;
    collider.home_ = handle_;
    // The id is kept across leaving and coming back, so a collider's place in the notice order is stable.
    if (collider.id_ == 0) {
        collider.id_ = nextColliderId_++;
    }
    colliders_.push_back(&collider);
    plugCollider(collider, findBodyFor(collider));
}

// Unplugs the collider, then moves its known pairs from both trackers into pendingExits_. The flag
// stored with each pair is false for a trigger pair and true for a contact.
void PhysicsWorld::detachCollider(Collider& collider) {
    if (collider.world_ != this) {
        return;
    }
    unplugCollider(collider);
    eraseValue(colliders_, &collider);
    collider.world_ = nullptr;

    forgotten_.clear();
    triggers_.forget(&collider, forgotten_);
    for (const ColliderPair& pair : forgotten_) {
        pendingExits_.push_back({pair, false});
    }
    forgotten_.clear();
    contacts_.forget(&collider, forgotten_);
    for (const ColliderPair& pair : forgotten_) {
        pendingExits_.push_back({pair, true});
    }
}

void PhysicsWorld::rebuildCollider(Collider& collider) {
    if (collider.world_ == this) {
        replugCollider(collider);
    }
}

void PhysicsWorld::flushExitsOf(const Collider& collider) {
    std::vector<PendingExit> due;
    for (const PendingExit& exit : pendingExits_) {
        if (exit.pair.involves(&collider)) {
            due.push_back(exit);
        }
    }
    if (due.empty()) {
        return;
    }
    // The due exits are copied and leave the queues before delivery, so code run by a delivery
    // cannot find them still waiting.
    forgetCollider(collider);
    for (const PendingExit& exit : due) {
        deliverExit(exit);
    }
}

void PhysicsWorld::forgetCollider(const Collider& collider) {
    auto involves = [&](const PendingExit& e) { return e.pair.involves(&collider); };
    pendingExits_.erase(std::remove_if(pendingExits_.begin(), pendingExits_.end(), involves),
                        pendingExits_.end());
    deliveringExits_.erase(std::remove_if(deliveringExits_.begin(), deliveringExits_.end(), involves),
                           deliveringExits_.end());
}

void PhysicsWorld::attachBody(PhysicsBody& body) {
    if (body.world_ != nullptr) {
        return;
    }
    // Set before the colliders are looked at, because findBodyFor skips a body whose world_ is
    // null.
    body.world_ = this;
    body.serial_ = nextBodySerial_++;
    bodies_.push_back(&body);
    const btTransform placement = bullet::toBt(body.node().position(), body.node().rotation());
    body.rigid_->setWorldTransform(placement);
    // Both transforms get the same placement, so Bullet does not interpolate from wherever the
    // body was before.
    body.rigid_->setInterpolationWorldTransform(placement);
    body.stamp_ = bullet::placementStamp(body.node());
    body.applyMassProperties();
    addBodyToBullet(body);
    // Colliders that joined before their body (or that belonged to a body further up) move into it.
    const std::vector<Collider*> registered = colliders_;
    for (Collider* collider : registered) {
        if (collider->world_ == this && findBodyFor(*collider) != collider->body_) {
            replugCollider(*collider);
        }
    }
}

void PhysicsWorld::detachBody(PhysicsBody& body) {
    if (body.world_ != this) {
        return;
    }
    bullet_->world().removeRigidBody(body.rigid_.get());
    eraseValue(bodies_, &body);
    // Cleared before the colliders are plugged in again: findBodyFor then passes this body over,
    // and bodyShapeChanged does not add it back to Bullet as its children leave. They end up in a
    // body further up or standing alone.
    body.world_ = nullptr;
    const std::vector<Collider*> registered = colliders_;
    for (Collider* collider : registered) {
        if (collider->body_ == &body) {
            replugCollider(*collider);
        }
    }
    body.serial_ = 0;
}

void PhysicsWorld::refreshBodyGravity(PhysicsBody& body) {
    btRigidBody& rigid = *body.rigid_;
    if (body.useGravity_ && !body.kinematic_) {
        rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(bullet::toBt(gravity_));
    } else {
        // Bullet hands its world gravity to bodies as they are added or when that gravity changes,
        // unless this flag is set. Zeroing the body's own gravity alone would not last.
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::refreshBodyMotion(PhysicsBody& body) {
    // Removing the body drops its cached pairs, and adding it again files it under its new flags.
    // Gravity follows too, since addBodyToBullet refreshes it and a kinematic body gets none.
    bullet_->world().removeRigidBody(body.rigid_.get());
    body.applyMassProperties();
    addBodyToBullet(body);
}

int PhysicsWorld::bodyLayer(const PhysicsBody& body) const {
    // Bullet filters whole bodies: the body takes the layer of its first solid collider.
    return body.children_.empty() ? body.object().layer() : body.children_.front()->object().layer();
}

void PhysicsWorld::addBodyToBullet(PhysicsBody& body) {
    btRigidBody& rigid = *body.rigid_;
    body.filterLayer_ = bodyLayer(body);
    body.filterHasShape_ = !body.children_.empty();
    // A body without solid colliders still moves (and carries its triggers) but touches nothing.
    const int flags = rigid.getCollisionFlags();
    rigid.setCollisionFlags(body.filterHasShape_ ? flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE
                                                 : flags | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    rigid.setUserIndex2(body.serial_);
    // Layer 8 gives group 256, and its mask lacks bit 1024 if it does not collide with layer 10. A
    // body without a shape gets 0 for both and so shares no bit with any layer.
    const int group = body.filterHasShape_ ? static_cast<int>(PhysicsLayers::maskOf(body.filterLayer_)) : 0;
    const int mask = body.filterHasShape_ ? static_cast<int>(layers_.collisionMask(body.filterLayer_)) : 0;
    bullet_->world().addRigidBody(&rigid, group, mask);
    refreshBodyGravity(body);
}

void PhysicsWorld::addStandaloneToBullet(Collider& collider) {
    // The layer is recorded as filed, since Bullet keeps the group and mask it was given even if
    // the object's layer changes.
    collider.filterLayer_ = collider.object().layer();
    const int group = static_cast<int>(PhysicsLayers::maskOf(collider.filterLayer_));
    const int mask = static_cast<int>(layers_.collisionMask(collider.filterLayer_));
    bullet_->world().addCollisionObject(collider.standalone_.get(), group, mask);
}

void PhysicsWorld::plugCollider(Collider& collider, PhysicsBody* body) {
    collider.body_ = body;
    collider.filterLayer_ = collider.object().layer();
    collider.shapeScale_ = bullet::absScale(collider.node().lossyScale());
    collider.shape_ = collider.createShape(collider.shapeScale_);
    // A collider without a shape stays registered and keeps its body_, but has neither a child
    // index nor a standalone object, so unplugging it has nothing to take out of Bullet.
    if (!collider.shape_) {
        collider.stamp_ = bullet::placementStamp(collider.node());
        return;
    }
    if (body != nullptr && !collider.trigger_ && !collider.isConcave()) {
        const btTransform bodyPlacement = bullet::toBt(body->node().position(), body->node().rotation());
        // The child's placement is relative to the body: with no rotation, a body at x = 10 and a
        // collider at x = 12 give a child at x = 2.
        const btTransform relative =
            bodyPlacement.inverse() * colliderWorldTransform(collider, collider.shapeOffset());
        // The count before adding is the new child's index. children_ must keep the compound's
        // order, because unplugCollider uses one index for both.
        collider.childIndex_ = body->compound_->getNumChildShapes();
        body->compound_->addChildShape(relative, collider.shape_.get());
        body->children_.push_back(&collider);
        // The stamp is taken against the body's node, as the child's placement in the compound is
        // relative to it.
        collider.stamp_ = bullet::placementStamp(collider.node(), &body->node());
        bodyShapeChanged(*body);
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.shape_.get());
    object->setUserPointer(&collider);
    object->setUserIndex(static_cast<int>(bullet::ObjectKind::Collider));
    // A trigger or concave collider that rides on a body carries that body's serial, the same
    // number addBodyToBullet puts on the body itself; 0 means no owner.
    object->setUserIndex2(body != nullptr ? body->serial_ : 0);
    int flags =
        body != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (collider.trigger_) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    if (collider.isConcave()) {
        // Makes Bullet call its contact-added callback for contacts on this object.
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    }
    object->setCollisionFlags(flags);
    // Asleep as far as Bullet knows, so its own AABB pass skips it: the world keeps standalone AABBs
    // itself (on a move for static ones, swept along the body's motion for riders).
    object->setActivationState(ISLAND_SLEEPING);
    object->setWorldTransform(colliderWorldTransform(collider, collider.shapeOffset()));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    collider.standalone_ = std::move(object);
    collider.stamp_ = bullet::placementStamp(collider.node());
    addStandaloneToBullet(collider);
}

void PhysicsWorld::unplugCollider(Collider& collider) {
    if (collider.standalone_) {
        bullet_->world().removeCollisionObject(collider.standalone_.get());
        collider.standalone_.reset();
    } else if (collider.childIndex_ >= 0 && collider.body_ != nullptr) {
        PhysicsBody& body = *collider.body_;
        const int index = collider.childIndex_;
        // Bullet fills the hole with the last child; mirror that.
        body.compound_->removeChildShapeByIndex(index);
        Collider* last = body.children_.back();
        // With children A, B, C, D, removing B at index 1 moves D there and gives A, D, C, so D's
        // stored index must become 1.
        body.children_[static_cast<size_t>(index)] = last;
        last->childIndex_ = index;
        body.children_.pop_back();
        // Has to come after the line that sets the last child's index: when the collider is itself
        // the last child, that line has just written its old index back.
        collider.childIndex_ = -1;
        bodyShapeChanged(body);
    }
    // The shape goes last, since the standalone object or the compound pointed at it until now.
    collider.shape_.reset();
    collider.body_ = nullptr;
}

void PhysicsWorld::replugCollider(Collider& collider) {
    unplugCollider(collider);
    plugCollider(collider, findBodyFor(collider));
}

void PhysicsWorld::bodyShapeChanged(PhysicsBody& body) {
    // Removing a child by index leaves the compound's bounds as they were, so they are worked out
    // afresh. Mass properties follow because inertia depends on the children.
    body.compound_->recalculateLocalAabb();
    body.applyMassProperties();
    if (body.world_ == this) {
        btRigidBody* rigid = body.rigid_.get();
        // Cached pair algorithms hold on to the old children; drop them with the pairs.
        bullet_->world().removeRigidBody(rigid);
        // Adding the body again also picks its layer anew, which matters when the first child was
        // the one that changed.
        addBodyToBullet(body);
    }
}

} // namespace kr
