#include "platform/ui/UiRect.h"

#include "platform/ui/UiCanvas.h"

#include <algorithm>

namespace kr {

UiRect::UiRect(UiCanvas& canvas, UiRect* parent, std::string rectName)
    : name(std::move(rectName)), canvas_(canvas), parent_(parent) {}

UiRect& UiRect::addChild(std::string childName) {
    children_.push_back(std::unique_ptr<UiRect>(new UiRect(canvas_, this, std::move(childName))));
    return *children_.back();
}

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

namespace {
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
        if (!rect->active) {
            return false;
        }
    }
    return true;
}

float UiRect::groupAlpha() const {
    float alpha = 1.0f;
    for (const UiRect* rect = this; rect != nullptr; rect = rect->parent_) {
        alpha *= rect->group_ ? rect->group_->alpha : 1.0f;
    }
    return alpha;
}

bool UiRect::blocksRaycastsInHierarchy() const {
    for (const UiRect* rect = this; rect != nullptr; rect = rect->parent_) {
        if (rect->group_ && !rect->group_->blocksRaycasts) {
            return false;
        }
    }
    return true;
}

bool UiRect::interactableInHierarchy() const {
    for (const UiRect* rect = this; rect != nullptr; rect = rect->parent_) {
        if (rect->group_ && !rect->group_->interactable) {
            return false;
        }
    }
    return true;
}

Vec2 UiRect::Frame::invert(Vec2 p) const {
    return {scale.x != 0.0f ? (p.x - offset.x) / scale.x : 0.0f,
            scale.y != 0.0f ? (p.y - offset.y) / scale.y : 0.0f};
}

Vec2 UiRect::anchorReference() const {
    const UiScreenRect outer = parent_->layoutRect();
    const Vec2 span = outer.size();
    const Vec2 low{outer.min.x + anchorMin.x * span.x, outer.min.y + anchorMin.y * span.y};
    const Vec2 high{outer.min.x + anchorMax.x * span.x, outer.min.y + anchorMax.y * span.y};
    return {low.x + (high.x - low.x) * pivot.x, low.y + (high.y - low.y) * pivot.y};
}

UiScreenRect UiRect::layoutRect() const {
    if (parent_ == nullptr) {
        return {{0.0f, 0.0f}, canvas_.size()};
    }
    const Vec2 span = parent_->layoutRect().size();
    const Vec2 size{(anchorMax.x - anchorMin.x) * span.x + sizeDelta.x,
                    (anchorMax.y - anchorMin.y) * span.y + sizeDelta.y};
    const Vec2 at = anchorReference() + anchoredPosition;
    const Vec2 min{at.x - size.x * pivot.x, at.y - size.y * pivot.y};
    return {min, min + size};
}

UiRect::Frame UiRect::parentFrame() const {
    if (parent_ == nullptr) {
        const float s = canvas_.scaleFactor();
        return {{0.0f, 0.0f}, {s, s}};
    }
    return parent_->childFrame();
}

UiRect::Frame UiRect::childFrame() const {
    const Frame outer = parentFrame();
    if (parent_ == nullptr) {
        return outer;
    }
    // Scaling about the pivot point q: p -> q + (p - q) * scale, then the parent's frame.
    const Vec2 q = anchorReference() + anchoredPosition;
    const Vec2 offset{q.x - q.x * localScale.x, q.y - q.y * localScale.y};
    return {outer.apply(offset), {outer.scale.x * localScale.x, outer.scale.y * localScale.y}};
}

UiScreenRect UiRect::screenRect() const {
    const UiScreenRect local = layoutRect();
    const Frame frame = childFrame();
    const Vec2 a = frame.apply(local.min);
    const Vec2 b = frame.apply(local.max);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

Vec2 UiRect::screenPosition() const {
    if (parent_ == nullptr) {
        return parentFrame().apply(layoutRect().center());
    }
    return parentFrame().apply(anchorReference() + anchoredPosition);
}

void UiRect::setScreenPosition(Vec2 screenPoint) {
    if (parent_ == nullptr) {
        return; // the canvas root always covers the window
    }
    anchoredPosition = parentFrame().invert(screenPoint) - anchorReference();
}

} // namespace kr
