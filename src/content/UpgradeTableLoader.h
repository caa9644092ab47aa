#pragma once

#include "platform/core/ContentResult.h"
#include "progression/UserProgression.h"

#include <filesystem>
#include <string_view>

namespace kr {

// Reads the upgrade definitions (assets/upgrades.json) into a UserProgression with empty stages:
//
//   {"upgrades": [{"type": "Speed", "info": "Speed", "valueRange": [1, 1.5],
//                  "displayRange": [100, 150], "displaySuffix": "%", "stages": 10,
//                  "cost": [{"time": 0, "value": 100, "inTangent": 900, "outTangent": 900}, ...]}]}
//
// Every upgrade type needs exactly one record with at least one stage and at least one cost key.
// Valid ranges, checked on reading: at most 16 records; valueRange [0, 100] each; displayRange
// [-1e6, 1e6] each; stages [1, 1000]; 1 to 64 cost keys with time [0, 1] (the stage fraction), value
// [0, 1e9] coins and tangents [-1e9, 1e9].
class UpgradeTableLoader {
public:
    static ContentResult<UserProgression> load(const std::filesystem::path& file);
    static ContentResult<UserProgression> fromText(std::string_view text, std::string fileName);
};

} // namespace kr
