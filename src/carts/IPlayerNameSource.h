#pragma once

#include "core/ManagerInterface.h"
#include "platform/core/CallbackList.h"

#include <string>

namespace kr {

// Where the player's name is typed (the HUD's name field). The player's driver tag follows it while
// the player types; the HUD sits above the karts, so the tag reaches it through this interface.
class IPlayerNameSource : public ManagerInterface<IPlayerNameSource> {
public:
    virtual ~IPlayerNameSource() = default;

    // Fires with the field's whole text on every edit, clearing included; null while there is no field.
    virtual CallbackList<const std::string&>* PlayerNameEdits() = 0;
};

} // namespace kr
