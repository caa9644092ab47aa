#pragma once

namespace kr {

// The stored values of the experiment switches, in declaration order. A default-constructed set is
// the product's cohort: everything off. (NewRacingUtilityUnlocking has a stored value too, but its
// property ignores it and always reads on.)
struct ABSwitchValues {
    bool NewRacingUtilityUnlocking = false;
    bool NewEnemyBehavior = false;
    bool MediumEnemyDifficulty = false;
    bool ReducedAdFrequency = false;
    bool AlteredMapOrder = false;
    bool NewEndLevel = false;
    bool Railing = false;
    bool ShowKillingOnBoarding = false;
    bool ABNoStartScreen = false;
    bool KartGrowth = false;
    bool ItemUnlockingAnimation = false;
    bool ThreeItemUnlockingAnimation = false;
    bool CounterVersion = false;
    bool NewMaps = false;
    bool DailyMissions = false;
    bool ImprovedAI = false;
};

} // namespace kr
