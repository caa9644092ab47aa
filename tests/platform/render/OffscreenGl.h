#pragma once

#include "platform/render/GlRenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace kr::test {

// One hidden offscreen window (Mesa EGL + llvmpipe, no display) shared by a suite; every test
// gets a fresh engine and GL renderer on it.
class OffscreenGl : public ::testing::Test {
public:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 128;

    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.hidden = true;
        settings.vsync = false;
        settings.highDpi = false;
        std::string error;
        window() = Window::open(settings, &error);
        ASSERT_NE(window(), nullptr) << error;
    }
    static void TearDownTestSuite() { window().reset(); }

protected:
    void SetUp() override {
        ASSERT_NE(window(), nullptr);
        std::string error;
        auto backend = GlRenderBackend::create(Window::glLoader(), &error);
        ASSERT_NE(backend, nullptr) << error;
        gl_ = backend.get();
        engine_ = std::make_unique<Engine>();
        renderer_ = &engine_->addService<Renderer>(std::move(backend));
        renderer_->setOutputSize(kWidth, kHeight);
    }
    void TearDown() override { engine_.reset(); }

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    Renderer& renderer() { return *renderer_; }

    // Runs one engine frame (which renders) and returns what is on screen.
    Image renderFrame() {
        engine_->runFrame(1.0 / 60.0);
        Image image = renderer_->readPixels();
        EXPECT_EQ(gl_->gl().GetError(), static_cast<GLenum>(GL_NO_ERROR));
        return image;
    }

    static std::unique_ptr<Window>& window() {
        static std::unique_ptr<Window> shared;
        return shared;
    }

private:
    std::unique_ptr<Engine> engine_;
    Renderer* renderer_ = nullptr;
    GlRenderBackend* gl_ = nullptr;
};

} // namespace kr::test
