#pragma once

#include "platform/core/ContentResult.h"
#include "progression/MissionPoolData.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kr {

// Reads the authored mission pool (assets/missions.json):
//
//   {"missions": [{"id": 0, "title": "KNOCK-OUTS", "mesure": " knock-outs", "type": "KILL",
//                  "amount": 3, "increaseAmount": 1, "reward": 50, "increaseRewardAmount": 25,
//                  "roundToInt": true}, ...]}
//
// Valid: 1 to 64 missions (the pool is never empty), ids unique in [0, 1e6], a goal above zero,
// rewards and growths in [0, 1e6], the type one of the mission kinds by name.
class MissionPoolLoader {
public:
    static ContentResult<std::shared_ptr<MissionPoolData>> load(const std::filesystem::path& file);
    static ContentResult<std::shared_ptr<MissionPoolData>> fromText(std::string_view text,
                                                                    std::string fileName);
};

} // namespace kr
