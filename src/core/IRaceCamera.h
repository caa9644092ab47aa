#pragma once

#include "core/ManagerInterface.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/scene/FrameTask.h"

#include <functional>

namespace kr {

// What gameplay below the presentation asks of the race camera; CameraController implements it.
class IRaceCamera : public ManagerInterface<IRaceCamera> {
public:
    virtual ~IRaceCamera() = default;

    virtual void Glide() = 0;
    virtual void ToggleGliding(bool active) = 0;
    // The field-of-view punch; the caller runs it on its own object: owner.startTask(cam->CameraBop()).
    virtual FrameTask CameraBop() = 0;
    // The landing view over the player's pad; _OnComplete runs when it has finished.
    virtual void OnLandingPad(const Vec3& _PlayerPos, std::function<void()> _OnComplete) = 0;
    // The player's finish glide has begun (playerFinished): the camera stays in its flying view. Not
    // pure, so the fake cameras of tests that never glide need not know it.
    virtual void SetPlayerFinished(bool finished) { (void)finished; }
    // Where a world point shows in the race camera's picture: pixels from the bottom-left, z the
    // depth in world units in front of the camera (negative behind it).
    virtual Vec3 WorldToScreenPoint(const Vec3& world) const = 0;
    // The picture's width over its height, and its size in pixels.
    virtual float Aspect() const = 0;
    virtual Vec2 ScreenSize() const = 0;
};

} // namespace kr
