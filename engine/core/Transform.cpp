/*
 * Keeps a tree of local positions, rotations and scales and works out world matrices only when
 * they are read. A local setter stores its value and marks the subtree dirty; the next read
 * rebuilds the matrix through the parent chain and caches it with the world rotation. World-space
 * setters convert into the parent's space and end in the local ones, while reparenting and
 * reordering edit the parent's child list.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/core/GameObject.h"

namespace rs {

// The early return relies on a clean node having only clean ancestors. Reading a matrix keeps that
// true, because it refreshes the parent before clearing its own flag.
void Transform::markDirty() {
    if (dirty_) return;  // children of a dirty node are already dirty
    dirty_ = true;
    for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    // Clearing the flag gets past markDirty's early return, so the children are visited even if
    // this node was already dirty.
    dirty_ = false;
    markDirty();
}

void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    dirty_ = false;
    markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    dirty_ = false;
    markDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // T * R * S written out: the rotation's columns scaled, the translation in the last column.
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        Mat4 local(Vec4(r[0] * localScale_.x, 0.0f), Vec4(r[1] * localScale_.y, 0.0f), Vec4(r[2] * localScale_.z, 0.0f),
                   Vec4(localPosition_, 1.0f));
        if (parent_) {
            world_ = parent_->localToWorldMatrix() * local;
            // Reading the parent's cached rotation directly is right only because the line above
            // has just refreshed it.
            worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

Quat Transform::rotation() const {
    localToWorldMatrix();  // refreshes the cached world rotation with the matrix
    return worldRotation_;
}

// Multiplies per axis and ignores rotation, so it is approximate under uneven scale: with a parent
// scaled (2, 1, 1), a child turned 90 degrees about Z still reports x = 2, though its x axis is
// not stretched.
Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

// The zero w drops the translation; rotation and scale still apply.
Vec3 Transform::transformVector(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 0.0f));
}

void Transform::translate(const Vec3& delta, bool inWorldSpace) {
    setPosition(position() + (inWorldSpace ? delta : transformDirection(delta)));
}

void Transform::rotate(const Vec3& eulerDegrees, bool inWorldSpace) {
    const Quat r = quatFromEuler(eulerDegrees);
    if (inWorldSpace)
        setRotation(r * rotation());
    else
        setLocalRotation(localRotation_ * r);
}

void Transform::lookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    setRotation(lookRotation(worldTarget - position(), worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// The walk starts at this transform, so it counts as its own child; setParent needs that to refuse
// itself as a parent.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::detachChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->isChildOf(*this)) {
        assert(false && "Transform::setParent: the new parent is this transform or one of its children (a cycle)");
        return;  // without asserts the hierarchy stays as it was
    }
    // The world pose must be read before the links change, since it derives from the old parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    if (parent_) parent_->detachChild(this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            const Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis gives 0
            // instead of a division by zero.
            localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                               ps.z != 0 ? worldScale.z / ps.z : 0.0f);
        } else {
            localScale_ = worldScale;
        }
        dirty_ = false;
        markDirty();
        setRotation(worldRot);
        setPosition(worldPos);
    } else {
        // The local values stay, so the object may move in the world, and matrices cached under
        // the old parent must be rebuilt.
        dirty_ = false;
        markDirty();
    }
    owner_.onParentChanged();
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Removed first, so the index counts the other siblings: in A, B, C, moving A to 1 gives B, A,
    // C. Too large an index means last, a negative one first.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// Names are matched from the children down and empty segments are skipped, so an empty path
// returns this transform. The first child with a matching name is taken without backtracking.
Transform* Transform::find(std::string_view path) const {
    const Transform* node = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* c : node->children_)
            if (c->owner_.name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        node = next;
    }
    return const_cast<Transform*>(node);
}

// Starts with the root's own name, which find called on that root would look for among its
// children.
std::string Transform::path() const {
    std::string p = owner_.name();
    for (const Transform* t = parent_; t; t = t->parent_) p = t->owner_.name() + "/" + p;
    return p;
}

}  // namespace rs
