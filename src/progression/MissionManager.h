#pragma once

#include "core/IMissionCounter.h"
#include "core/SingletonMB.h"
#include "platform/core/Random.h"
#include "platform/math/Vec3.h"
#include "progression/MissionCallbacks.h"
#include "progression/MissionData.h"
#include "progression/MissionPoolData.h"
#include "progression/SerializableMission.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kr {

// Keeps the player's active mission: restores it and every mission's level from the saved-object
// store when the race scene begins, counts the gameplay events into it, pays and replaces it when
// claimed, and writes it back on Continue, on quit and after each claim. Only in the missions
// cohort; otherwise nothing is loaded or drawn and every count is ignored.
class MissionManager : public SingletonMB<MissionManager>, public IMissionCounter {
public:
    static constexpr const char* kTypeName = "MissionManager";
    using SingletonMB<MissionManager>::Instance;

    static constexpr int c_MAX_MISSION_COUNT = 1;
    static constexpr const char* c_MISSIONS_ID = "GameMissions";
    static constexpr const char* c_MISSIONS_LEVEL_ID = "MissionsLevel";

    // Authored.
    std::shared_ptr<const MissionPoolData> m_MissionPool;
    // Where the player's kart body is, for the claim's coin burst; the roster lives above this
    // layer, so the scene's author supplies it. Nothing: the burst starts at the screen's centre.
    std::function<std::optional<Vec3>()> playerBodyPosition;

    std::vector<MissionData*> m_CurrentMissions;
    std::shared_ptr<SerializableMissionsLevel> m_SerializableMissionLevel;

    // Process-wide. The first is emptied when a manager goes; the second is not.
    inline static MissionCallbacks<const std::vector<MissionData*>&> OnMissionsInitialized;
    inline static MissionCallbacks<> OnMissionsUpdated;

    void onCreate() override;
    void onBegin() override;
    void onQuit() override;

    void IncreaseValueByType(EMissionType type, float amount) override;
    void IncreaseValueByID(int id, float amount);
    void CreateNewMission();
    bool IsOneMissionCompleted() const;
    void SaveMissionData();

protected:
    void OnDestroySpecific() override;

private:
    void Watch(MissionData& mission);
    void OnMissionComplete(MissionData& mission);
    void Burst(float coins) const;
    void Increase(MissionData* mission, float amount);

    // Mission draws take their own generator, seeded from the game's without drawing from it, so
    // a race plays the same whether or not missions run.
    Random random_;
    std::vector<std::pair<MissionData*, MissionCallbacks<MissionData&>::Ticket>> watched_;
};

} // namespace kr
