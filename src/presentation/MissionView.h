#pragma once

#include "platform/scene/Component.h"

namespace kr {

class ClaimButton;
class MissionData;
class UiRect;

// One mission card: the mission's title, its goal while it is open, the progress numbers and bar,
// and once the goal is reached the reward and (outside a race) the Claim button. The texts are on
// the labels of the rects below; a part is hidden by switching its rect off.
class MissionView : public Component {
public:
    // Authored.
    UiRect* m_Title = nullptr;
    UiRect* m_Objective = nullptr;  // the goal line
    UiRect* m_AmountText = nullptr; // "progress / goal"
    UiRect* m_RewardText = nullptr;
    UiRect* m_FillImage = nullptr; // the bar's fill, cut by its fill amount
    UiRect* m_FillBar = nullptr;   // the bar the fill sits in, shown and hidden with it
    ClaimButton* m_ClaimButton = nullptr;

    static constexpr float kFillSeconds = 0.1f;

    void Init(MissionData* mission);
    void Refresh();
    void OnClaimClicked();

    MissionData* Mission() const { return m_MissionData; }

private:
    MissionData* m_MissionData = nullptr;
};

} // namespace kr
