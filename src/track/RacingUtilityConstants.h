#pragma once

namespace kr {

struct RacingUtilityConstants {
    // Wide enough that the lane-switch arrow lights a moment before the kart reaches the junction.
    static constexpr float junctionUITriggerRadius = 16.0f; // world units
};

} // namespace kr
