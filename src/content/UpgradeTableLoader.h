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
class UpgradeTableLoader {
public:
    static ContentResult<UserProgression> load(const std::filesystem::path& file);
    static ContentResult<UserProgression> fromText(std::string_view text, std::string fileName);
};

} // namespace kr
