#pragma once

#include "platform/math/Vec2.h"
#include "platform/ui/UiRect.h"

#include <memory>
#include <vector>

namespace kr {

struct InputState;
class Input;
class Renderer;

// The screen-space UI, drawn after the 3-D scene. It is authored at a reference resolution and
// scaled to the window by its width, its height or a blend of both (matchWidthOrHeight 0 = width,
// 1 = height), so a layout made for the reference portrait screen keeps its proportions on others.
//
// It also routes the pointer: the top-most active button under it gets enter, exit, down and up, and
// a click when a press is released over the button it began on. A press that begins on the UI (a
// button, or an image that takes the pointer) is marked consumed in the input state until it ends,
// so the same finger does not also steer. A press on a text field focuses it (a press elsewhere takes
// the focus away) and the frame's typing goes to the focused field.
class UiCanvas {
public:
    static constexpr Vec2 kReferenceResolution{1080.0f, 1920.0f};

    // Window pixels at each edge that a notch, a camera hole or a rounded corner may cover. Every
    // canvas lays its screens inside what is left and scales to it; the 3-D scene still fills the
    // whole window. One setting for the process: it belongs to the display, not to a screen.
    struct SafeArea {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };
    static void setSafeArea(SafeArea insets);
    static SafeArea safeArea();
    // Where the safe part of the window starts, in window pixels from the bottom-left.
    Vec2 safeOrigin() const;

    UiCanvas();
    UiCanvas(const UiCanvas&) = delete;
    UiCanvas& operator=(const UiCanvas&) = delete;

    void setWindowSize(int width, int height);
    void setMatchWidthOrHeight(float match) { match_ = match; }
    Vec2 windowSize() const { return window_; }
    // Window pixels per canvas unit.
    float scaleFactor() const;
    // The safe part of the window in canvas units.
    Vec2 size() const;

    UiRect& root() { return *root_; }
    const UiRect& root() const { return *root_; }

    // The top-most active rect under the screen point that takes the pointer, or null.
    UiRect* raycast(Vec2 screenPoint) const;
    // Delivers one frame of pointer input to the buttons and marks the state's pointer as consumed
    // while a press that began on the UI lasts. Takes the window size from the state.
    void routePointer(InputState& state);
    // Routes every frame's input of that service from now on. Either may go away first: a router
    // left behind by a destroyed canvas does nothing.
    void attach(Input& input);
    // Draws the canvas over every frame of that renderer, at the renderer's output size.
    void attach(Renderer& renderer);

    // Frees the rects removed since the last call. Safe wherever no handler of a rect is running
    // further up the stack: the canvas does it after routing the pointer, its host after every
    // frame's behaviours. While the pointer is being routed it waits.
    void releaseDestroyed();
    size_t destroyedAwaitingRelease() const { return removed_.size(); }

private:
    friend class UiRect;
    // A rect and its subtree are leaving: drop every pointer the routing holds into them.
    void forget(const UiRect& leaving);
    void retire(std::unique_ptr<UiRect> removed);

    UiRect* hoveredButton_ = nullptr;
    UiRect* pressedButton_ = nullptr;
    UiRect* focused_ = nullptr; // the text field that takes the typing
    void focus(UiRect* field);
    bool pressCaptured_ = false;
    int routing_ = 0; // depth of routePointer calls: handlers it runs may remove rects
    std::vector<std::unique_ptr<UiRect>> removed_;
    std::shared_ptr<UiCanvas*> alive_ = std::make_shared<UiCanvas*>(this);
    // Insets larger than the window leave a sliver rather than a negative size.
    Vec2 safeSize() const;
    Vec2 window_{540.0f, 960.0f};
    float match_ = 0.0f;
    std::unique_ptr<UiRect> root_;
};

} // namespace kr
