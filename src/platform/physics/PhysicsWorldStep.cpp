#include "platform/physics/BulletBridge.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DebugDraw.h"
#include "platform/physics/MeshShape.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <optional>

// The physics step: placements in, one Bullet step, placements out, overlaps and contacts, notices.

namespace kr {
namespace {

// The collider behind one side of a Bullet result: standalone objects are colliders themselves; for a
// body, `childIndex` is the index of the compound child that was hit.
Collider* colliderOf(const btCollisionObject* object, int childIndex) {
    switch (static_cast<bullet::ObjectKind>(object->getUserIndex())) {
    case bullet::ObjectKind::Collider:
        return static_cast<Collider*>(object->getUserPointer());
    case bullet::ObjectKind::Body: {
        const auto& children = static_cast<PhysicsBody*>(object->getUserPointer())->colliders();
        return childIndex >= 0 && static_cast<size_t>(childIndex) < children.size()
                   ? children[static_cast<size_t>(childIndex)]
                   : nullptr;
    }
    case bullet::ObjectKind::None:
        break;
    }
    return nullptr;
}

bool isTriggerObject(const btCollisionObject* object) {
    if (static_cast<bullet::ObjectKind>(object->getUserIndex()) != bullet::ObjectKind::Collider) {
        return false;
    }
    return static_cast<const Collider*>(object->getUserPointer())->isTrigger();
}

// Records whether two shapes penetrate. Bullet's box and sphere algorithms report through this.
class OverlapResult final : public btManifoldResult {
public:
    OverlapResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b) {}
    void addContactPoint(const btVector3& /*normalOnBInWorld*/, const btVector3& /*pointInWorld*/,
                         btScalar depth) override {
        overlapping = overlapping || depth <= 0.0f;
    }
    bool overlapping = false;
};

// The distance from the core of a sphere, capsule or box (its centre, axis or box inside the margin)
// to `p`, less the margin: the distance GJK works out between such a shape and a point. Negative
// values say nothing more than that p is inside. Empty for any other shape.
std::optional<btScalar> distanceToCore(const btCollisionObjectWrapper& shape, const btVector3& p) {
    const btCollisionShape* s = shape.getCollisionShape();
    const btVector3 local = shape.getWorldTransform().invXform(p);
    switch (s->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        return local.length() - static_cast<const btSphereShape*>(s)->getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* capsule = static_cast<const btCapsuleShape*>(s);
        btVector3 nearest(0, 0, 0);
        const int axis = capsule->getUpAxis();
        nearest[axis] = btClamped(local[axis], -capsule->getHalfHeight(), capsule->getHalfHeight());
        return (local - nearest).length() - capsule->getRadius();
    }
    case BOX_SHAPE_PROXYTYPE: {
        const auto* box = static_cast<const btBoxShape*>(s);
        const btVector3& half = box->getHalfExtentsWithoutMargin();
        const btVector3 nearest(btClamped(local.x(), -half.x(), half.x()),
                                btClamped(local.y(), -half.y(), half.y()),
                                btClamped(local.z(), -half.z(), half.z()));
        return (local - nearest).length() - box->getMargin();
    }
    default:
        return std::nullopt;
    }
}

// A trigger sphere against a sphere, capsule or box in closed form (a kart's proximity volume meets
// every kart near it each step, and GJK costs several times as much). Empty for other pairs.
std::optional<bool> sphereOverlaps(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
    const bool aIsSphere = a.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const bool bIsSphere = b.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    if (!aIsSphere && !bIsSphere) {
        return std::nullopt;
    }
    const btCollisionObjectWrapper& sphere = aIsSphere ? a : b;
    const btCollisionObjectWrapper& other = aIsSphere ? b : a;
    const std::optional<btScalar> distance = distanceToCore(other, sphere.getWorldTransform().getOrigin());
    if (!distance) {
        return std::nullopt;
    }
    return *distance - static_cast<const btSphereShape*>(sphere.getCollisionShape())->getRadius() <= 0.0f;
}

// A trigger box against a capsule or a box where the answer is plain: a point of the other's core
// well inside the box's core, or the other wholly beyond one of the box's faces by more than rounding
// could blur. A kart deep in a big trigger box cost GJK a penetration depth nobody reads every step.
// Empty near the boundary, where GJK decides as before.
std::optional<bool> boxOverlapIsPlain(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
    const bool aIsBox = a.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper& boxWrap = aIsBox ? a : b;
    const btCollisionObjectWrapper& otherWrap = aIsBox ? b : a;
    if (boxWrap.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) {
        return std::nullopt;
    }
    const auto* box = static_cast<const btBoxShape*>(boxWrap.getCollisionShape());
    const btVector3 core = box->getHalfExtentsWithoutMargin();
    const btVector3 full = box->getHalfExtentsWithMargin();
    const btTransform inBox = boxWrap.getWorldTransform().inverseTimes(otherWrap.getWorldTransform());
    const btScalar slack = 2e-3f + 1e-5f * (boxWrap.getWorldTransform().getOrigin().length() +
                                            otherWrap.getWorldTransform().getOrigin().length());
    const auto insideCore = [&](const btVector3& p) {
        return btFabs(p.x()) < core.x() - slack && btFabs(p.y()) < core.y() - slack &&
               btFabs(p.z()) < core.z() - slack;
    };
    const btCollisionShape* other = otherWrap.getCollisionShape();
    if (other->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* capsule = static_cast<const btCapsuleShape*>(other);
        if (capsule->getMargin() != capsule->getRadius()) {
            return std::nullopt;
        }
        btVector3 halfAxis(0, 0, 0);
        halfAxis[capsule->getUpAxis()] = capsule->getHalfHeight();
        const btVector3 p = inBox * -halfAxis;
        const btVector3 q = inBox * halfAxis;
        if (insideCore(p) || insideCore(q) || insideCore((p + q) * 0.5f)) {
            return true;
        }
        for (int k = 0; k < 3; ++k) {
            if (btMin(p[k], q[k]) - capsule->getRadius() > full[k] + slack ||
                btMax(p[k], q[k]) + capsule->getRadius() < -full[k] - slack) {
                return false;
            }
        }
        return std::nullopt;
    }
    if (other->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3 otherFull = static_cast<const btBoxShape*>(other)->getHalfExtentsWithMargin();
        const btVector3& centre = inBox.getOrigin();
        if (insideCore(centre)) {
            return true;
        }
        const btMatrix3x3 turn = inBox.getBasis().absolute();
        for (int k = 0; k < 3; ++k) {
            if (btFabs(centre[k]) - turn[k].dot(otherFull) > full[k] + slack) {
                return false;
            }
        }
    }
    return std::nullopt;
}

bool shapesOverlap(btCollisionDispatcher& dispatcher, const btDispatcherInfo& info,
                   const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
    if (const std::optional<bool> closedForm = sphereOverlaps(a, b)) {
        return *closedForm;
    }
    if (const std::optional<bool> plain = boxOverlapIsPlain(a, b)) {
        return *plain;
    }
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&a, &b, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (algorithm == nullptr) {
        return false;
    }
    OverlapResult result(&a, &b);
    algorithm->processCollision(&a, &b, info, &result);
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return result.overlapping;
}

bool hearsNotices(const Component& component) {
    return component.isLive() && !component.object().pendingDestroy();
}

} // namespace

void PhysicsWorld::onPhysicsWorldStep(float stepSeconds) {
    if (!(stepSeconds > 0.0f) || !std::isfinite(stepSeconds)) {
        return;
    }
    MeshShape::finishBuilds();
    applyFilterChanges();
    pushPlacements();
    prepareVelocities(stepSeconds);
    sweepRiderBounds(stepSeconds);
    bullet_->world().stepSimulation(stepSeconds, 0, stepSeconds);
    pullPlacements();
    findTriggerOverlaps();
    findContacts();
    dispatchNotices();
#if KR_DEBUG_DRAW
    if (debugDraw_ != nullptr) {
        drawTriggers();
    }
#endif
}

void PhysicsWorld::applyFilterChanges() {
    const bool matrixChanged = layers_.revision() != appliedLayerRevision_;
    appliedLayerRevision_ = layers_.revision();
    btDiscreteDynamicsWorld& world = bullet_->world();
    for (Collider* collider : colliders_) {
        if (collider->standalone_ &&
            (matrixChanged || collider->object().layer() != collider->filterLayer_)) {
            // Re-adding is the one way to make Bullet forget pairs the new filter forbids.
            world.removeCollisionObject(collider->standalone_.get());
            addStandaloneToBullet(*collider);
        }
    }
    for (PhysicsBody* body : bodies_) {
        if (matrixChanged || bodyLayer(*body) != body->filterLayer_) {
            world.removeRigidBody(body->rigid_.get());
            addBodyToBullet(*body);
        }
    }
}

void PhysicsWorld::pushPlacements() {
    for (PhysicsBody* body : bodies_) {
        const uint64_t stamp = bullet::placementStamp(body->node());
        if (stamp == body->stamp_) {
            continue;
        }
        body->stamp_ = stamp;
        const btTransform placement = bullet::toBt(body->node().position(), body->node().rotation());
        body->rigid_->setWorldTransform(placement);
        // Bullet derives a kinematic body's velocity from where it was to where it is now; a dynamic
        // body is teleported.
        if (!body->kinematic_) {
            body->rigid_->setInterpolationWorldTransform(placement);
        }
    }
    // Index loop: re-plugging a collider whose shape changed does not reorder colliders_, but be safe.
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider& collider = *colliders_[i];
        if (!collider.shape_) {
            continue;
        }
        PhysicsBody* body = collider.body_;
        const bool child = collider.childIndex_ >= 0 && body != nullptr;
        const uint64_t stamp = bullet::placementStamp(collider.node(), child ? &body->node() : nullptr);
        if (stamp == collider.stamp_) {
            continue;
        }
        const bool stillUnderBody = body == nullptr || &collider.node() == &body->node() ||
                                    collider.node().isDescendantOf(body->node());
        if (!stillUnderBody || bullet::absScale(collider.node().lossyScale()) != collider.shapeScale_) {
            replugCollider(collider);
            continue;
        }
        collider.stamp_ = stamp;
        const btTransform placement =
            bullet::toBt(collider.node().transformPoint(collider.shapeOffset()), collider.node().rotation());
        if (child) {
            const btTransform bodyPlacement = bullet::toBt(body->node().position(), body->node().rotation());
            body->compound_->updateChildTransform(collider.childIndex_, bodyPlacement.inverse() * placement,
                                                  true);
        } else {
            collider.standalone_->setWorldTransform(placement);
            if (body == nullptr) {
                bullet_->world().updateSingleAabb(collider.standalone_.get());
            }
        }
    }
}

void PhysicsWorld::prepareVelocities(float stepSeconds) {
    for (PhysicsBody* body : bodies_) {
        btRigidBody& rigid = *body->rigid_;
        if (body->kinematic_) {
            body->stepStartVelocity_ = bullet::fromBt(rigid.getLinearVelocity());
            continue;
        }
        if (body->drag_ > 0.0f) {
            rigid.setLinearVelocity(rigid.getLinearVelocity() *
                                    std::max(0.0f, 1.0f - body->drag_ * stepSeconds));
        }
        if (body->angularDrag_ > 0.0f) {
            rigid.setAngularVelocity(rigid.getAngularVelocity() *
                                     std::max(0.0f, 1.0f - body->angularDrag_ * stepSeconds));
        }
        body->stepStartVelocity_ = bullet::fromBt(rigid.getLinearVelocity());
    }
}

void PhysicsWorld::sweepRiderBounds(float stepSeconds) {
    // Bullet pairs bodies by bounding boxes that already cover where their velocity takes them this
    // step. Triggers and meshes riding on a body get the same, so the overlap tests after the step find
    // them where the body ends up.
    constexpr btScalar kPad = 0.05f;
    for (Collider* collider : colliders_) {
        if (!collider->standalone_ || collider->body_ == nullptr) {
            continue;
        }
        btCollisionObject& object = *collider->standalone_;
        btVector3 lo;
        btVector3 hi;
        collider->shape_->getAabb(object.getWorldTransform(), lo, hi);
        if (!collider->body_->kinematic_) {
            const btVector3 travel = collider->body_->rigid_->getLinearVelocity() * stepSeconds;
            lo.setMin(lo + travel);
            hi.setMax(hi + travel);
        }
        const btVector3 pad(kPad, kPad, kPad);
        bullet_->broadphase().setAabb(object.getBroadphaseHandle(), lo - pad, hi + pad,
                                      &bullet_->dispatcher());
    }
}

void PhysicsWorld::pullPlacements() {
    for (PhysicsBody* body : bodies_) {
        if (!body->kinematic_) {
            const btTransform& placement = body->rigid_->getWorldTransform();
            body->node().setPositionAndRotation(bullet::fromBt(placement.getOrigin()),
                                                bullet::fromBt(placement.getRotation()));
            // Our own write is not a teleport.
            body->stamp_ = bullet::placementStamp(body->node());
        }
    }
    // Triggers and meshes riding on a body follow it to where the step left it.
    for (Collider* collider : colliders_) {
        if (collider->standalone_ && collider->body_ != nullptr) {
            const uint64_t stamp = bullet::placementStamp(collider->node());
            if (stamp != collider->stamp_) {
                collider->stamp_ = stamp;
                collider->standalone_->setWorldTransform(bullet::toBt(
                    collider->node().transformPoint(collider->shapeOffset()), collider->node().rotation()));
            }
        }
    }
}

void PhysicsWorld::addTriggerPair(Collider& x, Collider& y) {
    if (!layers_.layersCollide(x.object().layer(), y.object().layer())) {
        return;
    }
    const bool xFirst = x.id_ < y.id_;
    ColliderPair pair;
    pair.a = xFirst ? &x : &y;
    pair.b = xFirst ? &y : &x;
    pair.idA = pair.a->id_;
    pair.idB = pair.b->id_;
    if (triggers_.findThisStep(pair.idA, pair.idB) == nullptr) {
        triggers_.add(pair);
    }
}

void PhysicsWorld::findTriggerOverlaps() {
    // Exact shape tests on the broadphase's candidate pairs that involve a trigger. A body is tested
    // child by child (a trigger is never a body), which names the collider and, unlike Bullet's
    // compound path, allocates nothing.
    triggers_.beginStep();
    PhysicsDispatcher& dispatcher = bullet_->dispatcher();
    const btDispatcherInfo& info = bullet_->world().getDispatchInfo();
    btBroadphasePairArray& pairs = bullet_->broadphase().getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* object0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* object1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (!isTriggerObject(object0) && !isTriggerObject(object1)) {
            continue;
        }
        if (static_cast<bullet::ObjectKind>(object0->getUserIndex()) == bullet::ObjectKind::Body) {
            std::swap(object0, object1);
        }
        // object0 is a standalone collider now; object1 may be a body.
        auto* first = static_cast<Collider*>(object0->getUserPointer());
        const btCollisionObjectWrapper wrap0(nullptr, object0->getCollisionShape(), object0,
                                             object0->getWorldTransform(), -1, -1);
        if (static_cast<bullet::ObjectKind>(object1->getUserIndex()) == bullet::ObjectKind::Collider) {
            const btCollisionObjectWrapper wrap1(nullptr, object1->getCollisionShape(), object1,
                                                 object1->getWorldTransform(), -1, -1);
            if (shapesOverlap(dispatcher, info, wrap0, wrap1)) {
                addTriggerPair(*first, *static_cast<Collider*>(object1->getUserPointer()));
            }
            continue;
        }
        auto* body = static_cast<PhysicsBody*>(object1->getUserPointer());
        const btCompoundShape& compound = *body->compound_;
        for (int c = 0; c < compound.getNumChildShapes(); ++c) {
            const btTransform childPlacement = object1->getWorldTransform() * compound.getChildTransform(c);
            const btCollisionObjectWrapper childWrap(nullptr, compound.getChildShape(c), object1,
                                                     childPlacement, -1, c);
            if (shapesOverlap(dispatcher, info, wrap0, childWrap)) {
                addTriggerPair(*first, *body->children_[static_cast<size_t>(c)]);
            }
        }
    }
    triggers_.finishStep();
}

void PhysicsWorld::findContacts() {
    contacts_.beginStep();
    size_t used = 0;
    PhysicsDispatcher& dispatcher = bullet_->dispatcher();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            Collider* c0 = colliderOf(manifold->getBody0(), point.m_index0);
            Collider* c1 = colliderOf(manifold->getBody1(), point.m_index1);
            if (c0 == nullptr || c1 == nullptr || c0 == c1 || c0->isTrigger() || c1->isTrigger()) {
                continue;
            }
            if (!layers_.layersCollide(c0->object().layer(), c1->object().layer())) {
                continue;
            }
            const bool firstIs0 = c0->id_ < c1->id_;
            const uint64_t idA = firstIs0 ? c0->id_ : c1->id_;
            const uint64_t idB = firstIs0 ? c1->id_ : c0->id_;
            ColliderPair* pair = contacts_.findThisStep(idA, idB);
            if (pair == nullptr) {
                if (used == contactPoints_.size()) {
                    contactPoints_.emplace_back();
                }
                contactPoints_[used].clear();
                ColliderPair fresh;
                fresh.a = firstIs0 ? c0 : c1;
                fresh.b = firstIs0 ? c1 : c0;
                fresh.idA = idA;
                fresh.idB = idB;
                fresh.payload = static_cast<uint32_t>(used++);
                contacts_.add(fresh);
                pair = contacts_.findThisStep(idA, idB);
            }
            // Bullet's normal points from body 1 toward body 0; store it as the pair's first collider sees
            // it.
            const Vec3 normal = bullet::fromBt(point.m_normalWorldOnB);
            ContactPoint out;
            out.position = bullet::fromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            out.normal = firstIs0 ? normal : -normal;
            out.separation = point.getDistance();
            contactPoints_[pair->payload].push(out);
        }
    }
    contacts_.finishStep();
}

Vec3 PhysicsWorld::bodyVelocity(const Collider& collider) const {
    // The speed things met at, not what the contact left of it.
    const PhysicsBody* body = collider.body_;
    return body != nullptr ? body->stepStartVelocity_ : Vec3{};
}

namespace {

// Notices go to the collider's own object and, when the collider belongs to a body on another
// object, to the body's object too. Index loop: a listener may add components while it hears.
template <typename Notify> void forEachListener(Collider& self, PhysicsBody* body, Notify&& notify) {
    SceneObject& own = self.object();
    SceneObject* bodyObject = body != nullptr ? &body->object() : nullptr;
    for (SceneObject* target : {&own, bodyObject == &own ? nullptr : bodyObject}) {
        if (target == nullptr) {
            continue;
        }
        const auto& components = target->components();
        for (size_t i = 0; i < components.size(); ++i) {
            Component& component = *components[i];
            if (hearsNotices(component)) {
                notify(component);
            }
        }
    }
}

} // namespace

void PhysicsWorld::deliverVolume(VolumeHook hook, Collider& self, Collider& other) {
    forEachListener(self, self.body_, [&](Component& component) {
        switch (hook) {
        case VolumeHook::Enter:
            component.onVolumeEnter(other);
            break;
        case VolumeHook::Stay:
            component.onVolumeStay(other);
            break;
        case VolumeHook::Exit:
            component.onVolumeExit(other);
            break;
        }
    });
}

void PhysicsWorld::deliverContact(ContactHook hook, const Contact& contact) {
    forEachListener(*contact.self, contact.self->body_, [&](Component& component) {
        switch (hook) {
        case ContactHook::Enter:
            component.onContactEnter(contact);
            break;
        case ContactHook::Stay:
            component.onContactStay(contact);
            break;
        case ContactHook::Exit:
            component.onContactExit(contact);
            break;
        }
    });
}

void PhysicsWorld::deliverContactPair(ContactHook hook, const ColliderPair& pair) {
    Contact contact;
    contact.self = pair.a;
    contact.other = pair.b;
    if (hook != ContactHook::Exit) {
        contact.points = contactPoints_[pair.payload];
    }
    contact.relativeVelocity = bodyVelocity(*pair.a) - bodyVelocity(*pair.b);
    deliverContact(hook, contact);

    contact.self = pair.b;
    contact.other = pair.a;
    contact.points.clear();
    if (hook != ContactHook::Exit) {
        for (const ContactPoint& point : contactPoints_[pair.payload]) {
            contact.points.push({point.position, -point.normal, point.separation});
        }
    }
    contact.relativeVelocity = -contact.relativeVelocity;
    deliverContact(hook, contact);
}

void PhysicsWorld::deliverExit(const PendingExit& exit) {
    if (exit.contact) {
        deliverContactPair(ContactHook::Exit, exit.pair);
    } else {
        deliverVolume(VolumeHook::Exit, *exit.pair.a, *exit.pair.b);
        deliverVolume(VolumeHook::Exit, *exit.pair.b, *exit.pair.a);
    }
}

void PhysicsWorld::dispatchNotices() {
    // Handlers may enable, disable or destroy colliders while we walk these lists. Nothing is freed
    // before the end of the frame, so the pointers stay good; colliders leaving now queue their exits
    // for the next step, and a destroyed one is dropped from the queue being delivered.
    deliveringExits_.swap(pendingExits_);
    for (size_t i = 0; i < deliveringExits_.size(); ++i) {
        const PendingExit exit = deliveringExits_[i];
        deliverExit(exit);
    }
    deliveringExits_.clear();

    for (const ColliderPair& pair : triggers_.exited()) {
        deliverVolume(VolumeHook::Exit, *pair.a, *pair.b);
        deliverVolume(VolumeHook::Exit, *pair.b, *pair.a);
    }
    for (const ColliderPair& pair : triggers_.entered()) {
        deliverVolume(VolumeHook::Enter, *pair.a, *pair.b);
        deliverVolume(VolumeHook::Enter, *pair.b, *pair.a);
    }
    for (const ColliderPair& pair : triggers_.stayed()) {
        deliverVolume(VolumeHook::Stay, *pair.a, *pair.b);
        deliverVolume(VolumeHook::Stay, *pair.b, *pair.a);
    }
    for (const ColliderPair& pair : contacts_.exited()) {
        deliverContactPair(ContactHook::Exit, pair);
    }
    for (const ColliderPair& pair : contacts_.entered()) {
        deliverContactPair(ContactHook::Enter, pair);
    }
    for (const ColliderPair& pair : contacts_.stayed()) {
        deliverContactPair(ContactHook::Stay, pair);
    }
}

void PhysicsWorld::drawTriggers() const {
#if KR_DEBUG_DRAW
    static constexpr Color kTriggerColor{0.2f, 0.9f, 0.3f, 1.0f};
    for (const Collider* collider : colliders_) {
        if (collider->isTrigger() && collider->shape_) {
            collider->drawShape(*debugDraw_, kTriggerColor);
        }
    }
#endif
}

} // namespace kr
