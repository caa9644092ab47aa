#pragma once

#include "platform/math/Vec3.h"
#include "platform/physics/ColliderPair.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PairTracker.h"
#include "platform/physics/PhysicsLayerTable.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/EngineService.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class btCollisionObject;

namespace kr {

class BulletWorld;
class Collider;
class DebugDraw;
class Engine;
class PhysicsBody;
class SceneObject;

// The engine's rigid-body world. Colliders and bodies join it when they come alive and leave when they
// stop being live.
//
// Each physics step (after every onPhysicsStep and the tasks waiting for the step):
//   1. layer and collision-matrix changes are applied;
//   2. node placements that code changed since the last step are pushed into bodies and colliders
//      (for a dynamic body a teleport that keeps its velocity);
//   3. Bullet steps exactly once by the step length;
//   4. dynamic bodies write their placement back to their nodes;
//   5. trigger overlaps (exact shape tests, not bounding boxes) and contacts are collected;
//   6. notices go out: exits of colliders that left the world since the last step, then trigger
//      exits, enters and stays, then contact exits, enters and stays. Within each list pairs go in
//      the order their colliders first joined the world, and each pair notifies its earlier collider first.
class PhysicsWorld final : public EngineService {
public:
    // "Unlimited" ray length. Rays are clipped to the bounds of everything in the world before Bullet
    // sees them, so any finite length, this one included, is exact.
    static constexpr float Unlimited = std::numeric_limits<float>::max();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's world, added if it has none yet.
    static PhysicsWorld& of(Engine& engine);

    const Vec3& gravity() const { return gravity_; }
    void setGravity(const Vec3& gravity);

    // Layers: 32 names and a symmetric collision matrix (every pair collides by default).
    const std::string& layerName(int layer) const { return layers_.layerName(layer); }
    int layerFromName(std::string_view name) const { return layers_.layerFromName(name); }
    bool setLayerName(int layer, std::string name) { return layers_.setLayerName(layer, std::move(name)); }
    bool setLayersCollide(int a, int b, bool collide) { return layers_.setLayersCollide(a, b, collide); }
    bool layersCollide(int a, int b) const { return layers_.layersCollide(a, b); }
    // Bit i set when `layer` collides with layer i.
    uint32_t collisionMask(int layer) const { return layers_.collisionMask(layer); }

    // The nearest collider along the ray on a layer in `layerMask` (bit i = layer i). Triggers are
    // skipped unless asked for, and so is any collider the ray starts inside. Bad input (non-finite
    // values, a zero direction, a negative length) logs an error and misses. Rays see the placements of
    // the last physics step and colliders added since.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = Unlimited, uint32_t layerMask = ~0u,
                                      bool hitTriggers = false) const;

    // Where debug lines go: rays cast and, each step, the trigger volumes. Null (the default) draws
    // nothing. Compiled out with KR_DEBUG_DRAW=0.
    void setDebugDraw(DebugDraw* buffer) { debugDraw_ = buffer; }
    DebugDraw* debugDraw() const { return debugDraw_; }

    size_t colliderCount() const { return colliders_.size(); }
    size_t bodyCount() const { return bodies_.size(); }

    void onPhysicsWorldStep(float stepSeconds) override;

private:
    friend class Collider;
    friend class PhysicsBody;

    struct PendingExit {
        ColliderPair pair;
        bool contact = false;
    };
    enum class VolumeHook { Enter, Stay, Exit };
    enum class ContactHook { Enter, Stay, Exit };

    // Component side.
    static PhysicsBody* findBodyFor(const Collider& collider);
    void attachCollider(Collider& collider);
    void detachCollider(Collider& collider);
    void rebuildCollider(Collider& collider);
    void flushExitsOf(const Collider& collider);
    void forgetCollider(const Collider& collider);
    void attachBody(PhysicsBody& body);
    void detachBody(PhysicsBody& body);
    void refreshBodyGravity(PhysicsBody& body);
    void refreshBodyMotion(PhysicsBody& body);

    // Bullet side.
    void plugCollider(Collider& collider, PhysicsBody* body);
    void unplugCollider(Collider& collider);
    void replugCollider(Collider& collider);
    void bodyShapeChanged(PhysicsBody& body);
    void addBodyToBullet(PhysicsBody& body);
    void addStandaloneToBullet(Collider& collider);
    int bodyLayer(const PhysicsBody& body) const;

    // The step.
    void applyFilterChanges();
    void pushPlacements();
    void prepareVelocities(float stepSeconds);
    void sweepRiderBounds(float stepSeconds);
    void pullPlacements();
    void findTriggerOverlaps();
    void addTriggerPair(Collider& x, Collider& y);
    void findContacts();
    void dispatchNotices();
    void drawTriggers() const;

    void deliverVolume(VolumeHook hook, Collider& self, Collider& other);
    void deliverContact(ContactHook hook, const Contact& contact);
    void deliverExit(const PendingExit& exit);
    void deliverContactPair(ContactHook hook, const ColliderPair& pair);
    Vec3 bodyVelocity(const Collider& collider) const;

    std::shared_ptr<PhysicsWorld*> handle_; // colliders keep a weak copy, so they can tell we are gone
    std::unique_ptr<BulletWorld> bullet_;
    PhysicsLayerTable layers_;
    uint64_t appliedLayerRevision_ = 0;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    DebugDraw* debugDraw_ = nullptr;

    std::vector<Collider*> colliders_; // in the order they joined
    std::vector<PhysicsBody*> bodies_;
    uint64_t nextColliderId_ = 1;
    int nextBodySerial_ = 1;

    PairTracker triggers_;
    PairTracker contacts_;
    std::vector<ContactPoints> contactPoints_; // per found contact pair, as its first collider sees it
    std::vector<PendingExit> pendingExits_;
    std::vector<PendingExit> deliveringExits_;
    std::vector<ColliderPair> forgotten_;
};

} // namespace kr
