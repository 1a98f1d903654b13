#pragma once
// Module physics: colliders, rigid bodies, trigger contacts and ray casts. Backends: our own
// solver, no library. Frame stage: Physics (after LateUpdate).
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"

namespace rs {

class Rigidbody;

// The physics of one engine: moves dynamic bodies, raises trigger contacts and answers queries.
// Each frame's step covers the frame's scaled delta in equal sub-steps of at most maxStep; trigger
// contacts are computed once, after the last sub-step. Nothing moves while the time scale is 0.
class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine) : engine_(engine) {}

    Vec3 gravity{0.0f, -9.81f, 0.0f};
    float maxStep = 1.0f / 60.0f;

    void onStage(FrameStage stage) override;
    // Advances bodies by dt seconds, then raises the trigger enter and exit events.
    void step(float dt);

    // Nearest hit of the ray; `direction` need not be unit length.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      uint32_t layerMask = LayerMask::kEverything, bool queryTriggers = true) const;
    // Every collider the ray hits, nearest first, one hit each.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       uint32_t layerMask = LayerMask::kEverything, bool queryTriggers = true) const;
    // Colliders touching the sphere, in registration order. Valid until objects are destroyed.
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, uint32_t layerMask = LayerMask::kEverything,
                                         bool queryTriggers = true) const;

    // The nearest enabled rigid body on the collider's object or a parent.
    Rigidbody* bodyOf(const Collider& c) const;

    size_t colliderCount() const { return colliders_.size(); }
    size_t contactCount() const { return contacts_.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);

    struct Proxy {
        Collider* collider;
        uint64_t id;
        geom::Shape shape;
        geom::Aabb box;
        Rigidbody* body;
    };
    struct Contact {
        Ref<Collider> a, b;  // a has the lower id
        uint64_t idA, idB;
    };
    using PairKey = std::pair<uint64_t, uint64_t>;

    std::vector<Proxy> proxies() const;
    void moveBodies(float dt);
    void resolvePenetrations(Rigidbody& body, const std::vector<Proxy>& obstacles);
    void updateContacts();
    void dispatch(const Contact& contact, bool enter);
    template <class Visit>
    void castRay(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, bool queryTriggers,
                 Visit&& visit) const;

    Engine& engine_;
    std::vector<Ref<Collider>> colliders_;  // registration order; removed on disable
    std::vector<Ref<Rigidbody>> bodies_;
    std::map<PairKey, Contact> contacts_;
    uint64_t nextId_ = 1;
};

}  // namespace rs
