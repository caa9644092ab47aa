#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UiGroup.h"

#include <functional>

namespace kr {

class UiRect;

// Base of the popups that scale and fade in over the screen. A popup starts hidden; subclasses
// extend its creation and open or close it with OnOffPopup.
//
// It scales its rect and its node together and fades the rect's group. Set `rect` before the popup
// is created (in a template or scene build) so it starts hidden at once; a rect set later is hidden
// at the first OnOffPopup. A popup without a rect keeps a group of its own, which its subclass
// applies to whatever shows it.
//
// The popup's tweens run in real time: popups open while the game is slowed or stopped (the end of a
// race, the slow-motion tutorials), and a paused game must not leave one half open.
class PopupView : public Component {
public:
    static constexpr float kScaleSeconds = 0.5f;
    static constexpr float kFadeSeconds = 1.0f;

    UiRect* rect = nullptr; // its own rect

    // The group that fades: the rect's once the popup has taken it, else its own.
    const UiGroup& group() const;
    // Opened, or opening.
    bool isOpen() const { return open_; }

    void onCreate() override;

protected:
    // Opens (on) or closes the popup: finishes a running open or close first (its callback fires),
    // then scales to 1 or 0 and fades the group; `callBack` runs when the fade is done.
    // Input follows `on` at once.
    void OnOffPopup(bool on, std::function<void()> callBack);

private:
    // The hidden state of a popup that has just been made, applied to the node and to `rect`.
    void hide();

    UiGroup group_;
    const UiRect* taken_ = nullptr; // the rect hide() last prepared, to notice a new one
    Ref<UiRect> own_;               // the same, while it is on the canvas
    bool open_ = false;
};

} // namespace kr
