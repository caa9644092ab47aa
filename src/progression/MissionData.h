#pragma once

#include "core/EMissionType.h"
#include "progression/MissionCallbacks.h"

#include <string>

namespace kr {

// One mission of the authored pool: what counts, the goal and reward at level 0 and how they grow
// per level. The asset also carries the mission's run-time state (level, goal, reward, progress),
// shared by everyone holding it: the mission restored from the save and the one the card shows are
// the same object.
class MissionData {
public:
    // Authored.
    int id = 0; // also the key of its level in the levels record
    std::string title;
    std::string mesure; // the unit after the goal number, with its own leading space
    float amount = 0.0f;
    float increaseAmount = 0.0f;
    EMissionType type = EMissionType::KILL;
    float reward = 0.0f;
    float increaseRewardAmount = 0.0f;
    bool roundToInt = false; // goal, reward and progress stay whole numbers

    // Told when the player claims the mission, after its level has gone up.
    MissionCallbacks<MissionData&> OnComplete;

    float ObjectiveAmount() const { return m_ObjectiveAmount; }
    int Level() const { return m_CurrentLevel; }
    float CurrentAmount() const { return m_CurrentAmount; }
    float CurrentReward() const { return m_CurrentReward; }

    // The progress as counting sets it: held within [0, goal] and, on a whole-number mission,
    // rounded half to even, so steps under 0.5 never move it there.
    void SetProgress(float value);
    // The progress as stored, taken as it is.
    void SetCurrentAmount(float value) { m_CurrentAmount = value; }

    // Level, goal and reward for that level; progress 0.
    void Init(int level);
    void SetLevel(int level) { m_CurrentLevel = level; }
    bool IsComplete() const { return m_ObjectiveAmount <= m_CurrentAmount; }
    // The Claim button: the next level, progress 0, then OnComplete. Goal and reward keep the
    // claimed level's values, which is what the reward pays.
    void OnMissionComplete();

private:
    float m_ObjectiveAmount = 0.0f;
    int m_CurrentLevel = 0;
    float m_CurrentAmount = 0.0f;
    float m_CurrentReward = 0.0f;
};

} // namespace kr
