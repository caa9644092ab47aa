#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/UiGroup.h"

#include <functional>

namespace kr {

// Base of the popups that scale and fade in over the screen. A popup starts hidden; subclasses
// extend its creation and open or close it with OnOffPopup.
//
// The popup's tweens run in real time: popups open while the game is slowed or stopped (the end of a
// race, the slow-motion tutorials), and a paused game must not leave one half open.
class PopupView : public Component {
public:
    static constexpr float kScaleSeconds = 0.5f;
    static constexpr float kFadeSeconds = 1.0f;

    const UiGroup& group() const { return group_; }
    // Opened, or opening.
    bool isOpen() const { return open_; }

    void onCreate() override;

protected:
    // Opens (on) or closes the popup: finishes a running open or close first (its callback fires),
    // then scales the node to 1 or 0 and fades the group; `callBack` runs when the fade is done.
    // Input follows `on` at once.
    void OnOffPopup(bool on, std::function<void()> callBack);

private:
    UiGroup group_;
    bool open_ = false;
};

} // namespace kr
