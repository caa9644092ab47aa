#pragma once

#include "platform/input/InputState.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiCanvasHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kr::test {

// An engine with the scene's canvas on a 1080x1920 window (one canvas unit per pixel) and nothing
// else: the widgets need no race around them.
class WidgetFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    WidgetFixture() {
        host = &engine.scene().createObject("Canvas").addComponent<UiCanvasHost>();
        canvas().setWindowSize(1080, 1920);
    }

    UiCanvas& canvas() { return host->canvas(); }
    // A rect under the root at that offset from the screen centre.
    UiRect& rectAt(const std::string& name, Vec2 offset, UiRect* parent = nullptr) {
        UiRect& rect = (parent != nullptr ? *parent : canvas().root()).addChild(name);
        rect.anchoredPosition = offset;
        return rect;
    }
    // A widget on a fresh object of that name, its fields set before any of its hooks run.
    template <typename T> T& widget(const std::string& name, const std::function<void(T&)>& setUp = {}) {
        T* made = nullptr;
        engine.scene().build(name, [&made, &setUp](SceneObject& root) {
            made = &root.addComponent<T>();
            if (setUp) {
                setUp(*made);
            }
        });
        return *made;
    }
    // One frame of the pointer at that screen point, held down or not, routed by the canvas.
    void pointer(Vec2 at, bool held) {
        input.clearEdges();
        input.pointer.pressed = held && !input.pointer.held;
        input.pointer.released = !held && input.pointer.held;
        input.pointer.held = held;
        input.pointer.position = at;
        input.screenWidth = 1080;
        input.screenHeight = 1920;
        canvas().routePointer(input);
    }
    void runFrames(int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) {
            engine.runFrame(seconds);
        }
    }

    Engine engine;
    UiCanvasHost* host = nullptr;
    InputState input;
};

inline ::testing::AssertionResult near(Vec2 a, Vec2 b, float tolerance = 1e-3f) {
    if (Vec2::distance(a, b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

} // namespace kr::test
