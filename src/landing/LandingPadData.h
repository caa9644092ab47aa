#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Template.h"

#include <memory>
#include <string>
#include <vector>

namespace kr {

// One kind of landing pad.
struct LandingPadData {
    Template padTemplate; // carries a LandingPad
    int multiplier = 1;
    std::string text;
    Color mat = Color::white(); // the pad surface's colour
    float textSize = 0.0f;
    float xSize = 10.0f; // world units across the lane
    float zSize = 10.0f; // world units along the lane
    bool jackpot = false;
};

// One generated row: pads in lane order with a gap between them.
struct LandingPadGroupData {
    float stepMargin = 0.0f; // world units
    std::vector<std::shared_ptr<const LandingPadData>> landingPads;

    // The pads' lengths only, margins excluded.
    float Size() const {
        float size = 0.0f;
        for (const auto& pad : landingPads) {
            size += pad->zSize;
        }
        return size;
    }
};

struct LandingPadCollectionData {
    std::vector<LandingPadGroupData> landingPadGroups;
};

// The generated pads are planes of this base size, scaled to the pad's world size.
inline constexpr float c_PLANE_BASE_SIZE = 10.0f;

} // namespace kr
