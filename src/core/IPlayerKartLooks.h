#pragma once

#include "core/ManagerInterface.h"

namespace kr {

// The player's kart as it shows its Speed stage: the kart looks (the KartUpgradeController on the
// player's kart or below it) answer through it. A purchase refreshes them through this interface,
// since the progression may not name the karts; without a player's kart that has looks,
// IPlayerKartLooks::Instance() is null and the refresh is skipped.
class IPlayerKartLooks : public ManagerInterface<IPlayerKartLooks> {
public:
    virtual ~IPlayerKartLooks() = default;

    virtual void SetUpgradeStage(int index) = 0;
};

} // namespace kr
