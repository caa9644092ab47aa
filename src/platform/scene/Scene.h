#pragma once

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Template.h"
#include "platform/scene/UpdateOrder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

class Engine;

struct InstantiateOptions {
    bool active = true;           // false: the copy starts inactive and its hooks wait for setActive(true)
    std::optional<Vec3> position; // world position; otherwise the template's local placement
    std::optional<Quat> rotation; // world rotation

    static InstantiateOptions inactive() {
        InstantiateOptions options;
        options.active = false;
        return options;
    }
};

// The objects of one loaded scene. Searches for managers see active objects only.
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }

    // A new empty object; components added to it come alive at once (unless a build is running).
    SceneObject& createObject(std::string name, SceneNode* parent = nullptr);
    // Builds an object tree with a builder; hooks run once the builder is done.
    SceneObject& build(std::string name, const std::function<void(SceneObject&)>& builder,
                       SceneNode* parent = nullptr, const InstantiateOptions& options = {});
    SceneObject& instantiate(const Template& recipe, SceneNode* parent = nullptr,
                             const InstantiateOptions& options = {});

    template <typename T> T* findObjectOfType() const {
        for (const auto& o : objects_) {
            if (o->pendingDestroy_ || !o->activeInHierarchy()) {
                continue;
            }
            if (T* found = o->getComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> findObjectsOfType() const {
        std::vector<T*> found;
        findObjectsOfType(found);
        return found;
    }
    // Refills `found`, keeping its storage: for callers that look every frame.
    template <typename T> void findObjectsOfType(std::vector<T*>& found) const {
        found.clear();
        for (const auto& o : objects_) {
            if (o->pendingDestroy_ || !o->activeInHierarchy()) {
                continue;
            }
            o->appendComponents(found);
        }
    }
    SceneObject* findObject(std::string_view name) const;
    std::vector<SceneObject*> rootObjects() const;
    size_t objectCount() const { return objects_.size(); }

    // True while a builder runs: new components wait for the build to finish.
    bool building() const { return buildDepth_ > 0; }

    // Grows whenever a search of a scene could start finding what it missed before: a component is
    // added, an object is activated or moved under another parent, objects move into a scene, a
    // scene is made or goes (the engine then searches another). A search that found nothing holds
    // while this stays the same, so asking every frame for what the scene lacks costs no search.
    static uint64_t membershipChanges() { return membershipChanges_; }

private:
    friend class Engine;
    friend class SceneObject;
    friend class Component;
    friend class SceneNode;

    static void noteMembershipChange() { ++membershipChanges_; }

    SceneObject& makeObject(std::string name, SceneNode* parent);
    void beginBuild() { ++buildDepth_; }
    void endBuild();
    void registerComponent(Component& component) { updates_.add(component); }
    void queueDestroy(SceneObject& object) { destroyQueue_.push_back(&object); }

    // End of frame: runs onDestroyed for everything queued and frees it.
    void flushDestroyed();
    // Scene unload: destroys every object that does not survive loads, handing survivors back.
    std::vector<std::unique_ptr<SceneObject>> unload();
    void adoptSurvivors(std::vector<std::unique_ptr<SceneObject>> survivors);
    void destroyNow(const std::vector<SceneObject*>& doomed);
    // Engine teardown: everything goes, survivors included, with its hooks.
    void destroyAll();

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    UpdateOrder updates_; // every component in creation order: the engine's update order
    std::vector<SceneObject*> destroyQueue_;
    std::vector<SceneObject*> builtObjects_;
    // Kept between frames so that destroying a few objects in a race allocates nothing.
    std::vector<SceneObject*> flushing_;
    std::vector<SceneObject*> doomed_;
    std::vector<std::unique_ptr<SceneObject>> freed_;
    int buildDepth_ = 0;

    inline static uint64_t membershipChanges_ = 0;
};

} // namespace kr
