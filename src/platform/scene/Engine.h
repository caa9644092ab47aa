#pragma once

#include "platform/scene/EngineService.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneRegistry.h"
#include "platform/scene/Time.h"

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kr {

// The frame loop, the loaded scene, time and the engine services. One engine runs at a time;
// Engine::current() finds it (components reach it through Component::engine()).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    Time& time() { return time_; }
    SceneRegistry& scenes() { return registry_; }
    // The loaded scene. Before the first load it is an empty scene named "".
    Scene& scene() { return *scene_; }

    // Replaces the current scene at the end of this frame. Unknown names are logged and ignored.
    void loadScene(const std::string& name);
    // Loads at once; for start-up and tests, never from inside a frame.
    void loadSceneNow(const std::string& name);
    const std::string& pendingSceneLoad() const { return pendingLoad_; }

    // Runs one frame that took `realSeconds` of wall-clock time.
    void runFrame(double realSeconds);
    // Calls onQuit on every live component at the end of this frame; the loop then stops.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool hasQuit() const { return hasQuit_; }

    // Services, driven in the order they were added.
    template <typename T> T* service() const {
        const auto it = servicesByType_.find(std::type_index(typeid(T)));
        return it != servicesByType_.end() ? static_cast<T*>(it->second) : nullptr;
    }
    template <typename T, typename... Args> T& addService(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        servicesByType_[std::type_index(typeid(T))] = &ref;
        services_.push_back(std::move(owned));
        return ref;
    }
    // The service of type T, added (default-constructed) if it is missing.
    template <typename T> T& ensureService() {
        if (T* existing = service<T>()) {
            return *existing;
        }
        return addService<T>();
    }

private:
    void runPhysicsStep();
    void endOfFrame();
    void performSceneLoad(const std::string& name);
    void runQuit();

    Time time_;
    SceneRegistry registry_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<EngineService>> services_;
    std::unordered_map<std::type_index, EngineService*> servicesByType_;
    std::string pendingLoad_;
    double physicsOwedSeconds_ = 0.0;
    bool quitRequested_ = false;
    bool hasQuit_ = false;
    Engine* previous_ = nullptr;
};

} // namespace kr
