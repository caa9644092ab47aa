/*
 * Owns the objects of a scene through creation, lookup, deferred destruction and the handover
 * between scenes. Creation goes through makeObject, and builds hold back liveness until the
 * outermost endBuild has the whole tree. Queued destroys wait for flushDestroyed, which expands
 * them to subtrees and passes them to destroyNow, the step that ends components and frees memory.
 * On a scene load the engine calls unload on the old scene, then adoptSurvivors on the new one
 * before its builder runs, so survivors precede new objects in search and update order.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <unordered_set>

namespace kr {
namespace {

// Parents come before their descendants in `out`, and the list is appended to, so several roots
// can share it.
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

// The returned reference stays good as objects_ grows, because the vector moves the owning
// pointers and not the objects.
SceneObject& Scene::makeObject(std::string name, SceneNode* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& object = *objects_.back();
    // Flagged before the parent is set, so the object already counts as under construction when it
    // joins the tree.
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
    // Placement is applied after the builder but before endBuild, so hooks released there see the
    // final position and rotation.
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

// Builds nest: with one build inside another the depth goes 2, 1, 0, and only the step to 0
// releases the objects of both.
void Scene::endBuild() {
    if (--buildDepth_ > 0) {
        return;
    }
    // Every object of the build exists before the first hook runs, so onCreate can find its siblings.
    const std::vector<SceneObject*> built = std::move(builtObjects_);
    // A moved-from vector has no guaranteed content, and a hook below may start a build that fills
    // this list again.
    builtObjects_.clear();
    for (SceneObject* object : built) {
        object->constructing_ = false;
    }
    for (SceneObject* object : built) {
        // Indexed, with the size read again each time, since a hook may add components and
        // invalidate iterators.
        for (size_t i = 0; i < object->components_.size(); ++i) {
            object->components_[i]->refreshLiveness();
        }
    }
}

// Names need not be unique: the first match in list order wins.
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
    // onDestroyed may destroy more objects; keep going until nothing is queued. The lists are the
    // scene's kept ones, taken for the pass (a nested pass would just make its own).
    std::vector<SceneObject*> queued;
    std::vector<SceneObject*> doomed;
    queued.swap(flushing_);
    doomed.swap(doomed_);
    while (!destroyQueue_.empty()) {
        queued.clear();
        // The queue is left empty here, so whatever the hooks queue during this pass is picked up
        // by the next turn of the loop.
        queued.swap(destroyQueue_);
        doomed.clear();
        for (SceneObject* root : queued) {
            collectSubtree(*root, doomed);
        }
        // A root queued under another queued root is in both subtrees: first come, kept.
        std::erase_if(doomed, [](SceneObject* o) {
            const bool twice = o->doomed_;
            o->doomed_ = true;
            return twice;
        });
        destroyNow(doomed);
    }
    queued.clear();
    doomed.clear();
    flushing_.swap(queued);
    doomed_.swap(doomed);
}

// Works in separate passes: flag everything, end all components, unlink, then free. Hooks
// therefore run while every doomed object still exists.
void Scene::destroyNow(const std::vector<SceneObject*>& doomed) {
    if (doomed.empty()) {
        return;
    }
    for (SceneObject* object : doomed) {
        object->pendingDestroy_ = true;
        object->doomed_ = true;
    }
    for (SceneObject* object : doomed) {
        for (size_t i = 0; i < object->components_.size(); ++i) {
            object->components_[i]->markDead();
        }
    }
    for (SceneObject* object : doomed) {
        SceneNode* parent = object->node().parent();
        // Only the top of a doomed subtree leaves its parent; links between two doomed objects
        // stay, as both are freed below.
        if (parent != nullptr && !parent->object().doomed_) {
            object->node().detachFromParent();
        }
        object->life_.end();
    }
    updates_.remove([](const Component& c) { return c.object().doomed_; });
    // These objects may also sit in the queue, and flushDestroyed would otherwise follow pointers
    // to freed memory.
    std::erase_if(destroyQueue_, [](SceneObject* o) { return o->doomed_; });
    // Children before parents, so no node outlives the parent it points to.
    std::vector<std::unique_ptr<SceneObject>> freed;
    freed.swap(freed_);
    for (auto& owned : objects_) {
        if (owned->doomed_) {
            freed.push_back(std::move(owned));
        }
    }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    // Pops from the back, so the latest in the list is freed first.
    while (!freed.empty()) {
        freed.pop_back();
    }
    freed_.swap(freed);
}

std::vector<std::unique_ptr<SceneObject>> Scene::unload() {
    std::vector<SceneObject*> doomed;
    std::vector<SceneObject*> surviving;
    for (SceneObject* root : rootObjects()) {
        collectSubtree(*root, root->survivesLoads() ? surviving : doomed);
    }
    destroyNow(doomed);
    // rootObjects skips roots already pending, so those still queued are destroyed here.
    flushDestroyed();

    // Used for address comparison only, as the flush may have freed some of these objects.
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
    destroyNow(all);
    flushDestroyed();
}

// The old scene's update order was cleared in unload, so each component registers again, along
// with any onBegin still due and any running tasks.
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
