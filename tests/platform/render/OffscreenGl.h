#pragma once

#include "platform/render/GlRenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace kr::test {

// A hidden offscreen window (Mesa EGL + llvmpipe, no display) of the kind of context glApi() names,
// with a fresh engine and GL renderer on it for every test.
class OffscreenGl : public ::testing::Test {
public:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 128;

protected:
    virtual GlApi glApi() const = 0;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.hidden = true;
        settings.vsync = false;
        settings.highDpi = false;
        settings.api = glApi();
        std::string error;
        window_ = Window::open(settings, &error);
        ASSERT_NE(window_, nullptr) << error;
        auto backend = GlRenderBackend::create(Window::glLoader(), &error);
        ASSERT_NE(backend, nullptr) << error;
        ASSERT_EQ(backend->isEs(), glApi() == GlApi::Es) << "the context is not the kind asked for";
        gl_ = backend.get();
        engine_ = std::make_unique<Engine>();
        renderer_ = &engine_->addService<Renderer>(std::move(backend));
        renderer_->setOutputSize(kWidth, kHeight);
    }
    void TearDown() override {
        engine_.reset();
        window_.reset();
    }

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

private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<Engine> engine_;
    Renderer* renderer_ = nullptr;
    GlRenderBackend* gl_ = nullptr;
};

inline std::string glApiName(GlApi api) {
    return api == GlApi::Es ? "Es" : "Desktop";
}

} // namespace kr::test
