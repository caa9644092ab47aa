#pragma once

#include "platform/math/Vec2.h"
#include "platform/scene/Ref.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kr {

class UiCanvas;

// An axis-aligned rectangle in screen space.
struct UiScreenRect {
    Vec2 min;
    Vec2 max;

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// A rectangle of the canvas, laid out in its parent's rectangle. The anchors are fractions of the
// parent rect; the anchored position is the pivot's offset from the anchor point (so with centred
// anchors it is the offset from the parent's centre); sizeDelta is added to the span of the anchors.
// Lengths are canvas units (reference pixels); the canvas scales them to the window.
//
// The UI keeps its own tree rather than scene nodes: it is laid out in 2-D against the window, and
// its rects own their widgets, so a rect and everything drawn on it go away together.
class UiRect {
public:
    std::string name;
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 localScale{1.0f, 1.0f};
    bool active = true;

    UiRect(const UiRect&) = delete;
    UiRect& operator=(const UiRect&) = delete;

    UiRect& addChild(std::string childName);
    UiRect* parent() const { return parent_; }
    const std::vector<std::unique_ptr<UiRect>>& children() const { return children_; }
    UiCanvas& canvas() const { return canvas_; }

    // Takes this rect and its subtree out of the canvas at once: it is no longer drawn, hit or found,
    // and the canvas forgets any hover, press or focus inside it (without exit or up notices). Its
    // memory lives on until the canvas's next safe point, so a button whose click handler removes its
    // own rect finishes the click unharmed. The canvas root cannot be removed.
    void destroy();
    // Removing a child changes children(), so a loop over them must not remove; this removes them all.
    void destroyChildren();
    // Removed, waiting for the canvas to free it.
    bool destroyed() const { return destroyed_; }
    // Ends when the rect is removed, so a Ref<UiRect> held across frames (by a behaviour, a tween)
    // turns null instead of dangling once the canvas frees it.
    LifeToken lifeToken() const { return life_; }

    // Moves this rect under another rect of the same canvas, as its last child (drawn on top).
    // keepScreenPosition keeps where and how large it shows on the screen, adjusting the anchored
    // position, local scale and size to the new parent; otherwise those values are kept as they
    // are. Refused (false, with an error in the log) for the root, a removed rect, a rect of another
    // canvas, or a parent inside this rect's own subtree.
    bool setParent(UiRect& newParent, bool keepScreenPosition = true);
    // Sibling order is draw order: the first child is drawn behind the others, the last on top.
    void setAsFirstSibling();
    void setAsLastSibling();
    size_t siblingIndex() const;
    bool isDescendantOf(const UiRect& ancestor) const;
    // The first descendant of that name, depth first.
    UiRect* find(const std::string& descendant) const;

    // Widgets drawn on or taking input on this rect; each is created on first use.
    UiImage& image();
    UiButton& button();
    UiGroup& group();
    TextLabel& label();
    TextInput& textInput();
    UiImage* findImage() const { return image_.get(); }
    UiButton* findButton() const { return button_.get(); }
    UiGroup* findGroup() const { return group_.get(); }
    TextLabel* findLabel() const { return label_.get(); }
    TextInput* findTextInput() const { return textInput_.get(); }

    bool activeInHierarchy() const;
    // Product of the group alphas from the canvas down to this rect.
    float groupAlpha() const;
    // Whether every group from the canvas down lets the pointer reach this rect, and lets it act.
    bool blocksRaycastsInHierarchy() const;
    bool interactableInHierarchy() const;

    // Where the rect is on the screen, in window pixels with its and its parents' scales applied.
    UiScreenRect screenRect() const;
    // The pivot's screen point.
    Vec2 screenPosition() const;
    // Moves the rect so that its pivot sits on that screen point.
    void setScreenPosition(Vec2 screenPoint);

private:
    friend class UiCanvas;
    explicit UiRect(UiCanvas& canvas, UiRect* parent, std::string rectName);

    // Maps a point of the space this rect is laid out in (its parent's) to window pixels.
    struct Frame {
        Vec2 offset;
        Vec2 scale{1.0f, 1.0f};
        Vec2 apply(Vec2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
        Vec2 invert(Vec2 p) const;
    };
    // The rect in its parent's layout space, before any scale.
    UiScreenRect layoutRect() const;
    Vec2 anchorReference() const;
    Frame parentFrame() const;
    // The frame of this rect's own children: the parent's, scaled about this rect's pivot.
    Frame childFrame() const;
    // Both at once, each level's parent worked out once: asked apart, every level walks to the
    // root again for its anchors, and placing a rect deep in the HUD cost its depth squared.
    struct Placement {
        UiScreenRect layout;
        Frame child;
    };
    Placement placement() const;
    UiScreenRect layoutRectIn(const UiScreenRect& outer) const;
    Vec2 anchorReferenceIn(const UiScreenRect& outer) const;

    // This rect's slot in its parent's children.
    std::vector<std::unique_ptr<UiRect>>::iterator slot() const;
    void markSubtreeDestroyed();

    UiCanvas& canvas_;
    UiRect* parent_;
    bool destroyed_ = false;
    LifeToken life_ = LifeToken::make();
    std::vector<std::unique_ptr<UiRect>> children_;
    std::unique_ptr<UiImage> image_;
    std::unique_ptr<UiButton> button_;
    std::unique_ptr<UiGroup> group_;
    std::unique_ptr<TextLabel> label_;
    std::unique_ptr<TextInput> textInput_;
};

} // namespace kr
