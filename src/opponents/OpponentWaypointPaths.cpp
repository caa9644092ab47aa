/*
 * Turns the authored waypoints of a registry into one opponent's own sorted lists, then tracks
 * which entry it steers for. Build rolls the points and sorts each track's list, which the scans
 * by Refresh and Advance depend on. The active index is shared by all splines and does not record
 * which one it was set for, so Refresh has to run when the spline changes, before Advance and
 * Active are used with the new one.
 */
#include "opponents/OpponentWaypointPaths.h"

#include "opponents/AIDifficulty.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "track/RacingUtilityAIInstance.h"

#include <algorithm>
#include <optional>

namespace kr {
namespace {

// What one waypoint kind needs for its roll: a switch that can rule the kind out, and the chance
// that a single waypoint of it is kept.
struct KindDice {
    bool enabled = false;
    float probability = 0.0f;
};

std::optional<KindDice> diceFor(AIWaypointType type, const AIDifficulty& d) {
    switch (type) {
    case AIWaypointType::Slow:
        return KindDice{d.avoidObstalces, d.avoidObstaclesProbability};
    case AIWaypointType::Boost:
        return KindDice{d.targetBoosts, d.targetBoostsProbability};
    case AIWaypointType::Fan:
        return KindDice{d.targetFans, d.targetFansProbability};
    case AIWaypointType::Item:
        return KindDice{d.targetItems, d.targetItemsProbability};
    }
    // Reached only by a type value outside the four cases; Build then skips that waypoint without
    // drawing a random number.
    return std::nullopt;
}

// A probability of exactly this value ends the test in Build before random.value() is called, so
// it uses up no roll. A disabled kind skips the roll in the same way, which matters to whatever is
// drawn next from the same Random.
constexpr float kNever = -1.0f;

} // namespace

std::vector<AIWaypointInstance>& OpponentWaypointPaths::listOrNew(SplinePath& spline) {
    if (std::vector<AIWaypointInstance>* list = mutableListFor(&spline)) {
        return *list;
    }
    // The reference points into waypointPaths_, so adding another spline may invalidate it. Build
    // uses it at once and looks it up anew for each point.
    return waypointPaths_.emplace_back(Ref<SplinePath>(&spline), std::vector<AIWaypointInstance>{}).second;
}

std::vector<AIWaypointInstance>* OpponentWaypointPaths::mutableListFor(const SplinePath* spline) {
    // Without this check a null spline would match an entry whose Ref yields null.
    if (spline == nullptr) {
        return nullptr;
    }
    for (auto& [track, list] : waypointPaths_) {
        if (track.get() == spline) {
            return &list;
        }
    }
    return nullptr;
}

const std::vector<AIWaypointInstance>* OpponentWaypointPaths::listFor(const SplinePath* spline) const {
    // The cast only lets both lookups share one search; the search changes nothing and the result
    // is const again for the caller.
    return const_cast<OpponentWaypointPaths*>(this)->mutableListFor(spline);
}

void OpponentWaypointPaths::Build(const Registry& registry, const AIDifficulty& difficulty, Random& random) {
    for (const auto& [trackRef, instances] : registry) {
        SplinePath* track = trackRef.get();
        if (track == nullptr) {
            continue;
        }
        for (const Ref<RacingUtilityAIInstance>& instanceRef : instances) {
            const RacingUtilityAIInstance* instance = instanceRef.get();
            if (instance == nullptr || instance->waypointPaths.empty()) {
                continue;
            }
            // pick is used directly as an index, so this relies on range leaving out its upper
            // bound, and on the check above having ruled out an empty vector.
            const int pick = random.range(0, static_cast<int>(instance->waypointPaths.size()));
            const AIPath& path = instance->waypointPaths[static_cast<size_t>(pick)];
            const Vec3 right = instance->node().right();
            for (const AIWaypoint& waypoint : path.waypoints) {
                const std::optional<KindDice> dice = diceFor(waypoint.type, difficulty);
                if (!dice) {
                    continue;
                }
                // Strictly below: a probability of 0 keeps nothing, and 1 all but a roll of exactly 1.
                const bool kept =
                    dice->enabled && dice->probability != kNever && random.value() < dice->probability;
                AIWaypointInstance made;
                made.trackPercent = waypoint.trackPercent;
                if (kept) {
                    const float u = random.range(-waypoint.size, waypoint.size);
                    // Shifts the point sideways along the utility's right axis, so that karts do
                    // not all aim at one spot. With size 4, u lies between -4 and 4 and the shift
                    // is at most 1 unit to either side.
                    made.position = waypoint.position + right * (u * 0.25f);
                } else if (waypoint.type == AIWaypointType::Fan) {
                    // A fan the kart will not ride is one it must keep clear of, on a side of its own.
                    const float side = random.value() > 0.5f ? 1.0f : -1.0f;
                    const float d = random.range(kFanAvoidMin, kFanAvoidMax);
                    // With size 4 and d = 3 the point lies 3 + 2 = 5 units from the fan's
                    // waypoint.
                    made.position = waypoint.position + right * (side * (d + 0.5f * waypoint.size));
                } else {
                    continue;
                }
                // A list is created only once a point has been made, so a track whose points were
                // all dropped has no list, and Refresh reports -1 for it.
                listOrNew(*track).push_back(made);
            }
        }
        // Sorts the whole list, including points from an earlier Build, since new ones are
        // appended behind them.
        if (std::vector<AIWaypointInstance>* list = mutableListFor(track)) {
            // Stable, so that equal percents keep one order on every standard library.
            std::stable_sort(list->begin(), list->end(),
                             [](const AIWaypointInstance& a, const AIWaypointInstance& b) {
                                 return a.trackPercent < b.trackPercent;
                             });
        }
    }
}

void OpponentWaypointPaths::Refresh(const SplinePath* spline, double percent) {
    const std::vector<AIWaypointInstance>* list = listFor(spline);
    if (list == nullptr || list->empty()) {
        activeWaypointTarget_ = -1;
        return;
    }
    const int n = static_cast<int>(list->size());
    const double last = list->back().trackPercent;
    activeWaypointTarget_ = n - 1;
    for (int i = 0; i < n; ++i) {
        const double p = (*list)[static_cast<size_t>(i)].trackPercent;
        // With points at 0.2, 0.5 and 0.9, percent 0.3 picks index 1, while 0.6 and 0.95 both keep
        // the preset index 2. Points that share the last one's percent are passed over in favour
        // of the final entry.
        if (p > percent && p < last) {
            activeWaypointTarget_ = i;
            return;
        }
    }
}

void OpponentWaypointPaths::Advance(const SplinePath* spline, double percent, double previousPercent) {
    const std::vector<AIWaypointInstance>* list = listFor(spline);
    if (activeWaypointTarget_ < 0 || list == nullptr ||
        activeWaypointTarget_ >= static_cast<int>(list->size())) {
        return;
    }
    const double w = (*list)[static_cast<size_t>(activeWaypointTarget_)].trackPercent;
    // Landing exactly on the waypoint counts as crossing it, and starting from it does not, so one
    // crossing is counted once. A call moves the index by one step at most.
    if (percent >= w && previousPercent < w && activeWaypointTarget_ + 1 < static_cast<int>(list->size())) {
        ++activeWaypointTarget_;
    }
}

const AIWaypointInstance* OpponentWaypointPaths::Active(const SplinePath* spline) const {
    const std::vector<AIWaypointInstance>* list = listFor(spline);
    // The index may have been set on a longer list of another spline, hence the bound check. The
    // pointer returned leads into the list and may not outlive a further Build.
    if (activeWaypointTarget_ < 0 || list == nullptr ||
        activeWaypointTarget_ >= static_cast<int>(list->size())) {
        return nullptr;
    }
    return &(*list)[static_cast<size_t>(activeWaypointTarget_)];
}

} // namespace kr
