#include "progression/MissionData.h"

#include "platform/core/NumberFormat.h"

#include <algorithm>

namespace kr {
namespace {

float whole(float value) {
    return static_cast<float>(NumberFormat::roundHalfToEven(value));
}

} // namespace

void MissionData::SetProgress(float value) {
    // max before min: a goal below zero (a broken pool) must not hand std::clamp an empty range.
    value = std::min(std::max(value, 0.0f), m_ObjectiveAmount);
    m_CurrentAmount = roundToInt ? whole(value) : value;
}

void MissionData::Init(int level) {
    m_CurrentLevel = level;
    m_CurrentAmount = 0.0f;
    m_ObjectiveAmount = amount + increaseAmount * static_cast<float>(level);
    m_CurrentReward = reward + increaseRewardAmount * static_cast<float>(level);
    if (roundToInt) {
        m_ObjectiveAmount = whole(m_ObjectiveAmount);
        m_CurrentReward = whole(m_CurrentReward);
    }
}

void MissionData::OnMissionComplete() {
    m_CurrentLevel += 1;
    m_CurrentAmount = 0.0f;
    OnComplete.invoke(*this);
}

} // namespace kr
