#include "presentation/TabGroup.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "presentation/TabButton.h"

namespace kr {

void TabGroup::onBegin() {
    if (tabButtons.empty()) {
        // Its tabs begin after it: they must come before the group in the scene.
        Log::error("tab group \"" + object().name() + "\" has no tab to select at its start");
        return;
    }
    OnTabSelected(*tabButtons.back());
}

void TabGroup::OnTabSelected(TabButton& button) {
    if (selectedTab != nullptr) {
        selectedTab->Deselect();
    }
    selectedTab = &button;
    button.Select();
}

} // namespace kr
