#pragma once

#include "platform/input/InputState.h"
#include "platform/scene/EngineService.h"

#include <functional>
#include <memory>

namespace kr {

class Engine;
class InputSource;

// Holds the input of the current frame. A windowed run writes it from the window's events before each
// frame; a headless run installs an InputSource, which is asked for the next frame's input at the end
// of every frame (it sees the world as the player would see the finished frame). Either way the
// "this frame" edges last exactly one frame.
class Input final : public EngineService {
public:
    // The engine's input, added if it is missing.
    static Input& of(Engine& engine);
    // The running engine's input, or null when there is no engine or it has no input service.
    static Input* current();

    const InputState& state() const { return state_; }
    // Replaces the whole state for the coming frame (the window does this once per frame).
    void setState(const InputState& state);
    InputState& mutableState() { return state_; }

    // The source drives every later frame; it is asked for the first of them at once. Null removes it.
    void setSource(std::shared_ptr<InputSource> source);
    InputSource* source() const { return source_.get(); }

    // Sees every new frame's input before anyone reads it (the UI claims the presses it takes).
    // An empty function removes it.
    void setPointerRouter(std::function<void(InputState&)> router) { router_ = std::move(router); }

    void onEndOfFrame() override;

private:
    InputState state_;
    std::shared_ptr<InputSource> source_;
    std::function<void(InputState&)> router_;

    void route();
};

} // namespace kr
