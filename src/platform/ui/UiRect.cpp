/*
 * Keeps the tree of UI rects and works out where each one lies. Layout runs in canvas units from
 * the parent's rectangle, and a Frame, carried down from the root, turns those units into window
 * pixels with all scales applied. Nothing is cached, so a change to an anchor, size or scale shows
 * in the next query. Each parent owns its children; removal moves a rect's ownership to the
 * canvas, which frees it later, so code still running on the rect keeps valid memory.
 */
#include "platform/ui/UiRect.h"

#include "platform/core/Log.h"
#include "platform/ui/UiCanvas.h"

#include <algorithm>

namespace kr {

UiRect::UiRect(UiCanvas& canvas, UiRect* parent, std::string rectName)
    : name(std::move(rectName)), canvas_(canvas), parent_(parent) {}

UiRect& UiRect::addChild(std::string childName) {
    // Each child has its own allocation, so the returned reference stays valid when the vector
    // grows.
    children_.push_back(std::unique_ptr<UiRect>(new UiRect(canvas_, this, std::move(childName))));
    return *children_.back();
}

// A child's whole subtree is searched before its next sibling, and this rect itself is not tested.
UiRect* UiRect::find(const std::string& descendant) const {
    for (const auto& child : children_) {
        if (child->name == descendant) {
            return child.get();
        }
        if (UiRect* below = child->find(descendant)) {
            return below;
        }
    }
    return nullptr;
}

// Needs a parent, so callers rule out the root first.
std::vector<std::unique_ptr<UiRect>>::iterator UiRect::slot() const {
    auto& siblings = parent_->children_;
    return std::find_if(siblings.begin(), siblings.end(),
                        [this](const std::unique_ptr<UiRect>& sibling) { return sibling.get() == this; });
}

bool UiRect::isDescendantOf(const UiRect& ancestor) const {
    for (const UiRect* rect = parent_; rect != nullptr; rect = rect->parent_) {
        if (rect == &ancestor) {
            return true;
        }
    }
    return false;
}

void UiRect::destroy() {
    // Tested before the parent, because a removed rect has a null parent too and would otherwise
    // be reported as the canvas root.
    if (destroyed_) {
        return;
    }
    if (parent_ == nullptr) {
        Log::error("the UI canvas root \"" + name + "\" cannot be removed");
        return;
    }
    canvas_.forget(*this);
    markSubtreeDestroyed();
    auto it = slot();
    // Ownership is taken out of the vector first; erasing a filled slot would delete this rect in
    // the middle of its own method.
    std::unique_ptr<UiRect> owned = std::move(*it);
    parent_->children_.erase(it);
    parent_ = nullptr;
    canvas_.retire(std::move(owned));
}

void UiRect::destroyChildren() {
    while (!children_.empty()) {
        children_.back()->destroy();
    }
}

void UiRect::markSubtreeDestroyed() {
    destroyed_ = true;
    life_.end();
    for (const auto& child : children_) {
        child->markSubtreeDestroyed();
    }
}

bool UiRect::setParent(UiRect& newParent, bool keepScreenPosition) {
    const char* refusal = nullptr;
    if (parent_ == nullptr) {
        refusal = "the canvas root has no parent";
    } else if (destroyed_ || newParent.destroyed_) {
        refusal = "it or the new parent has been removed";
    } else if (&newParent.canvas_ != &canvas_) {
        refusal = "the new parent belongs to another canvas";
    } else if (&newParent == this || newParent.isDescendantOf(*this)) {
        refusal = "the new parent is inside the rect itself";
    }
    if (refusal != nullptr) {
        Log::error("cannot move UI rect \"" + name + "\" under \"" + newParent.name + "\": " + refusal);
        return false;
    }
    if (&newParent == parent_) {
        return true;
    }
    // Measured before the move, since all three depend on the old parent.
    const Vec2 screenPoint = screenPosition();
    const Vec2 size = layoutRect().size();
    const Vec2 outerScale = parentFrame().scale;

    auto it = slot();
    std::unique_ptr<UiRect> owned = std::move(*it);
    parent_->children_.erase(it);
    newParent.children_.push_back(std::move(owned));
    parent_ = &newParent;

    if (keepScreenPosition) {
        const Vec2 span = parent_->layoutRect().size();
        // Takes the new anchor span off the old size: a rect 200 wide with anchors 0 to 1 under a
        // parent 500 wide gets a sizeDelta of 200 - 500 = -300, and so stays 200 wide.
        sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * span.x,
                     size.y - (anchorMax.y - anchorMin.y) * span.y};
        const Vec2 newOuterScale = parentFrame().scale;
        // Makes up for the change of outer scale: going from 0.5 to 0.25 doubles localScale. A new
        // outer scale of zero cannot be made up for, so that axis keeps its value.
        if (newOuterScale.x != 0.0f) {
            localScale.x *= outerScale.x / newOuterScale.x;
        }
        if (newOuterScale.y != 0.0f) {
            localScale.y *= outerScale.y / newOuterScale.y;
        }
        setScreenPosition(screenPoint);
    }
    return true;
}

void UiRect::setAsFirstSibling() {
    if (parent_ == nullptr) {
        return;
    }
    const auto at = slot();
    // Rotating keeps the order of the others: moving C in A, B, C gives C, A, B.
    std::rotate(parent_->children_.begin(), at, std::next(at));
}

void UiRect::setAsLastSibling() {
    if (parent_ == nullptr) {
        return;
    }
    const auto at = slot();
    // The same towards the end: moving A in A, B, C gives B, C, A.
    std::rotate(at, std::next(at), parent_->children_.end());
}

size_t UiRect::siblingIndex() const {
    if (parent_ == nullptr) {
        return 0;
    }
    return static_cast<size_t>(slot() - parent_->children_.begin());
}

namespace {
// The widget sits in its own allocation and is not replaced here, so later calls return the same
// object.
template <typename T> T& ensure(std::unique_ptr<T>& slot) {
    if (!slot) {
        slot = std::make_unique<T>();
    }
    return *slot;
}
} // namespace

UiImage& UiRect::image() {
    return ensure(image_);
}
UiButton& UiRect::button() {
    return ensure(button_);
}
UiGroup& UiRect::group() {
    return ensure(group_);
}
TextLabel& UiRect::label() {
    return ensure(label_);
}
TextInput& UiRect::textInput() {
    return ensure(textInput_);
}

bool UiRect::activeInHierarchy() const {
    for (const UiRect* rect = this; rect != nullptr; rect = rect->parent_) {
        if (!rect->active || rect->destroyed_) {
            return false;
        }
    }
    return true;
}

// Rects without a group count as 1, so two nested groups at 0.5 give 0.25.
float UiRect::groupAlpha() const {
    float alpha = 1.0f;
    for (const UiRect* rect = this; rect != nullptr; rect = rect->parent_) {
        alpha *= rect->group_ ? rect->group_->alpha : 1.0f;
    }
    return alpha;
}

// Asks upwards from one rect what the canvas's raycast checks on its way down.
bool UiRect::blocksRaycastsInHierarchy() const {
    for (const UiRect* rect = this; rect != nullptr; rect = rect->parent_) {
        if (rect->group_ && !rect->group_->blocksRaycasts) {
            return false;
        }
    }
    return true;
}

// Checked apart from blocking: a rect in a non-interactable group can still be hit and capture a
// press, but its button and text field do not respond.
bool UiRect::interactableInHierarchy() const {
    for (const UiRect* rect = this; rect != nullptr; rect = rect->parent_) {
        if (rect->group_ && !rect->group_->interactable) {
            return false;
        }
    }
    return true;
}

Vec2 UiRect::Frame::invert(Vec2 p) const {
    // The inverse of apply: with offset 100 and scale 0.5, 150 gives 100. A zero scale has no
    // inverse, so that axis gives 0 and avoids a division by zero.
    return {scale.x != 0.0f ? (p.x - offset.x) / scale.x : 0.0f,
            scale.y != 0.0f ? (p.y - offset.y) / scale.y : 0.0f};
}

Vec2 UiRect::anchorReference() const {
    return anchorReferenceIn(parent_->layoutRect());
}

// The point at the pivot's fraction between the two anchors: anchors 0.25 and 0.75 in a parent
// from 0 to 400 lie at 100 and 300, and a pivot of 0.5 gives 200. When the anchors coincide the
// pivot has no effect.
Vec2 UiRect::anchorReferenceIn(const UiScreenRect& outer) const {
    const Vec2 span = outer.size();
    const Vec2 low{outer.min.x + anchorMin.x * span.x, outer.min.y + anchorMin.y * span.y};
    const Vec2 high{outer.min.x + anchorMax.x * span.x, outer.min.y + anchorMax.y * span.y};
    return {low.x + (high.x - low.x) * pivot.x, low.y + (high.y - low.y) * pivot.y};
}

UiScreenRect UiRect::layoutRect() const {
    if (parent_ == nullptr) {
        return {{0.0f, 0.0f}, canvas_.size()};
    }
    return layoutRectIn(parent_->layoutRect());
}

// In a parent from 0 to 1000, anchors 0 and 1 with a sizeDelta of -40 give a size of 960; with a
// centred pivot at 500 the rect runs from 20 to 980, a margin of 20 on both sides.
UiScreenRect UiRect::layoutRectIn(const UiScreenRect& outer) const {
    const Vec2 span = outer.size();
    const Vec2 size{(anchorMax.x - anchorMin.x) * span.x + sizeDelta.x,
                    (anchorMax.y - anchorMin.y) * span.y + sizeDelta.y};
    const Vec2 at = anchorReferenceIn(outer) + anchoredPosition;
    const Vec2 min{at.x - size.x * pivot.x, at.y - size.y * pivot.y};
    return {min, min + size};
}

UiRect::Frame UiRect::parentFrame() const {
    if (parent_ == nullptr) {
        const float s = canvas_.scaleFactor();
        // The root's frame carries the safe area's origin and the canvas scale, so everything
        // below inherits both.
        return {canvas_.safeOrigin(), {s, s}};
    }
    return parent_->childFrame();
}

UiRect::Frame UiRect::childFrame() const {
    return placement().child;
}

UiRect::Placement UiRect::placement() const {
    if (parent_ == nullptr) {
        // The root's own anchors, size and localScale are not read: it covers the canvas size.
        return {{{0.0f, 0.0f}, canvas_.size()}, parentFrame()};
    }
    const Placement outer = parent_->placement();
    // Scaling about the pivot point q: p -> q + (p - q) * scale, then the parent's frame.
    const Vec2 q = anchorReferenceIn(outer.layout) + anchoredPosition;
    // The part of the mapping that does not depend on p. With q = 300 and scale 2 the offset is
    // -300, so 300 stays at 300 while 310 goes to 320.
    const Vec2 offset{q.x - q.x * localScale.x, q.y - q.y * localScale.y};
    const Frame& frame = outer.child;
    return {layoutRectIn(outer.layout),
            {frame.apply(offset), {frame.scale.x * localScale.x, frame.scale.y * localScale.y}}};
}

UiScreenRect UiRect::screenRect() const {
    const Placement placed = placement();
    const Vec2 a = placed.child.apply(placed.layout.min);
    const Vec2 b = placed.child.apply(placed.layout.max);
    // A negative scale swaps the corners; sorting them keeps min below max, which contains relies
    // on.
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

Vec2 UiRect::screenPosition() const {
    if (parent_ == nullptr) {
        return parentFrame().apply(layoutRect().center());
    }
    const Placement outer = parent_->placement();
    // Uses the parent's frame alone, because this rect's own scale leaves its pivot where it is.
    return outer.child.apply(anchorReferenceIn(outer.layout) + anchoredPosition);
}

void UiRect::setScreenPosition(Vec2 screenPoint) {
    if (parent_ == nullptr) {
        return; // the canvas root always covers the safe part of the window
    }
    const Placement outer = parent_->placement();
    // Solves screenPosition for anchoredPosition: with an outer offset of 0 and scale of 0.5,
    // screen point 270 is 540 in layout units, and an anchor reference of 500 leaves 40.
    anchoredPosition = outer.child.invert(screenPoint) - anchorReferenceIn(outer.layout);
}

} // namespace kr
