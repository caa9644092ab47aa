#pragma once

#include "platform/math/Mat4.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kr {

class SceneObject;

// Position, rotation and scale of a scene object, relative to its parent node.
class SceneNode {
public:
    explicit SceneNode(SceneObject& object) : object_(&object) {}
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    SceneObject& object() const { return *object_; }

    SceneNode* parent() const { return parent_; }
    const std::vector<SceneNode*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    SceneNode* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    // Direct child by object name, or null.
    SceneNode* findChild(std::string_view name) const;
    // With keepWorldPlacement the node stays where it is in the world; otherwise its local
    // placement is kept and it moves with its new parent.
    void setParent(SceneNode* parent, bool keepWorldPlacement = true);
    size_t siblingIndex() const;
    void setSiblingIndex(size_t index);
    bool isDescendantOf(const SceneNode& ancestor) const;
    SceneNode& root();

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& r);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(Quat::euler(degrees)); }

    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& r);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vec3& degrees) { setRotation(Quat::euler(degrees)); }
    // Scale of the node in the world, ignoring shear.
    Vec3 lossyScale() const;
    void setPositionAndRotation(const Vec3& p, const Quat& r);

    Vec3 forward() const { return rotation().forward(); }
    Vec3 right() const { return rotation().right(); }
    Vec3 up() const { return rotation().up(); }

    // Moves by a world-space offset.
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    // Turns so that forward points at the target, keeping up as close to worldUp as possible.
    void lookAt(const Vec3& target, const Vec3& worldUp = Vec3::up());

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverse(); }
    Vec3 transformPoint(const Vec3& localPoint) const { return localToWorld().transformPoint(localPoint); }
    Vec3 inverseTransformPoint(const Vec3& worldPoint) const {
        return worldToLocal().transformPoint(worldPoint);
    }
    // Rotation only (no scale).
    Vec3 transformDirection(const Vec3& localDirection) const { return rotation().rotate(localDirection); }
    Vec3 inverseTransformDirection(const Vec3& worldDirection) const {
        return rotation().inverse().rotate(worldDirection);
    }
    // Rotation and scale.
    Vec3 transformVector(const Vec3& localVector) const {
        return localToWorld().transformDirection(localVector);
    }

    // Bumps on every change of this node's local placement, so other systems (physics) can tell
    // whether code moved the node since they last looked.
    uint64_t version() const { return version_; }

private:
    friend class SceneObject;
    friend class Scene;
    void detachFromParent();

    SceneObject* object_;
    SceneNode* parent_ = nullptr;
    std::vector<SceneNode*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    uint64_t version_ = 0;
};

} // namespace kr
