#pragma once

#include "core/EMissionType.h"
#include "core/ManagerInterface.h"

namespace kr {

// Where gameplay counts toward the missions. The mission manager implements it; without one in the
// scene (no missions in this cohort, or a test scene) IMissionCounter::Instance() is null and the
// count is skipped.
class IMissionCounter : public ManagerInterface<IMissionCounter> {
public:
    virtual ~IMissionCounter() = default;

    virtual void IncreaseValueByType(EMissionType type, float amount) = 0;
};

// Counts toward the missions when the scene has a mission manager.
inline void CountMission(EMissionType type, float amount) {
    if (IMissionCounter* missions = IMissionCounter::Instance()) {
        missions->IncreaseValueByType(type, amount);
    }
}

} // namespace kr
