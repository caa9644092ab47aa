#pragma once

#include "content/track/TrackContent.h"
#include "platform/scene/Component.h"

#include <string>

namespace kr {

// The authored description that a utility template was built from, kept on its root: what it is,
// how much track it covers, and the pad values that the track objects' behaviours read.
class UtilityInfo : public Component {
public:
    std::string templateName;
    UtilityRole role = UtilityRole::Boost;
    std::string slowType;
    float footprint = 0.0f; // world units along the track
    float boostStrength = 1.0f;
    float boostDuration = 1.0f; // seconds
};

} // namespace kr
