/*
 * Turns a distance into the fraction left unfogged, from 1 for clear to 0 for fully hidden.
 */
#include "platform/render/FogSettings.h"

#include <cmath>

namespace kr {

float FogSettings::visibility(float distance) const {
    if (!enabled) {
        return 1.0f;
    }
    switch (mode) {
    case FogMode::Linear: {
        const float span = endDistance - startDistance;
        // An empty or reversed range would break the division, so it becomes a hard edge at
        // startDistance.
        if (span <= 0.0f) {
            return distance < startDistance ? 1.0f : 0.0f;
        }
        // From 10 to 30, distance 15 gives 0.75.
        return mathf::clamp01((endDistance - distance) / span);
    }
    case FogMode::Exponential:
        return mathf::clamp01(std::exp(-density * distance));
    case FogMode::ExponentialSquared: {
        const float k = density * distance;
        return mathf::clamp01(std::exp(-k * k));
    }
    }
    return 1.0f;
}

} // namespace kr
