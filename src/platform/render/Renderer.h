#pragma once

#include "platform/core/LayerList.h"
#include "platform/render/Image.h"
#include "platform/render/QualityTier.h"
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

    // The 3-D scene's pixels per drawable pixel along each axis, in [kMinRenderScale, 1]: below 1 the
    // scene is drawn smaller and stretched to the drawable, while the overlay (the UI) stays at the
    // drawable's full size. Values outside the range are clamped; a non-number counts as 1.
    void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    static constexpr float kMinRenderScale = 0.25f;
    // The scene's size in pixels at the current scale.
    int sceneWidth() const;
    int sceneHeight() const;

    // Lets measured frame times choose the render scale (see QualityTier): from then on every
    // reportFrameTime() may move it, and setRenderScale() is overridden at the next change of tier.
    void enableAdaptiveQuality(const QualityTier::Settings& settings = {});
    void disableAdaptiveQuality();
    bool adaptiveQuality() const { return adaptive_; }
    const QualityTier& qualityTier() const { return quality_; }
    // What the last whole frame took, by the clock of whoever runs the frames.
    void reportFrameTime(double milliseconds);

    // A disabled renderer draws nothing at all (a minimised window, for example).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    void onRender() override;
    // Draws `scene` from its main camera now.
    void render(Scene& scene);

    // Screen-space layers (the UI) drawn over every frame after the scene, the lowest layer first, so
    // a higher one covers those below. The loaded scene's canvas takes kSceneOverlayLayer; a canvas
    // that outlives scene loads (the pause screen) goes above it.
    using Overlay = std::function<void(RenderFrame&)>;
    static constexpr int kSceneOverlayLayer = 0;
    LayerHandle addOverlay(int layer, Overlay overlay) { return overlays_.add(layer, std::move(overlay)); }
    // False when the handle names no overlay (any more).
    bool removeOverlay(LayerHandle handle) { return overlays_.remove(handle); }
    // The scene's overlay: replaces the one set before (a newly loaded scene's canvas takes the place
    // of the last scene's). Empty removes it.
    void setOverlay(Overlay overlay);

    const RenderStats& stats() const { return stats_; }
    // The last frame, top row first; empty for the null renderer. Read it before swapping buffers.
    Image readPixels();

private:
    void drawOverlays();

    std::unique_ptr<RenderBackend> backend_;
    RenderSettings settings_;
    RenderFrameBuilder builder_;
    RenderFrame frame_;
    RenderStats stats_;
    LayerList<Overlay> overlays_;
    LayerHandle sceneOverlay_;
    int width_ = 540;
    int height_ = 960;
    float renderScale_ = 1.0f;
    QualityTier quality_;
    bool adaptive_ = false;
    bool enabled_ = true;
};

} // namespace kr
