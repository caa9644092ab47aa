#pragma once

#include "platform/math/Color.h"
#include "platform/scene/EngineService.h"

#include <string>

struct SDL_Window;

namespace kr {

// The windowed game's drawing for now: the frame is cleared to the sky colour in the engine's render
// phase. The real renderer takes this service's place (WindowedRunner adds it); nothing else in the
// app draws.
class ClearColorRenderer : public EngineService {
public:
    explicit ClearColorRenderer(SDL_Window& window);

    // Loads the GL entry points from the current context; false with the reason in `error`.
    bool load(std::string& error);

    void onRender() override;

private:
    SDL_Window* window_;
    Color sky_ = Color::fromHex(0x87C8F5);
    void* clearColor_ = nullptr; // the GL entry points, kept untyped so no GL header leaks out
    void* clear_ = nullptr;
    void* viewport_ = nullptr;
};

} // namespace kr
