/*
 * Keeps one input state per engine and shows it to the pointer routers whenever it is replaced or
 * refilled. At the end of a frame the edges are cleared first, then the source fills in the next
 * frame, then routing runs, so routers see the finished input.
 */
#include "platform/input/Input.h"

#include "platform/input/InputSource.h"
#include "platform/scene/Engine.h"

#include <optional>

namespace kr {

Input& Input::of(Engine& engine) {
    return engine.ensureService<Input>();
}

Input* Input::current() {
    Engine* engine = Engine::current();
    return engine != nullptr ? engine->service<Input>() : nullptr;
}

void Input::setState(const InputState& state) {
    state_ = state;
    route();
}

void Input::setPointerRouter(PointerRouter router) {
    // The old router goes first, or it would stay in the list with its handle lost.
    routers_.remove(sceneRouter_);
    sceneRouter_ = router ? routers_.add(kScenePointerLayer, std::move(router)) : LayerHandle{};
}

void Input::route() {
    state_.pointer.consumedByUi = false;
    // What the routers under a claim see; the claimed frame itself stays in state_ for the game.
    std::optional<InputState> below;
    routers_.forEachTopDown([&](const PointerRouter& router) {
        if (below) {
            router(*below);
            return;
        }
        router(state_);
        if (state_.pointer.consumedByUi) {
            // One copy serves all the lower routers, so what they write to it does not reach
            // state_. Keys and typed text stay in it.
            below = state_;
            below->pointer = PointerInput{};
            below->pointer.position = {-1.0e6f, -1.0e6f};
        }
    });
}

void Input::setSource(std::shared_ptr<InputSource> source) {
    source_ = std::move(source);
    if (source_ != nullptr) {
        state_.clearEdges();
        source_->fill(state_);
    }
    route();
}

void Input::onEndOfFrame() {
    state_.clearEdges();
    if (source_ != nullptr) {
        source_->fill(state_);
    }
    route();
}

} // namespace kr
