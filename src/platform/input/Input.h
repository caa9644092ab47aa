#pragma once

#include "platform/core/LayerList.h"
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

    // Routers see every new frame's input before anyone reads it (the UI claims the presses it
    // takes), the highest layer first. Once a router has claimed the pointer (consumedByUi), the
    // routers below see the frame without it: no press, no release, nothing held and a position
    // outside every screen, so a canvas under a modal one neither clicks nor keeps a press. Each
    // frame's claim is made afresh: consumedByUi is false until a router sets it.
    using PointerRouter = std::function<void(InputState&)>;
    static constexpr int kScenePointerLayer = 0;
    LayerHandle addPointerRouter(int layer, PointerRouter router) {
        return routers_.add(layer, std::move(router));
    }
    // False when the handle names no router (any more).
    bool removePointerRouter(LayerHandle handle) { return routers_.remove(handle); }
    // The scene's router: replaces the one set before (a newly loaded scene's canvas takes the place
    // of the last scene's). An empty function removes it.
    void setPointerRouter(PointerRouter router);

    void onEndOfFrame() override;

private:
    InputState state_;
    std::shared_ptr<InputSource> source_;
    LayerList<PointerRouter> routers_;
    LayerHandle sceneRouter_;

    void route();
};

} // namespace kr
