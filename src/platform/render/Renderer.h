#pragma once

#include "platform/render/Image.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderFrameBuilder.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStats.h"
#include "platform/scene/EngineService.h"

#include <functional>
#include <memory>

namespace kr {

class Scene;

// The rendering service: every frame (EngineService::onRender) it draws the loaded scene from
// Camera::main(). Without a backend it is the null renderer of headless runs: settings, cameras
// and every render component behave the same, nothing is drawn and stats() stays at zero.
//
//   auto backend = GlRenderBackend::create(Window::glLoader(), &error);
//   Renderer& renderer = engine.addService<Renderer>(std::move(backend));
//   renderer.setOutputSize(window.drawableWidth(), window.drawableHeight());
class Renderer : public EngineService {
public:
    Renderer();
    explicit Renderer(std::unique_ptr<RenderBackend> backend);
    ~Renderer() override;

    void setBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
    bool hasBackend() const { return backend_ != nullptr; }
    RenderBackend* backend() const { return backend_.get(); }

    RenderSettings& settings() { return settings_; }
    const RenderSettings& settings() const { return settings_; }

    // Pixels of the drawable (the window's, or a chosen size headless). Cameras use it for aspect
    // and screen points. Sizes below 1 are raised to 1.
    void setOutputSize(int width, int height);
    int outputWidth() const { return width_; }
    int outputHeight() const { return height_; }

    // A disabled renderer draws nothing at all (a minimised window, for example).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    void onRender() override;
    // Draws `scene` from its main camera now.
    void render(Scene& scene);

    // Adds the screen-space layer (the UI) to every frame after the scene. Empty removes it.
    void setOverlay(std::function<void(RenderFrame&)> overlay) { overlay_ = std::move(overlay); }

    const RenderStats& stats() const { return stats_; }
    // The last frame, top row first; empty for the null renderer. Read it before swapping buffers.
    Image readPixels();

private:
    std::unique_ptr<RenderBackend> backend_;
    RenderSettings settings_;
    RenderFrameBuilder builder_;
    RenderFrame frame_;
    RenderStats stats_;
    std::function<void(RenderFrame&)> overlay_;
    int width_ = 540;
    int height_ = 960;
    bool enabled_ = true;
};

} // namespace kr
