/*
 * Holds a node's local position, rotation and scale beside a lazily refreshed world matrix and
 * rotation. Local getters return stored values, while world getters may refresh the cache first,
 * even though they are const. The inline helpers build on those: Euler angles convert to and from
 * quaternions, and directions come from the world rotation. Links between nodes are raw pointers,
 * kept in step by setParent.
 */
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace rs {

class GameObject;

// Local pose, parent and children of one game object; the world pose is derived and cached.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    // Parent and child links hold this object's address, so a copy would not be part of the tree.
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    // Approximate world scale (exact without rotated, non-uniformly scaled parents).
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * axis::forward; }
    Vec3 right() const { return rotation() * axis::right; }
    Vec3 up() const { return rotation() * axis::up; }

    const Mat4& localToWorldMatrix() const;
    // Inverts anew on each call; keep the result when converting many points.
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    // Uses rotation alone, so length is kept; transformVector applies scale too.
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }
    Vec3 transformVector(const Vec3& local) const;

    void translate(const Vec3& delta, bool inWorldSpace = false);
    void rotate(const Vec3& eulerDegrees, bool inWorldSpace = false);
    void lookAt(const Vec3& worldTarget, const Vec3& worldUp = axis::up);

    Transform* parent() const { return parent_; }
    Transform& root();
    // worldPositionStays keeps the world pose; otherwise the local pose is kept.
    void setParent(Transform* newParent, bool worldPositionStays = true);
    bool isChildOf(const Transform& ancestor) const;
    int childCount() const { return static_cast<int>(children_.size()); }
    // at() throws std::out_of_range for a bad index, negative ones included.
    Transform* child(int index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // Finds a descendant by a path of child names separated by '/'.
    Transform* find(std::string_view path) const;
    // Path of names from the root to this node, separated by '/'.
    std::string path() const;

private:
    friend class GameObject;
    friend class Engine;
    void markDirty();
    void detachChild(Transform* child);

    GameObject& owner_;
    // Null for a root, whose local pose is then its world pose.
    Transform* parent_ = nullptr;
    // Order here is the sibling order that siblingIndex reports and find searches.
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    // Identity rotation, with w first.
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    // Covers world_ and worldRotation_ together; starts true so the first read computes both.
    mutable bool dirty_ = true;
};

}  // namespace rs
