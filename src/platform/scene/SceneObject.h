#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneNode.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kr {

class Scene;

// An object of a scene: a node, a name, a tag, a physics layer, an active flag and components.
// Objects are made by Scene::createObject or Scene::instantiate and destroyed with destroy()
// (deferred to the end of the frame).
class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Scene& scene() const { return *scene_; }
    SceneNode& node() { return node_; }
    const SceneNode& node() const { return node_; }
    SceneObject* parentObject() const {
        return node_.parent() != nullptr ? &node_.parent()->object() : nullptr;
    }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Activating runs onCreate (first time) and onEnabled of the subtree's components before it
    // returns; deactivating runs onDisabled and ends their frame tasks.
    void setActive(bool active);

    // Adds a component. On a live object its onCreate and onEnabled run before this returns;
    // while a template is being built they wait until the build is done.
    template <typename T, typename... Args> T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        adopt(std::move(component));
        return ref;
    }

    template <typename T> T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> getComponents() const {
        std::vector<T*> found;
        appendComponents(found);
        return found;
    }
    template <typename T> void appendComponents(std::vector<T*>& found) const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) {
                found.push_back(typed);
            }
        }
    }
    // This object first, then its descendants depth first. Inactive objects are skipped unless asked.
    template <typename T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) {
            return nullptr;
        }
        if (T* own = getComponent<T>()) {
            return own;
        }
        for (SceneNode* child : node_.children()) {
            if (T* found = child->object().getComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        collectInChildren(found, includeInactive);
        return found;
    }
    // This object first, then its ancestors.
    template <typename T> T* getComponentInParent() const {
        for (const SceneObject* o = this; o != nullptr; o = o->parentObject()) {
            if (T* found = o->getComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Deferred to the end of the frame; the object and its subtree stop receiving hooks at once.
    void destroy();
    bool pendingDestroy() const { return pendingDestroy_; }

    // Keeps this root object (and its subtree) alive across scene loads.
    void setSurvivesLoads(bool survives = true) { survivesLoads_ = survives; }
    bool survivesLoads() const { return survivesLoads_; }

    LifeToken lifeToken() const { return life_; }

private:
    friend class Scene;
    friend class SceneNode;
    friend class Component;

    void adopt(std::unique_ptr<Component> component);
    template <typename T> void collectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) {
            return;
        }
        for (T* c : getComponents<T>()) {
            found.push_back(c);
        }
        for (SceneNode* child : node_.children()) {
            child->object().collectInChildren(found, includeInactive);
        }
    }
    // Re-evaluates every component of this subtree after an activation change or a build.
    void refreshSubtree();
    void markDestroyedSubtree();

    Scene* scene_;
    SceneNode node_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool doomed_ = false; // taken into the scene's destruction now under way
    bool survivesLoads_ = false;
    bool constructing_ = false; // made inside a running build: hooks wait for the build to end
    std::vector<std::unique_ptr<Component>> components_;
    LifeToken life_ = LifeToken::make();
};

} // namespace kr
