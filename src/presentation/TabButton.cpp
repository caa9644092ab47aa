/*
 * Turns clicks on the tab's rect into selections in its group and joins that group. Joining
 * happens in onBegin, so a tab must begin before its group to be a candidate for the starting tab.
 */
#include "presentation/TabButton.h"

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiCanvasHost.h"
#include "platform/ui/UiRect.h"
#include "presentation/TabGroup.h"

namespace kr {

void TabButton::onBegin() {
    if (rect == nullptr) {
        rect = UiCanvasHost::rectNamed(scene(), object().name());
    }
    if (rect != nullptr) {
        background = rect->findImage();
        // The handler holds a Ref instead of this, so a click after the tab is gone does nothing.
        Ref<TabButton> self(this);
        // Enter and exit show nothing on a tab; only the click counts.
        rect->button().onClick += [self] {
            TabButton* live = self.get();
            if (live != nullptr && live->tabGroup != nullptr) {
                live->tabGroup->OnTabSelected(*live);
            }
        };
    }
    if (tabGroup != nullptr) {
        tabGroup->Subscribe(*this);
    }
}

} // namespace kr
