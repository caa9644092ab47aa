#include "platform/input/Input.h"

#include "platform/input/InputSource.h"
#include "platform/scene/Engine.h"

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

void Input::route() {
    if (router_) {
        router_(state_);
    }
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
