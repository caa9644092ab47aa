#pragma once

#include "core/EMissionType.h"
#include "progression/MissionData.h"

#include <memory>
#include <vector>

namespace kr {

class Random;

// The authored pool the active missions are drawn from. The pool owns its missions; everyone else
// holds them by pointer for as long as the pool lives (the whole run: it is loaded with the content).
class MissionPoolData {
public:
    std::vector<std::unique_ptr<MissionData>> m_MissionsPool;

    int MissionCount() const { return static_cast<int>(m_MissionsPool.size()); }

    // The first mission with that id / type, or null.
    MissionData* GetMissionDataByID(int id) const;
    MissionData* GetMissionDataByType(EMissionType type) const;
    // A uniformly drawn mission that is not among `exceptions`; null when every mission is one.
    MissionData* GetRandomMissionData(const std::vector<MissionData*>& exceptions, Random& random) const;
};

} // namespace kr
