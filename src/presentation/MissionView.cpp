/*
 * Draws one mission card from the mission's current numbers. Init binds the mission, and Refresh
 * redraws the parts from it and from the game state, so Refresh has to run again whenever either
 * changes. A claim click is passed on to the mission, and the click handler itself does not redraw
 * the card.
 */
#include "presentation/MissionView.h"

#include "core/GameState.h"
#include "platform/core/NumberFormat.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiRect.h"
#include "presentation/ClaimButton.h"
#include "progression/MissionData.h"

#include <cmath>
#include <string>

namespace kr {
namespace {

void setText(UiRect* rect, const std::string& text) {
    if (rect != nullptr) {
        rect->label().text = text;
    }
}

void show(UiRect* rect, bool shown) {
    if (rect != nullptr) {
        rect->active = shown;
    }
}

} // namespace

void MissionView::Init(MissionData* mission) {
    m_MissionData = mission;
    Refresh();
}

void MissionView::Refresh() {
    if (m_MissionData == nullptr) {
        return;
    }
    const MissionData& mission = *m_MissionData;
    const float goal = mission.ObjectiveAmount();
    const float progress = mission.CurrentAmount();
    // With a goal of 0 and no progress this is already true, while the fill below goes to 0.
    const bool complete = goal <= progress;
    const bool racing = GameState::currentGameState == EGameState::InGame;

    setText(m_Title, mission.title);
    show(m_Objective, !complete);
    setText(m_Objective, NumberFormat::shortest(goal) + mission.mesure);
    setText(m_RewardText, NumberFormat::shortest(mission.CurrentReward()) + " <sprite=0>");
    show(m_RewardText, complete);
    // Whole units done, never rounded up: 9.9 of 10 is not yet 10.
    setText(m_AmountText, std::to_string(static_cast<long long>(std::trunc(progress))) + " / " +
                              NumberFormat::shortest(goal));

    if (m_FillImage != nullptr) {
        const float target = goal != 0.0f ? progress / goal : 0.0f;
        UiImage* fill = &m_FillImage->image();
        // The fill eases from its present amount to the new share, 4 of 10 giving 0.4. The lambdas
        // hold a bare pointer to the image, so it must outlive the tween.
        TweenManager::of(engine())
            .value([fill] { return fill->fillAmount; }, [fill](float value) { fill->fillAmount = value; },
                   target, kFillSeconds)
            .setLink(*this);
    }
    // This is the exact opposite of the Claim button's condition below: a completed mission keeps
    // its bar until the race is over, then the button replaces it.
    const bool barShown = !complete || racing;
    show(m_FillImage, barShown);
    show(m_FillBar, barShown);
    if (m_ClaimButton != nullptr) {
        // Never during a race: claiming is for between races.
        m_ClaimButton->Activate(complete && !racing);
    }
}

void MissionView::OnClaimClicked() {
    if (m_MissionData != nullptr) {
        m_MissionData->OnMissionComplete();
    }
}

} // namespace kr
