#pragma once

#include "platform/core/LayerList.h"
#include "platform/ui/UiCanvas.h"

namespace kr {

class Engine;
class Input;
class Renderer;
struct RenderFrame;
struct InputState;

// The pause screen: a dimmed screen with "Paused", Resume and Quit on a canvas of its own. The app
// owns it, so it lives across scene loads, and it sits on a layer above the scene's UI: drawn over
// it and offered the pointer before it. While open it is modal: it claims the whole pointer and the
// typing, so nothing under it is pressed and no kart steers.
//
// Opening it stops nothing by itself; the app holds the game's frames while it is open
// (GameApp::runFrame).
class PauseOverlay {
public:
    static constexpr int kLayer = 100; // above the scene's canvas
    static constexpr const char* kScreenName = "PauseOverlay";

    // Takes the engine's input and renderer services, adding them if they are missing. The engine
    // must outlive the overlay.
    explicit PauseOverlay(Engine& engine);
    ~PauseOverlay();
    PauseOverlay(const PauseOverlay&) = delete;
    PauseOverlay& operator=(const PauseOverlay&) = delete;

    void open();
    void close();
    void toggle() { isOpen() ? close() : open(); }
    bool isOpen() const { return screen_->active; }

    UiCanvas& canvas() { return canvas_; }
    const UiCanvas& canvas() const { return canvas_; }

private:
    void build();
    void fitTo(int width, int height);
    void route(InputState& state);
    void draw(RenderFrame& frame);

    Engine& engine_;
    Input& input_;
    Renderer& renderer_;
    UiCanvas canvas_;
    UiRect* screen_ = nullptr;
    LayerHandle router_;
    LayerHandle overlay_;
};

} // namespace kr
