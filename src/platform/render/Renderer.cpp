/*
 * Produces one frame at a time: the builder turns the scene and main camera into a RenderFrame,
 * the overlays then add to that same frame, and the backend draws it last. Statistics are cleared
 * at the start of each frame and get their draw call count from the backend at the end. Frame
 * times reported from outside can move the render scale, which changes the scene's size but not
 * the output size.
 */
#include "platform/render/Renderer.h"

#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"

#include <algorithm>
#include <cmath>

namespace kr {

Renderer::Renderer() = default;
Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}
Renderer::~Renderer() = default;

void Renderer::setOutputSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

void Renderer::setRenderScale(float scale) {
    // NaN is caught first because std::clamp would let it through.
    renderScale_ = std::isnan(scale) ? 1.0f : std::clamp(scale, kMinRenderScale, 1.0f);
}

void Renderer::enableAdaptiveQuality(const QualityTier::Settings& settings) {
    quality_ = QualityTier(settings);
    adaptive_ = true;
    setRenderScale(quality_.renderScale());
}

void Renderer::disableAdaptiveQuality() {
    adaptive_ = false;
}

void Renderer::reportFrameTime(double milliseconds) {
    if (adaptive_ && quality_.addFrame(milliseconds)) {
        setRenderScale(quality_.renderScale());
    }
}

int Renderer::sceneWidth() const {
    // At scale 0.25 a width of 540 gives 135; a width of 1 rounds to 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * renderScale_)));
}

int Renderer::sceneHeight() const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * renderScale_)));
}

void Renderer::setOverlay(Overlay overlay) {
    // The old overlay goes first: its handle is overwritten next, and without it the overlay could
    // not be removed.
    overlays_.remove(sceneOverlay_);
    sceneOverlay_ = overlay ? overlays_.add(kSceneOverlayLayer, std::move(overlay)) : LayerHandle{};
}

void Renderer::onRender() {
    if (Engine* engine = Engine::current()) {
        render(engine->scene());
    }
}

void Renderer::render(Scene& scene) {
    // Carried over the reset, so the count advances even when nothing is drawn.
    const uint64_t frameNumber = stats_.frame + 1;
    stats_ = RenderStats{};
    stats_.frame = frameNumber;
    if (!backend_ || !enabled_) {
        return;
    }
    const Camera* camera = Camera::main();
    if (camera == nullptr) {
        if (overlays_.empty()) {
            backend_->clear(width_, height_, Color::black());
            return;
        }
        // Screens without a scene camera (a loading screen) still show their UI on black.
        frame_ = RenderFrame{};
        frame_.width = width_;
        frame_.height = height_;
        frame_.clearColor = Color::black();
        drawOverlays();
        stats_.drawCalls = backend_->draw(frame_);
        return;
    }
    builder_.build(scene, *camera, settings_, width_, height_, frame_, stats_);
    // The builder was given the full output size; the scaled size travels separately, for the
    // scene alone.
    frame_.sceneWidth = sceneWidth();
    frame_.sceneHeight = sceneHeight();
    drawOverlays();
    stats_.overlayDrawCalls = static_cast<int>(frame_.overlay.size());
    stats_.drawCalls = backend_->draw(frame_);
}

void Renderer::drawOverlays() {
    // One counter for all renderers, so two of them never hand out the same frame number.
    static uint64_t framesBuilt = 0;
    frame_.number = ++framesBuilt;
    overlays_.forEachBottomUp([this](const Overlay& overlay) { overlay(frame_); });
}

Image Renderer::readPixels() {
    return backend_ ? backend_->readPixels(width_, height_) : Image{};
}

} // namespace kr
