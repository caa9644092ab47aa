#pragma once

#include "platform/scene/Engine.h"
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

// An engine at the headless frame time with its tween manager and one object to animate.
struct TweenFixture : ::testing::Test {
    static constexpr double kFrame = 1.0 / 60.0;

    kr::Engine engine;
    kr::TweenManager& tweens = kr::TweenManager::of(engine);
    kr::SceneObject& object = engine.scene().createObject("animated");
    kr::SceneNode& node = object.node();

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.runFrame(kFrame);
        }
    }
};

inline void expectVec(const kr::Vec3& actual, const kr::Vec3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}
