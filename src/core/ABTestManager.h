#pragma once

#include "core/ABSwitchValues.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>

namespace kr {

// Carries the experiment switches and sends the process from the entry scene "Preload" on to the
// race scene. It is the one object that lives for the whole process: created with "Preload", kept
// across every later load. Not a SingletonMB: a missing manager makes Instance() ask for "Preload".
class ABTestManager : public Component {
public:
    std::string mainSceneName = "Main_Small";
    std::string ABNoStartScreenSceneName = "ABNoStartScreenMain";

    // The live manager, or null. While it is missing, the first call asks for "Preload" (which brings
    // one); later calls wait for it without asking again.
    static ABTestManager* Instance();

    // The switches, read-only. Their values are fixed for the product.
    bool NewRacingUtilityUnlocking() const { return true; } // on whatever its stored value
    bool NewEnemyBehavior() const { return values().NewEnemyBehavior; }
    bool MediumEnemyDifficulty() const { return values().MediumEnemyDifficulty; }
    bool ReducedAdFrequency() const { return values().ReducedAdFrequency; }
    bool AlteredMapOrder() const { return values().AlteredMapOrder; }
    bool NewEndLevel() const { return values().NewEndLevel; }
    bool Railing() const { return values().Railing; }
    bool ShowKillingOnBoarding() const { return values().ShowKillingOnBoarding; }
    bool ABNoStartScreen() const { return values().ABNoStartScreen; }
    bool KartGrowth() const { return values().KartGrowth; }
    bool ItemUnlockingAnimation() const { return values().ItemUnlockingAnimation; }
    bool ThreeItemUnlockingAnimation() const { return values().ThreeItemUnlockingAnimation; }
    bool CounterVersion() const { return values().CounterVersion; }
    bool NewMaps() const { return values().NewMaps; }
    bool DailyMissions() const { return values().DailyMissions; }
    bool ImprovedAI() const { return values().ImprovedAI; }

    // Loads the variant's race scene. Nothing in the game calls it.
    void CheckPlayerCohort();

    void onCreate() override;

    // The race scene that the switches choose.
    const std::string& RaceSceneName() const;

    // A new process starts with no manager and no pending request; tests call this to begin a case
    // as a fresh launch.
    static void ResetProcessWideState();

private:
    const ABSwitchValues& values() const;

    ABSwitchValues m_Switches; // the product's cohort
    inline static bool loadingMainScene = false;
    inline static Ref<ABTestManager> m_Instance;
};

} // namespace kr
