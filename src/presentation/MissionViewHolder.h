#pragma once

#include "platform/anim/StateAnimator.h"
#include "platform/scene/Component.h"
#include "progression/MissionCallbacks.h"

#include <vector>

namespace kr {

class MissionData;
class MissionView;
class UiRect;
enum class EGameState;

// The panel that holds the mission cards. It is shown on the pre-game screen, stays through a race
// only while no mission is complete, and after the race slides in when a mission waits to be
// claimed. Its animator has a bool "Close": true for the race, false to bring the panel in.
class MissionViewHolder : public Component {
public:
    inline static const int kCloseId = StateAnimator::ParameterId("Close");
    // Where OnPostGameReached puts the panel before its animation brings it in: below the screen.
    static constexpr float kHiddenY = -800.0f;

    // Authored.
    StateAnimator* m_Animator = nullptr;
    std::vector<MissionView*> m_MissionViews;
    UiRect* panel = nullptr; // the panel's own rect; its group fades the whole panel

    void onCreate() override;
    void onDestroyed() override;

    // The results have opened: the panel comes in when a mission waits for its claim.
    void OnPostGameReached();

private:
    void OnGameStateChanged(EGameState state);
    void OnMissionsInitialized(const std::vector<MissionData*>& missions);
    void RefreshAll();
    bool AnyComplete() const;
    void SetAlpha(float alpha);

    MissionCallbacks<const std::vector<MissionData*>&>::Ticket initialized_ = 0;
    MissionCallbacks<>::Ticket updated_ = 0;
    bool listening_ = false;
};

} // namespace kr
