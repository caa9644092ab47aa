#pragma once

#include "core/IRaceCamera.h"
#include "platform/scene/Component.h"

namespace kr::test {

// A race camera that shows the world as it is (a world point is its own screen point) and counts
// its bops. `aspect` is width over height: a portrait phone unless a test widens it.
class RecordingCamera : public Component, public IRaceCamera {
public:
    int bops = 0;
    float aspect = 0.5625f;

    void Glide() override {}
    void ToggleGliding(bool) override {}
    FrameTask CameraBop() override {
        ++bops;
        co_return;
    }
    void OnLandingPad(const Vec3&, std::function<void()>) override {}
    Vec3 WorldToScreenPoint(const Vec3& world) const override { return world; }
    float Aspect() const override { return aspect; }
    Vec2 ScreenSize() const override { return {540.0f, 960.0f}; }
};

} // namespace kr::test
