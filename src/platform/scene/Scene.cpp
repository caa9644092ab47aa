#include "platform/scene/Scene.h"

#include <algorithm>
#include <unordered_set>

namespace kr {
namespace {

void collectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (SceneNode* child : root.node().children()) {
        collectSubtree(child->object(), out);
    }
}

} // namespace

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
    noteMembershipChange();
}

Scene::~Scene() {
    noteMembershipChange();
    // The engine destroys everything with its hooks before it lets a scene go; this is the backstop.
    updates_.clear();
    objects_.clear();
}

SceneObject& Scene::makeObject(std::string name, SceneNode* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& object = *objects_.back();
    if (buildDepth_ > 0) {
        object.constructing_ = true;
        builtObjects_.push_back(&object);
    }
    if (parent != nullptr) {
        object.node().setParent(parent, false);
    }
    return object;
}

SceneObject& Scene::createObject(std::string name, SceneNode* parent) {
    return makeObject(std::move(name), parent);
}

SceneObject& Scene::build(std::string name, const std::function<void(SceneObject&)>& builder,
                          SceneNode* parent, const InstantiateOptions& options) {
    beginBuild();
    SceneObject& root = makeObject(std::move(name), parent);
    if (!options.active) {
        root.activeSelf_ = false;
    }
    if (builder) {
        builder(root);
    }
    if (options.position) {
        root.node().setPosition(*options.position);
    }
    if (options.rotation) {
        root.node().setRotation(*options.rotation);
    }
    endBuild();
    return root;
}

SceneObject& Scene::instantiate(const Template& recipe, SceneNode* parent,
                                const InstantiateOptions& options) {
    return build(recipe.name, recipe.build, parent, options);
}

void Scene::endBuild() {
    if (--buildDepth_ > 0) {
        return;
    }
    // Every object of the build exists before the first hook runs, so onCreate can find its siblings.
    const std::vector<SceneObject*> built = std::move(builtObjects_);
    builtObjects_.clear();
    for (SceneObject* object : built) {
        object->constructing_ = false;
    }
    for (SceneObject* object : built) {
        for (size_t i = 0; i < object->components_.size(); ++i) {
            object->components_[i]->refreshLiveness();
        }
    }
}

SceneObject* Scene::findObject(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o->name() == name && !o->pendingDestroy_ && o->activeInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::rootObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_) {
        if (o->node().parent() == nullptr && !o->pendingDestroy_) {
            roots.push_back(o.get());
        }
    }
    return roots;
}

void Scene::flushDestroyed() {
    // onDestroyed may destroy more objects; keep going until nothing is queued.
    while (!destroyQueue_.empty()) {
        const std::vector<SceneObject*> queued = std::move(destroyQueue_);
        destroyQueue_.clear();
        std::vector<SceneObject*> doomed;
        std::unordered_set<SceneObject*> seen;
        for (SceneObject* root : queued) {
            std::vector<SceneObject*> subtree;
            collectSubtree(*root, subtree);
            for (SceneObject* o : subtree) {
                if (seen.insert(o).second) {
                    doomed.push_back(o);
                }
            }
        }
        destroyNow(std::move(doomed));
    }
}

void Scene::destroyNow(std::vector<SceneObject*> doomed) {
    if (doomed.empty()) {
        return;
    }
    for (SceneObject* object : doomed) {
        object->pendingDestroy_ = true;
    }
    for (SceneObject* object : doomed) {
        for (size_t i = 0; i < object->components_.size(); ++i) {
            object->components_[i]->markDead();
        }
    }
    const std::unordered_set<SceneObject*> dead(doomed.begin(), doomed.end());
    std::unordered_set<const Component*> deadComponents;
    for (SceneObject* object : doomed) {
        for (const auto& c : object->components_) {
            deadComponents.insert(c.get());
        }
        SceneNode* parent = object->node().parent();
        if (parent != nullptr && dead.count(&parent->object()) == 0) {
            object->node().detachFromParent();
        }
        object->life_.end();
    }
    updates_.remove(deadComponents);
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [&](SceneObject* o) { return dead.count(o) != 0; }),
                        destroyQueue_.end());
    // Children before parents, so no node outlives the parent it points to.
    std::vector<std::unique_ptr<SceneObject>> freed;
    for (auto& owned : objects_) {
        if (dead.count(owned.get()) != 0) {
            freed.push_back(std::move(owned));
        }
    }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    while (!freed.empty()) {
        freed.pop_back();
    }
}

std::vector<std::unique_ptr<SceneObject>> Scene::unload() {
    std::vector<SceneObject*> doomed;
    std::vector<SceneObject*> surviving;
    for (SceneObject* root : rootObjects()) {
        collectSubtree(*root, root->survivesLoads() ? surviving : doomed);
    }
    destroyNow(std::move(doomed));
    flushDestroyed();

    const std::unordered_set<SceneObject*> keep(surviving.begin(), surviving.end());
    std::vector<std::unique_ptr<SceneObject>> survivors;
    for (auto& owned : objects_) {
        if (keep.count(owned.get()) != 0) {
            survivors.push_back(std::move(owned));
        }
    }
    objects_.clear();
    updates_.clear();
    return survivors;
}

void Scene::destroyAll() {
    std::vector<SceneObject*> all;
    for (SceneObject* root : rootObjects()) {
        collectSubtree(*root, all);
    }
    destroyNow(std::move(all));
    flushDestroyed();
}

void Scene::adoptSurvivors(std::vector<std::unique_ptr<SceneObject>> survivors) {
    noteMembershipChange();
    for (auto& object : survivors) {
        object->scene_ = this;
        for (const auto& c : object->components_) {
            updates_.add(*c);
            if (c->isLive() && !c->begun()) {
                updates_.noteLive(*c);
            }
            if (!c->tasks().empty()) {
                updates_.noteTaskOwner(*c);
            }
        }
        objects_.push_back(std::move(object));
    }
}

} // namespace kr
