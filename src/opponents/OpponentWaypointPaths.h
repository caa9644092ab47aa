#pragma once

#include "opponents/AIWaypointInstance.h"
#include "platform/scene/Ref.h"

#include <utility>
#include <vector>

namespace kr {

class Random;
class RacingUtilityAIInstance;
class SplinePath;
struct AIDifficulty;

// One opponent's waypoints: a list per spline, sorted along it, rolled once at game start from the
// utilities that carry waypoints, and the index of the one the kart steers for on its current spline.
class OpponentWaypointPaths {
public:
    using Registry = std::vector<std::pair<Ref<SplinePath>, std::vector<Ref<RacingUtilityAIInstance>>>>;
    using Lists = std::vector<std::pair<Ref<SplinePath>, std::vector<AIWaypointInstance>>>;

    // Avoidance points beside a fan the kart does not drive through lie this far out, plus half the
    // fan's size.
    static constexpr float kFanAvoidMin = 2.5f; // units
    static constexpr float kFanAvoidMax = 5.0f; // units

    // Per utility one of its paths at random, then per waypoint the difficulty's dice for its kind.
    // Appends to the lists already built.
    void Build(const Registry& registry, const AIDifficulty& difficulty, Random& random);

    // The first waypoint ahead of `percent` on `spline` short of the list's last, else the last;
    // -1 when the spline has no waypoints.
    void Refresh(const SplinePath* spline, double percent);

    // Moves on by one waypoint once the kart has crossed the active one's percent since the last
    // frame; the last waypoint is never left.
    void Advance(const SplinePath* spline, double percent, double previousPercent);

    // The waypoint to steer for on `spline`, or null.
    const AIWaypointInstance* Active(const SplinePath* spline) const;

    int activeWaypointTarget() const { return activeWaypointTarget_; }
    const Lists& waypointPaths() const { return waypointPaths_; }
    // Null when the spline has no list.
    const std::vector<AIWaypointInstance>* listFor(const SplinePath* spline) const;

private:
    std::vector<AIWaypointInstance>& listOrNew(SplinePath& spline);
    std::vector<AIWaypointInstance>* mutableListFor(const SplinePath* spline);

    Lists waypointPaths_;
    int activeWaypointTarget_ = -1;
};

} // namespace kr
