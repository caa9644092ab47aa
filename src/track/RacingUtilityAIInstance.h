#pragma once

#include "platform/scene/Component.h"
#include "track/AIPath.h"

#include <optional>
#include <vector>

namespace kr {

class SplinePath;

// The opponents' lines through one placed utility: alternative paths of waypoints authored around
// it. Every placed copy holds its own paths, so converting them in place touches that copy only.
class RacingUtilityAIInstance : public Component {
public:
    std::vector<AIPath> waypointPaths;
    float trackDistance = 0.0f; // the percent population laid the utility at

    // Turns the authored waypoints into world points on the placed utility, sizes scaled by `scale`
    // (the node's local scale x), each measured along `track`, the spline the utility was laid on
    // (null: the level's main track). Repeatable: every call starts again from the authored values,
    // so a utility placed anew by a later mesh build carries its waypoints along instead of moving
    // them a second time.
    void Apply(float scale, const SplinePath* track = nullptr);

private:
    std::optional<std::vector<AIPath>> authored_;
};

} // namespace kr
