/*
 * Keeps the parent and child links of the scene tree and converts placement between local and
 * world space. Local position, rotation and scale are what a node stores; world values are worked
 * out on each call by walking up the parents, so moving a parent moves its subtree without
 * touching the children or their versions. World setters turn their input into local values and
 * store them through the local setters, which bump the version.
 */
#include "platform/scene/SceneNode.h"

#include "platform/core/Assert.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace kr {
namespace {

// Undoes a parent's scale per axis. An axis scaled to zero gives 0 instead of infinity or NaN, so
// the original value on that axis is lost.
Vec3 safeDivide(const Vec3& v, const Vec3& by) {
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(v.x, by.x), div(v.y, by.y), div(v.z, by.z)};
}

} // namespace

SceneNode* SceneNode::findChild(std::string_view name) const {
    for (SceneNode* c : children_) {
        if (c->object().name() == name) {
            return c;
        }
    }
    return nullptr;
}

void SceneNode::setParent(SceneNode* parent, bool keepWorldPlacement) {
    if (parent == parent_) {
        return;
    }
    KR_ASSERT(parent != this && (parent == nullptr || !parent->isDescendantOf(*this)),
              "a node cannot become its own descendant");
    KR_ASSERT(parent == nullptr || &parent->object().scene() == &object().scene(),
              "parent and child must live in the same scene");
    // Read before the links change, because these getters walk the current parent chain.
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    const Vec3 worldScale = lossyScale();

    detachFromParent();
    parent_ = parent;
    Scene::noteMembershipChange();
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    if (keepWorldPlacement) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        // A world scale of 6 under a parent scaled by 2 is stored as 3.
        setLocalScale(parent_ != nullptr ? safeDivide(worldScale, parent_->lossyScale()) : worldScale);
    }
    ++version_;
    // Moving under an inactive parent (or out from under one) changes what is live.
    object_->refreshSubtree();
}

void SceneNode::detachFromParent() {
    if (parent_ == nullptr) {
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

size_t SceneNode::siblingIndex() const {
    if (parent_ == nullptr) {
        return 0;
    }
    const auto& siblings = parent_->children_;
    return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void SceneNode::setSiblingIndex(size_t index) {
    if (parent_ == nullptr) {
        return;
    }
    // The node is taken out before the index is clamped, so the index counts the other siblings:
    // among 4 children, 9 becomes 3, the last place.
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

bool SceneNode::isDescendantOf(const SceneNode& ancestor) const {
    // Starts at the parent, so a node is not its own descendant; setParent tests that case
    // separately.
    for (const SceneNode* n = parent_; n != nullptr; n = n->parent_) {
        if (n == &ancestor) {
            return true;
        }
    }
    return false;
}

SceneNode& SceneNode::root() {
    SceneNode* n = this;
    while (n->parent_ != nullptr) {
        n = n->parent_;
    }
    return *n;
}

void SceneNode::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    ++version_;
}

void SceneNode::setLocalRotation(const Quat& r) {
    localRotation_ = r.normalized();
    ++version_;
}

void SceneNode::setLocalScale(const Vec3& s) {
    localScale_ = s;
    ++version_;
}

Vec3 SceneNode::position() const {
    if (parent_ == nullptr) {
        return localPosition_;
    }
    // Scale, then rotation, then offset: with an unrotated parent at x 10 scaled by 2, local x 3
    // lands at 16.
    return parent_->position() +
           parent_->rotation().rotate(Vec3::scale(parent_->lossyScale(), localPosition_));
}

void SceneNode::setPosition(const Vec3& p) {
    if (parent_ == nullptr) {
        setLocalPosition(p);
        return;
    }
    // Reverses position() step by step: offset, rotation, then scale.
    const Vec3 local = parent_->rotation().inverse().rotate(p - parent_->position());
    setLocalPosition(safeDivide(local, parent_->lossyScale()));
}

Quat SceneNode::rotation() const {
    return parent_ == nullptr ? localRotation_ : (parent_->rotation() * localRotation_).normalized();
}

void SceneNode::setRotation(const Quat& r) {
    setLocalRotation(parent_ == nullptr ? r : parent_->rotation().inverse() * r);
}

Vec3 SceneNode::lossyScale() const {
    return parent_ == nullptr ? localScale_ : Vec3::scale(parent_->lossyScale(), localScale_);
}

void SceneNode::setPositionAndRotation(const Vec3& p, const Quat& r) {
    setPosition(p);
    setRotation(r);
}

void SceneNode::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 direction = target - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation stays as it was.
    if (direction.lengthSquared() > 1e-12f) {
        setRotation(Quat::lookRotation(direction, worldUp));
    }
}

Mat4 SceneNode::localToWorld() const {
    const Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    return parent_ == nullptr ? local : parent_->localToWorld() * local;
}

} // namespace kr
