#include "platform/scene/SceneObject.h"

#include "platform/core/Assert.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <array>

namespace kr {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), node_(*this), name_(std::move(name)) {}

SceneObject::~SceneObject() {
    life_.end();
    // Components go first, newest first, while the node and the scene are still intact.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

void SceneObject::setLayer(int layer) {
    KR_ASSERT(layer >= 0 && layer < 32, "layers are numbered 0 to 31");
    layer_ = layer;
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parentObject()) {
        if (!o->activeSelf_) {
            return false;
        }
    }
    return true;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    if (active) {
        Scene::noteMembershipChange();
    }
    refreshSubtree();
}

void SceneObject::adopt(std::unique_ptr<Component> component) {
    Component& added = *component;
    added.attach(*this);
    components_.push_back(std::move(component));
    Scene::noteMembershipChange();
    scene_->registerComponent(added);
    added.refreshLiveness();
}

void SceneObject::refreshSubtree() {
    // Index loops: a hook may add components or children while we walk.
    for (size_t i = 0; i < components_.size(); ++i) {
        components_[i]->refreshLiveness();
    }
    // The children as they were when the walk began; a few of them fit on the stack, so switching
    // an object on or off in a race allocates nothing.
    constexpr size_t kOnStack = 16;
    const std::vector<SceneNode*>& now = node_.children();
    std::array<SceneNode*, kOnStack> onStack;
    std::vector<SceneNode*> onHeap;
    const size_t count = now.size();
    SceneNode* const* children = now.data();
    if (count <= kOnStack) {
        std::copy(now.begin(), now.end(), onStack.begin());
        children = onStack.data();
    } else {
        onHeap = now;
        children = onHeap.data();
    }
    for (size_t i = 0; i < count; ++i) {
        children[i]->object().refreshSubtree();
    }
}

void SceneObject::destroy() {
    if (pendingDestroy_) {
        return;
    }
    markDestroyedSubtree();
    scene_->queueDestroy(*this);
    refreshSubtree();
}

void SceneObject::markDestroyedSubtree() {
    pendingDestroy_ = true;
    for (SceneNode* child : node_.children()) {
        child->object().markDestroyedSubtree();
    }
}

} // namespace kr
