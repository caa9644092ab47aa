/*
 * Fits a layout made at the reference resolution into the safe part of the window, and turns a
 * frame of pointer state into hover, press, click and focus notices. Routing works on raw pointers
 * to rects, kept between frames for the hovered, pressed and focused ones. A rect being removed
 * therefore first has those pointers cleared through forget, then hands its memory to retire,
 * which holds it until no routing is on the stack. The safe insets are shared by all canvases,
 * while window size and match belong to each one.
 */
#include "platform/ui/UiCanvas.h"

#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiBatcher.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kr {
namespace {

bool takesPointer(const UiRect& rect) {
    return rect.findButton() != nullptr || rect.findTextInput() != nullptr ||
           (rect.findImage() != nullptr && rect.findImage()->raycastTarget);
}

// Later children draw over earlier ones, so the last hit in draw order is the top-most.
void raycastInto(UiRect& rect, Vec2 point, UiRect*& hit) {
    // Returning before the children are visited takes the whole subtree out of the hit test.
    if (!rect.active || (rect.findGroup() != nullptr && !rect.findGroup()->blocksRaycasts)) {
        return;
    }
    if (takesPointer(rect) && rect.screenRect().contains(point)) {
        hit = &rect;
    }
    // Children are tried even when the point misses this rect, so a child that sticks out of its
    // parent can still be hit.
    for (const auto& child : rect.children()) {
        raycastInto(*child, point, hit);
    }
}

UiCanvas::SafeArea safeArea_;

// Looks only at the rect that was hit, not its parents: an image with raycastTarget lying over a
// button, even as its child, keeps the button from being used.
UiButton* usableButton(UiRect* rect) {
    if (rect == nullptr || rect->findButton() == nullptr || !rect->findButton()->interactable ||
        !rect->interactableInHierarchy()) {
        return nullptr;
    }
    return rect->findButton();
}

} // namespace

// UiRect's constructor is private and open to this class as a friend, which std::make_unique is
// not.
UiCanvas::UiCanvas() : root_(new UiRect(*this, nullptr, "Canvas")) {}

void UiCanvas::setWindowSize(int width, int height) {
    window_ = {static_cast<float>(width), static_cast<float>(height)};
}

void UiCanvas::setSafeArea(SafeArea insets) {
    safeArea_ = insets;
}

UiCanvas::SafeArea UiCanvas::safeArea() {
    return safeArea_;
}

Vec2 UiCanvas::safeSize() const {
    return {std::max(window_.x - safeArea_.left - safeArea_.right, std::min(window_.x, 1.0f)),
            std::max(window_.y - safeArea_.top - safeArea_.bottom, std::min(window_.y, 1.0f))};
}

// The upper bound keeps the sliver inside the window: with a width of 1080 and a left inset of
// 2000, the safe width is 1 and the origin 1079.
Vec2 UiCanvas::safeOrigin() const {
    const Vec2 safe = safeSize();
    return {std::clamp(safeArea_.left, 0.0f, window_.x - safe.x),
            std::clamp(safeArea_.bottom, 0.0f, window_.y - safe.y)};
}

float UiCanvas::scaleFactor() const {
    if (window_.x <= 0.0f || window_.y <= 0.0f) {
        return 1.0f; // a minimised window: keep the layout finite
    }
    // Blending logarithms makes opposite ratios cancel: twice the reference width and half its
    // height at match 0.5 give (1 - 1) / 2 = 0, so a scale of 1.
    const Vec2 safe = safeSize();
    const float byWidth = std::log2(safe.x / kReferenceResolution.x);
    const float byHeight = std::log2(safe.y / kReferenceResolution.y);
    return std::exp2(byWidth + (byHeight - byWidth) * match_);
}

Vec2 UiCanvas::size() const {
    return safeSize() / scaleFactor();
}

UiRect* UiCanvas::raycast(Vec2 screenPoint) const {
    UiRect* hit = nullptr;
    raycastInto(*root_, screenPoint, hit);
    return hit;
}

void UiCanvas::routePointer(InputState& state) {
    // Any handler below may remove rects, the one it runs on included: a removed rect stays in memory
    // until the routing is over, and each step checks that its rect is still in the canvas.
    ++routing_;
    setWindowSize(state.screenWidth, state.screenHeight);
    PointerInput& pointer = state.pointer;
    UiRect* hit = raycast(pointer.position);
    UiRect* over = usableButton(hit) != nullptr ? hit : nullptr;
    // Turns a rect that an earlier handler of this call removed into null, so that it is not
    // stored again after forget has cleared it.
    const auto present = [](UiRect* rect) { return rect != nullptr && !rect->destroyed() ? rect : nullptr; };

    if (over != hoveredButton_) {
        // The member is emptied before the exit handler runs, and that handler may remove the rect
        // about to be entered, hence the check below.
        if (UiRect* left = std::exchange(hoveredButton_, nullptr)) {
            left->findButton()->onPointerExit.invoke();
        }
        hoveredButton_ = present(over);
        if (hoveredButton_ != nullptr) {
            hoveredButton_->findButton()->onPointerEnter.invoke();
        }
    }
    if (pointer.pressed) {
        // Taken from the hit and not from the button, so a panel or a disabled button captures the
        // press too.
        pressCaptured_ = hit != nullptr;
        UiRect* field = present(hit);
        focus(field != nullptr && field->findTextInput() != nullptr && field->interactableInHierarchy()
                  ? field
                  : nullptr);
        pressedButton_ = present(over);
        if (pressedButton_ != nullptr) {
            pressedButton_->findButton()->onPointerDown.invoke();
        }
    }
    // Set before the release below ends the capture, so the frame in which the finger lifts still
    // counts as consumed.
    pointer.consumedByUi = pressCaptured_;
    if (focused_ != nullptr && focused_->activeInHierarchy() && !state.typedText.empty()) {
        focused_->findTextInput()->type(state.typedText);
    }
    // A press that is no longer held but brought no release is dropped without an up or a click.
    if (pointer.released || !pointer.held) {
        UiRect* pressed = std::exchange(pressedButton_, nullptr);
        if (pointer.released && pressed != nullptr) {
            pressed->findButton()->onPointerUp.invoke();
            // The up handler may have removed the button, in which case the click is not sent.
            if (pressed == over && !pressed->destroyed()) {
                pressed->findButton()->Click();
            }
        }
        pressCaptured_ = false;
    }
    --routing_;
    releaseDestroyed();
}

void UiCanvas::focus(UiRect* field) {
    if (focused_ != nullptr && focused_ != field) {
        focused_->findTextInput()->setFocused(false);
    }
    focused_ = field;
    if (field != nullptr) {
        field->findTextInput()->setFocused(true);
    }
}

void UiCanvas::forget(const UiRect& leaving) {
    const auto inside = [&leaving](const UiRect* rect) {
        return rect != nullptr && (rect == &leaving || rect->isDescendantOf(leaving));
    };
    if (inside(hoveredButton_)) {
        hoveredButton_ = nullptr;
    }
    if (inside(pressedButton_)) {
        pressedButton_ = nullptr; // the finger stays the UI's until it lifts
    }
    if (inside(focused_)) {
        focused_->findTextInput()->setFocused(false);
        focused_ = nullptr;
    }
}

void UiCanvas::retire(std::unique_ptr<UiRect> removed) {
    removed_.push_back(std::move(removed));
}

// Clearing during routing would free rects that routePointer still holds in its local variables;
// nested calls leave the work to the outermost one.
void UiCanvas::releaseDestroyed() {
    if (routing_ == 0) {
        removed_.clear();
    }
}

void UiCanvas::attach(Input& input) {
    // The weak pointer expires with the canvas's alive_ member, so the callback never reaches a
    // destroyed canvas through a stale address.
    input.setPointerRouter([canvas = std::weak_ptr<UiCanvas*>(alive_)](InputState& state) {
        if (const std::shared_ptr<UiCanvas*> alive = canvas.lock()) {
            (*alive)->routePointer(state);
        }
    });
}

void UiCanvas::attach(Renderer& renderer) {
    renderer.setOverlay([canvas = std::weak_ptr<UiCanvas*>(alive_)](RenderFrame& frame) {
        if (const std::shared_ptr<UiCanvas*> alive = canvas.lock()) {
            (*alive)->setWindowSize(frame.width, frame.height);
            UiBatcher::append(**alive, frame);
        }
    });
}

} // namespace kr
