/*
 * Hooks the player's jump peak once the game starts, and at each peak lays a row of collectibles
 * ahead of the kart. The row follows a straight descending line from the jumping body toward the
 * first point of the junction's jump target. Collectibles that would pass that point horizontally
 * are moved onto the target spline instead. The player is looked up in the scene at each use, so
 * no pointer to it is kept between events.
 */
#include "track/ShortcutCollectibleController.h"

#include "core/GameState.h"
#include "platform/math/Quat.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "track/IShortcutJumper.h"
#include "track/TrackJunction.h"

#include <cmath>

namespace kr {
namespace {

float horizontalDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

Vec3 flat(const Vec3& v) {
    return {v.x, 0.0f, v.z};
}

} // namespace

void ShortcutCollectibleController::onBegin() {
    Ref<ShortcutCollectibleController> self(this);
    GameState::OnGameStart.add([self] {
        // The listener stays in the shared start list, so it has to check that this component
        // still exists.
        if (self.get() == nullptr) {
            return;
        }
        if (IShortcutJumper* player = findPlayer()) {
            player->ShortcutJumpPeak().add([self] {
                if (ShortcutCollectibleController* live = self.get()) {
                    live->SpawnCollectibles();
                }
            });
        }
    });
}

IShortcutJumper* ShortcutCollectibleController::findPlayer() {
    Engine* engine = Engine::current();
    return engine != nullptr ? engine->scene().findObjectOfType<IShortcutJumper>() : nullptr;
}

void ShortcutCollectibleController::SpawnCollectibles() {
    if (const IShortcutJumper* player = findPlayer()) {
        SpawnCollectibles(*player);
    }
}

void ShortcutCollectibleController::SpawnCollectibles(const IShortcutJumper& jumper) {
    const TrackJunction* junction = jumper.JumpJunction();
    const SplinePath* target = junction != nullptr ? junction->jumpTarget.get() : nullptr;
    if (target == nullptr) {
        return;
    }
    const Vec3 start = jumper.JumpBodyPosition();
    const Vec3 targetStart = target->pointPosition(0);
    const Vec3 heading = flat(targetStart - start);
    const float yaw = Vec3::signedAngle(Vec3::forward(), heading, Vec3::up());
    // Built facing forward, then turned by yaw; normalizing makes the spacing count along the
    // slope. With gliding gravity 12 and default velocity 10 the vector (0, -12, 9) becomes (0,
    // -0.8, 0.6), so at spacing 5 the third collectible lies 9 units ahead and 12 below the start.
    const Vec3 glide = (Quat::angleAxis(yaw, Vec3::up()) *
                        Vec3(0.0f, -jumper.JumpGlidingGravity(), 0.9f * jumper.JumpGlidingDefaultVelocity()))
                           .normalized();
    const float distanceToTarget = horizontalDistance(start, targetStart);

    // Counting starts at 1, so nothing is placed on the jumping body itself.
    for (int k = 1; k <= collectibleCount; ++k) {
        const Vec3 onLine = start + glide * (collectibleSpacing * static_cast<float>(k));
        const float distance = horizontalDistance(start, onLine);
        Vec3 position = onLine;
        Vec3 facing = heading;
        // Strictly beyond the target's start: a point exactly there still hangs on the line.
        if (distanceToTarget < distance) {
            // Only the horizontal overshoot is travelled along the target: 9 units out with the
            // target 7 away means 2 units from its start.
            const double percent = target->travel(0.0, distance - distanceToTarget);
            const PathSample sample = target->evaluate(percent);
            position = Vec3(sample.position.x, onLine.y, sample.position.z);
            facing = flat(sample.forward);
        }
        SceneObject& collectible = scene().instantiate(collectibleTemplate);
        collectible.node().setPositionAndRotation(position, Quat::lookRotation(facing));
    }
}

} // namespace kr
