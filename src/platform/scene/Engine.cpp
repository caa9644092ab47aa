#include "platform/scene/Engine.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

#include <algorithm>

// The frame, in order. Everything in the game relies on this order; tests pin it down.
//
//   1. Time advances: real time by the frame's wall-clock length, game time by that length
//      (capped at maximumFrameSeconds) times the time scale.
//   2. Physics steps, as many as the scaled time owes. Each step:
//        a. onBegin of components that have not begun, then onPhysicsStep of every live component;
//        b. frame tasks waiting for the physics step;
//        c. EngineService::onPhysicsWorldStep (the physics world steps and sends its trigger and
//           contact notices).
//   3. onBegin (if due), then onFrame of every live component.
//   4. Frame tasks whose wait is over (next frame, scaled seconds, real seconds, conditions).
//   5. EngineService::onTweenPhase (tweens).
//   6. onAfterFrame of every live component.
//   7. EngineService::onRender.
//   8. Deferred destroys (onDestroyed), EngineService::onEndOfFrame, then a requested scene load,
//      then a requested quit (onQuit).
//
// Components created during a phase join from the next phase on.

namespace kr {
namespace {

Engine*& currentEngine() {
    static Engine* engine = nullptr;
    return engine;
}

} // namespace

Engine::Engine() : scene_(std::make_unique<Scene>(*this, "")), previous_(currentEngine()) {
    currentEngine() = this;
}

Engine::~Engine() {
    // Objects go first (their hooks may still talk to services), then the services.
    scene_->destroyAll();
    scene_.reset();
    while (!services_.empty()) {
        services_.pop_back();
    }
    currentEngine() = previous_;
}

Engine* Engine::current() {
    return currentEngine();
}

void Engine::loadScene(const std::string& name) {
    pendingLoad_ = name;
}

void Engine::loadSceneNow(const std::string& name) {
    performSceneLoad(name);
}

void Engine::runFrame(double realSeconds) {
    KR_ASSERT(currentEngine() == this, "only the current engine can run frames");
    if (hasQuit_) {
        return;
    }
    realSeconds = std::max(realSeconds, 0.0);
    const double scaledSeconds = std::min(realSeconds, static_cast<double>(time_.maximumFrameSeconds_)) *
                                 static_cast<double>(time_.timeScale_);
    ++time_.frameCount_;
    time_.realFrameSeconds_ = static_cast<float>(realSeconds);
    time_.realSeconds_ += realSeconds;
    time_.frameSeconds_ = static_cast<float>(scaledSeconds);
    time_.gameSeconds_ += scaledSeconds;

    // Physics: the step length is in scaled time. The tolerance absorbs float rounding of the step so
    // that, say, two half-speed frames of 1/60 s owe exactly one step of 1/60 s.
    physicsOwedSeconds_ += scaledSeconds;
    const double step = time_.physicsStepSeconds_;
    while (physicsOwedSeconds_ >= step * (1.0 - 1e-6)) {
        physicsOwedSeconds_ -= step;
        runPhysicsStep();
    }
    physicsOwedSeconds_ = std::max(physicsOwedSeconds_, 0.0);

    // Components made from here on join in the next frame.
    UpdateOrder& updates = scene_->updates_;
    const size_t count = updates.size();
    updates.runHook(UpdateOrder::Hook::Frame, count);
    updates.resumeFrameTasks(count, time_);
    for (auto& service : services_) {
        service->onTweenPhase(time_.frameSeconds_, time_.realFrameSeconds_);
    }
    updates.runAfterFrame(count);
    for (auto& service : services_) {
        service->onRender();
    }
    endOfFrame();
}

void Engine::runPhysicsStep() {
    ++time_.physicsStepCount_;
    time_.inPhysicsStep_ = true;
    UpdateOrder& updates = scene_->updates_;
    const size_t count = updates.size();
    updates.runHook(UpdateOrder::Hook::PhysicsStep, count);
    updates.resumePhysicsStepTasks(count, time_);
    for (auto& service : services_) {
        service->onPhysicsWorldStep(time_.physicsStepSeconds_);
    }
    time_.inPhysicsStep_ = false;
}

void Engine::endOfFrame() {
    scene_->flushDestroyed();
    for (auto& service : services_) {
        service->onEndOfFrame();
    }
    if (!pendingLoad_.empty()) {
        const std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        performSceneLoad(name);
    }
    if (quitRequested_) {
        runQuit();
    }
}

void Engine::performSceneLoad(const std::string& name) {
    const SceneRegistry::Builder* builder = registry_.find(name);
    if (builder == nullptr) {
        Log::error("cannot load scene \"" + name + "\": no scene of that name");
        return;
    }
    for (auto& service : services_) {
        service->onSceneUnloading(*scene_);
    }
    std::vector<std::unique_ptr<SceneObject>> survivors = scene_->unload();
    scene_ = std::make_unique<Scene>(*this, name);
    scene_->adoptSurvivors(std::move(survivors));
    scene_->beginBuild();
    (*builder)(*scene_);
    scene_->endBuild();
}

void Engine::runQuit() {
    hasQuit_ = true;
    std::vector<Component*> live;
    for (Component* c : scene_->updates_.all()) {
        if (c->isLive()) {
            live.push_back(c);
        }
    }
    for (Component* c : live) {
        c->onQuit();
    }
}

} // namespace kr
