#pragma once

#include "platform/scene/Component.h"

#include <vector>

namespace kr {

class TabButton;

// A row of tabs of which one is selected. The tab selected at the start is the last one to have
// subscribed by then, so the authoring order decides the default tab.
class TabGroup : public Component {
public:
    std::vector<TabButton*> tabButtons;
    TabButton* selectedTab = nullptr;

    void onBegin() override;

    void Subscribe(TabButton& button) { tabButtons.push_back(&button); }
    // Deselects the selected tab, then selects this one; selecting the selected tab again does both.
    void OnTabSelected(TabButton& button);
};

} // namespace kr
