#pragma once

#include "platform/core/CallbackList.h"
#include "platform/scene/Component.h"

namespace kr {

class TabGroup;
class UiRect;
struct UiImage;

// One tab of a TabGroup. A click on its rect selects it in its group; what selecting shows is up to
// the listeners (the tab's page, its highlighted background).
class TabButton : public Component {
public:
    UiRect* rect = nullptr; // its own rect, with the button; the canvas rect named after its object when null
    TabGroup* tabGroup = nullptr;
    UiImage* background = nullptr; // its own rect's picture, taken at onBegin
    CallbackList<> onTabSelected;
    CallbackList<> onTabDeselected;

    void onBegin() override;

    void Select() { onTabSelected.invoke(); }
    void Deselect() { onTabDeselected.invoke(); }
};

} // namespace kr
