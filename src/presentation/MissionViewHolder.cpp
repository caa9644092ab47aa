/*
 * Shows, fades and refreshes the panel of mission cards as the game state and the missions change.
 * Creation subscribes to the state and mission events unless daily missions are switched off; from
 * then on the initialized event deals missions to the cards and the updated event redraws them.
 * After a race, OnPostGameReached has to come after the PostGame state change, which would
 * otherwise hide the panel again.
 */
#include "presentation/MissionViewHolder.h"

#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UiRect.h"
#include "presentation/MissionView.h"
#include "progression/MissionManager.h"

#include <algorithm>

namespace kr {

void MissionViewHolder::onCreate() {
    const ABTestManager* ab = ABTestManager::Instance();
    if (ab != nullptr && !ab->DailyMissions()) {
        if (panel != nullptr) {
            panel->active = false;
        }
        // Leaving here keeps listening_ false, which also stops OnPostGameReached from bringing
        // the panel back and onDestroyed from removing tickets that were never issued.
        return;
    }
    // onDestroyed does not remove this handler, so it goes through a Ref and does nothing once the
    // holder is gone.
    GameState::OnGameStateChanged += [self = Ref<MissionViewHolder>(this)](EGameState state) {
        if (MissionViewHolder* holder = self.get()) {
            holder->OnGameStateChanged(state);
        }
    };
    // Both mission handlers capture a bare pointer, so onDestroyed must remove them by ticket.
    initialized_ = MissionManager::OnMissionsInitialized.add(
        [this](const std::vector<MissionData*>& missions) { OnMissionsInitialized(missions); });
    updated_ = MissionManager::OnMissionsUpdated.add([this] { RefreshAll(); });
    listening_ = true;
}

void MissionViewHolder::onDestroyed() {
    if (listening_) {
        MissionManager::OnMissionsInitialized.remove(initialized_);
        MissionManager::OnMissionsUpdated.remove(updated_);
        listening_ = false;
    }
}

void MissionViewHolder::OnPostGameReached() {
    if (panel == nullptr || !listening_) {
        return;
    }
    panel->anchoredPosition.y = kHiddenY;
    const bool waiting = AnyComplete();
    SetAlpha(waiting ? 1.0f : 0.0f);
    if (waiting && m_Animator != nullptr) {
        m_Animator->setBool(kCloseId, false);
    }
    RefreshAll();
}

void MissionViewHolder::OnGameStateChanged(EGameState state) {
    switch (state) {
    case EGameState::PreGame:
        SetAlpha(1.0f);
        break;
    case EGameState::InGame:
        // A mission already done has nothing to count during the race.
        SetAlpha(AnyComplete() ? 0.0f : 1.0f);
        if (m_Animator != nullptr) {
            m_Animator->setBool(kCloseId, true);
        }
        RefreshAll();
        break;
    case EGameState::EndGame:
    case EGameState::PostGame:
        SetAlpha(0.0f);
        break;
    }
}

void MissionViewHolder::OnMissionsInitialized(const std::vector<MissionData*>& missions) {
    // Surplus missions get no card and surplus cards keep what they had: 5 missions on 3 cards
    // fill just the first three.
    const size_t cards = std::min(missions.size(), m_MissionViews.size());
    for (size_t i = 0; i < cards; ++i) {
        if (m_MissionViews[i] != nullptr) {
            m_MissionViews[i]->Init(missions[i]);
        }
    }
}

void MissionViewHolder::RefreshAll() {
    for (MissionView* view : m_MissionViews) {
        if (view != nullptr) {
            view->Refresh();
        }
    }
}

bool MissionViewHolder::AnyComplete() const {
    const MissionManager* manager = MissionManager::Instance();
    // Without a manager nothing counts as complete.
    return manager != nullptr && manager->IsOneMissionCompleted();
}

void MissionViewHolder::SetAlpha(float alpha) {
    if (panel == nullptr) {
        return;
    }
    UiGroup& group = panel->group();
    group.alpha = alpha;
    // An unseen panel must not take the presses meant for the buttons under it.
    group.blocksRaycasts = alpha > 0.0f;
    group.interactable = alpha > 0.0f;
}

} // namespace kr
