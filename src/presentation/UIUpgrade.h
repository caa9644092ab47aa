#pragma once

#include "core/UpgradeType.h"
#include "platform/scene/Component.h"

namespace kr {

class UiRect;

// The selector of one upgrade kind on an upgrade panel. Selecting it shows that kind on every
// panel, tinted with the selector's two colours: its parent's picture (the darker, for the lips)
// and its own (the brighter, for the faces). Whatever selects it (a click, a tab group's start)
// calls SetUpgradeActive; the selector does not listen to its rect by itself.
class UIUpgrade : public Component {
public:
    UpgradeType upgradeType = UpgradeType::Speed;
    UiRect* rect = nullptr; // the selector's own rect; the canvas rect named after its object when null

    void onBegin() override;

    void SetUpgradeActive();

private:
    UiRect* selector();
};

} // namespace kr
