#pragma once

#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <optional>

namespace kr {

class OpponentCartController;
class UiRect;

// A marker of the HUD that follows one opponent: over the kart while it is on screen, otherwise at
// the edge of the screen (within 90 % of the half-screen), turned to point toward it.
class OpponentExpressionIndicator : public Component {
public:
    struct Placement {
        Vec2 position;                     // screen pixels, origin bottom-left
        std::optional<float> angleDegrees; // about the screen normal; none: the turn stays as it was
    };

    Ref<OpponentCartController> target; // authored
    UiRect* rect = nullptr;             // the marker's own rect on the HUD canvas, authored with it

    void onFrame() override;

    // Where the marker goes for the target's projection `p` (pixels, z the depth in front of the
    // camera) on a screen of `screenSize` pixels. A target behind the camera is mirrored first.
    static Placement Place(Vec3 p, Vec2 screenSize);

    // The marker's turn; the canvas draws rects upright for now, so it is kept here until it can
    // turn them.
    float rotationDegrees() const { return rotationDegrees_; }

private:
    float rotationDegrees_ = 0.0f;
};

} // namespace kr
