/*
 * Looks up authored missions by id or type, and draws a random one from those the caller does not
 * exclude.
 */
#include "progression/MissionPoolData.h"

#include "platform/core/Random.h"

#include <algorithm>

namespace kr {

MissionData* MissionPoolData::GetMissionDataByID(int id) const {
    for (const auto& mission : m_MissionsPool) {
        if (mission->id == id) {
            return mission.get();
        }
    }
    return nullptr;
}

MissionData* MissionPoolData::GetMissionDataByType(EMissionType type) const {
    for (const auto& mission : m_MissionsPool) {
        if (mission->type == type) {
            return mission.get();
        }
    }
    return nullptr;
}

// Exclusion compares addresses, so the exceptions must be pointers obtained from this pool.
MissionData* MissionPoolData::GetRandomMissionData(const std::vector<MissionData*>& exceptions,
                                                   Random& random) const {
    std::vector<MissionData*> candidates;
    for (const auto& mission : m_MissionsPool) {
        if (std::find(exceptions.begin(), exceptions.end(), mission.get()) == exceptions.end()) {
            candidates.push_back(mission.get());
        }
    }
    // Returning here leaves the generator where it was, as nothing is drawn.
    if (candidates.empty()) {
        return nullptr;
    }
    // The upper bound is exclusive: three candidates give indexes 0 to 2.
    return candidates[static_cast<size_t>(random.range(0, static_cast<int>(candidates.size())))];
}

} // namespace kr
