/*
 * Advances rigid bodies, reports trigger contacts and answers ray and sphere queries over the
 * registered colliders. A step moves the bodies in sub-steps, clears their forces, then compares
 * the pairs touching now with those remembered in contacts_ and dispatches the differences.
 * Dynamic bodies are pushed out of static and kinematic colliders but not out of each other. Ids
 * tie it together: each registration takes a fresh one, so a remembered contact can tell whether
 * its colliders are still the same registrations.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Rigidbody.h"

namespace rs {
namespace {

// Beyond this many, sub-steps grow longer than maxStep instead of more numerous; with a maxStep of
// 1/60 that starts at about 1.07 seconds.
constexpr int kMaxSubSteps = 64;
// Leaving one obstacle can push a body into another, as in a corner, so the obstacles are gone
// through again up to this many times.
constexpr int kResolvePasses = 4;

// Slab test: narrows the stretch of the ray that lies between each pair of box planes and fails
// once it is empty. From x = 0 along +x, a box spanning 2..4 gives entry 2 and exit 4. Entry
// starts at 0, so boxes behind the origin fail and an origin inside the box passes.
bool rayHitsBox(const geom::Aabb& box, const Vec3& o, const Vec3& d, float maxDistance) {
    float tEnter = 0.0f, tExit = maxDistance;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these planes has no usable crossing, and the division could give NaN;
        // it passes only if its origin already lies between them.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < box.min[i] || o[i] > box.max[i]) return false;
            continue;
        }
        float t1 = (box.min[i] - o[i]) / d[i], t2 = (box.max[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tEnter = std::max(tEnter, t1);
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    return true;
}

// Static colliders have a null body, and two nulls must not count as one shared body.
bool sharesBody(const Rigidbody* a, const Rigidbody* b) { return a && a == b; }

}  // namespace

void PhysicsWorld::add(Collider& c) {
    // Id 0 means not registered, which is why nextId_ starts at 1. A second add is ignored.
    if (c.worldId_ != 0) return;
    c.worldId_ = nextId_++;
    colliders_.push_back(Ref<Collider>(&c));
}

// Contacts end silently: a disabled or destroyed collider gets no exit, and re-enabling it
// inside a trigger starts a new contact.
void PhysicsWorld::remove(Collider& c) {
    if (c.worldId_ == 0) return;
    const uint64_t id = c.worldId_;
    c.worldId_ = 0;
    // References that have gone null are swept out on the same pass.
    std::erase_if(colliders_, [&](const Ref<Collider>& r) { return !r || r.get() == &c; });
    std::erase_if(contacts_, [&](const auto& entry) { return entry.first.first == id || entry.first.second == id; });
}

void PhysicsWorld::add(Rigidbody& b) {
    if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) bodies_.push_back(Ref<Rigidbody>(&b));
}

void PhysicsWorld::remove(Rigidbody& b) {
    std::erase_if(bodies_, [&](const Ref<Rigidbody>& r) { return !r || r.get() == &b; });
}

// Bodies register while enabled on an active object, so the list holds exactly the live ones.
Rigidbody* PhysicsWorld::bodyOf(const Collider& c) const {
    // Walks from the collider's own object up through its parents, so the nearest body wins. Null
    // means the collider is static.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (const Ref<Rigidbody>& ref : bodies_)
            if (Rigidbody* body = ref.get(); body && &body->gameObject() == &t->gameObject()) return body;
    return nullptr;
}

void PhysicsWorld::onStage(FrameStage stage) {
    if (stage == FrameStage::Physics) step(static_cast<float>(engine_.time().deltaTime));
}

void PhysicsWorld::step(float dt) {
    // Written this way round to reject NaN as well. With a zero dt the contacts are not updated
    // either, so no events are raised.
    if (!(dt > 0.0f)) return;
    const float limit = maxStep > 0.0f ? maxStep : dt;
    // The small slack keeps rounding from adding a sub-step: a ratio of 3.00001 still gives 3, not
    // 4. A maxStep of zero or less gives a single step.
    const int subSteps = std::clamp(static_cast<int>(std::ceil(dt / limit - 1e-4f)), 1, kMaxSubSteps);
    for (int i = 0; i < subSteps; ++i) moveBodies(dt / static_cast<float>(subSteps));
    // Cleared only after the last sub-step, so a force acts over the whole of dt.
    for (const Ref<Rigidbody>& body : bodies_)
        if (body) body->clearForces();
    updateContacts();
}

// Takes each shape, box and body once, so that pair tests need not work them out again. The
// pointers are raw, so the result must not be kept across code that can destroy objects.
std::vector<PhysicsWorld::Proxy> PhysicsWorld::proxies() const {
    std::vector<Proxy> out;
    out.reserve(colliders_.size());
    for (const Ref<Collider>& ref : colliders_) {
        Collider* c = ref.get();
        if (!c || c->empty()) continue;
        geom::Shape shape = c->worldShape();
        out.push_back({c, c->worldId_, shape, geom::bounds(shape), bodyOf(*c)});
    }
    return out;
}

void PhysicsWorld::moveBodies(float dt) {
    // No user code runs here, so the lists cannot change under us.
    for (const Ref<Rigidbody>& ref : bodies_)
        if (ref && ref->isKinematic) ref->applyPendingMoves();
    std::vector<Proxy> obstacles;
    bool obstaclesReady = false;
    for (const Ref<Rigidbody>& ref : bodies_) {
        Rigidbody* body = ref.get();
        if (!body || body->isKinematic) continue;
        body->applyPendingMoves();
        body->integrate(dt, gravity);
        // Taken once per sub-step and only if there is a dynamic body. The kinematic bodies have
        // already made their moves, so their colliders are seen in the new places.
        if (!obstaclesReady) {
            // Solid colliders that stay put during the step: static ones and kinematic bodies'.
            for (Proxy& p : proxies())
                if (!p.collider->isTrigger && (!p.body || p.body->isKinematic)) obstacles.push_back(std::move(p));
            obstaclesReady = true;
        }
        resolvePenetrations(*body, obstacles);
    }
}

// Push the body out along the shallowest axis of each overlap and drop the velocity into it.
void PhysicsWorld::resolvePenetrations(Rigidbody& body, const std::vector<Proxy>& obstacles) {
    std::vector<Collider*> own;
    for (const Ref<Collider>& ref : colliders_)
        if (Collider* c = ref.get(); c && !c->isTrigger && !c->empty() && bodyOf(*c) == &body)
            own.push_back(c);
    if (own.empty() || obstacles.empty()) return;
    for (int pass = 0; pass < kResolvePasses; ++pass) {
        bool moved = false;
        for (Collider* c : own) {
            for (const Proxy& obstacle : obstacles) {
                // Fetched anew for each obstacle, because an earlier push may have moved the body.
                const geom::Shape shape = c->worldShape();
                if (!geom::bounds(shape).overlaps(obstacle.box)) continue;
                const auto p = geom::penetration(shape, obstacle.shape);
                // Mere touching has depth 0 and needs no push; counting it as movement would use
                // up the passes for nothing.
                if (!p || p->depth <= 0.0f) continue;
                body.transform().setPosition(body.position() + p->normal * p->depth);
                const float inward = glm::dot(body.velocity, p->normal);
                // Only the part going into the surface is removed: velocity (3, -5, 0) on a floor
                // with normal (0, 1, 0) becomes (3, 0, 0), so the body slides on without a bounce.
                if (inward < 0.0f) body.velocity -= p->normal * inward;
                moved = true;
            }
        }
        if (!moved) break;
    }
}

void PhysicsWorld::updateContacts() {
    std::vector<Proxy> all = proxies();
    // Sweep along the axis the colliders spread most on: only pairs whose ranges meet there are
    // tested further (a road runs along one axis).
    Vec3 mean{0.0f}, meanSquare{0.0f};
    for (const Proxy& p : all) {
        const Vec3 c = (p.box.min + p.box.max) * 0.5f;
        mean += c;
        meanSquare += c * c;
    }
    // The count times the sum of squares, minus the squared sum, is the variance times the count
    // squared, which ranks the axes without a division. Centres 0 and 10 give 2 * 100 - 100 = 100;
    // centres 3 and 3 give 0.
    const Vec3 spread = meanSquare * static_cast<float>(all.size()) - mean * mean;
    const int axis = spread.x >= spread.y ? (spread.x >= spread.z ? 0 : 2) : (spread.y >= spread.z ? 1 : 2);
    std::sort(all.begin(), all.end(), [axis](const Proxy& a, const Proxy& b) {
        return a.box.min[axis] != b.box.min[axis] ? a.box.min[axis] < b.box.min[axis] : a.id < b.id;
    });
    struct Touch {
        PairKey key;
        Collider *a, *b;
    };
    std::vector<Touch> touching;
    for (size_t i = 0; i < all.size(); ++i) {
        const Proxy& a = all[i];
        // Sorted by minimum, so the first box that starts past the end of a rules out all later
        // ones.
        for (size_t j = i + 1; j < all.size() && all[j].box.min[axis] <= a.box.max[axis]; ++j) {
            const Proxy& b = all[j];
            // Contacts need at least one trigger; two solid colliders raise no events.
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            if (!a.box.overlaps(b.box)) continue;
            if (&a.collider->gameObject() == &b.collider->gameObject() || sharesBody(a.body, b.body)) continue;
            if (!geom::overlaps(a.shape, b.shape)) continue;
            // The lower id goes first because sweep order can change from step to step, and the
            // same pair must always give the same key.
            if (a.id < b.id)
                touching.push_back({{a.id, b.id}, a.collider, b.collider});
            else
                touching.push_back({{b.id, a.id}, b.collider, a.collider});
        }
    }
    // Key order is needed by the binary search below, and it makes the order of enter events
    // independent of the sweep.
    std::sort(touching.begin(), touching.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });

    // Collect first, dispatch after: handlers may destroy, deactivate or create anything.
    std::vector<std::pair<Contact, bool>> events;
    auto isTouching = [&](const PairKey& key) {
        return std::binary_search(touching.begin(), touching.end(), Touch{key, nullptr, nullptr},
                                  [](const Touch& x, const Touch& y) { return x.key < y.key; });
    };
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (isTouching(it->first)) {
            ++it;
            continue;
        }
        events.emplace_back(it->second, false);
        it = contacts_.erase(it);
    }
    // Pairs already in contacts_ were announced in an earlier step, so enter is raised once per
    // contact.
    for (const Touch& t : touching) {
        if (contacts_.count(t.key)) continue;
        const Contact& c = contacts_[t.key] = Contact{Ref<Collider>(t.a), Ref<Collider>(t.b), t.key.first, t.key.second};
        events.emplace_back(c, true);
    }
    // Exits come before enters. The events are copies and contacts_ is already up to date, so a
    // handler that removes colliders, and thereby erases contacts, does not disturb this loop.
    for (const auto& [contact, enter] : events) dispatch(contact, enter);
}

// Each side's object hears of the other's collider, and so does the object of its rigid body.
void PhysicsWorld::dispatch(const Contact& contact, bool enter) {
    // Comparing ids also catches a collider that was disabled, whose id is 0, or disabled and
    // enabled again, whose id is new. The rest of the event is then dropped.
    auto stillTouching = [&] {
        Collider* a = contact.a.get();
        Collider* b = contact.b.get();
        return a && b && a->worldId_ == contact.idA && b->worldId_ == contact.idB;
    };
    for (int side = 0; side < 2; ++side) {
        if (!stillTouching()) return;
        Collider& self = side == 0 ? *contact.a : *contact.b;
        const Ref<Collider> other = side == 0 ? contact.b : contact.a;
        // A copy of the component list, held by reference handles, because a handler may add or
        // destroy components during the loop.
        std::vector<Ref<Component>> receivers;
        for (const auto& c : self.gameObject().components()) receivers.emplace_back(c.get());
        // A body on the collider's own object is already covered; adding it again would notify its
        // components twice.
        if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != &self.gameObject())
            for (const auto& c : body->gameObject().components()) receivers.emplace_back(c.get());
        for (const Ref<Component>& r : receivers) {
            if (!stillTouching()) return;
            Component* receiver = r.get();
            if (!receiver || !receiver->isActiveAndEnabled()) continue;
            if (enter)
                receiver->onTriggerEnter(*other);
            else
                receiver->onTriggerExit(*other);
        }
    }
}

// Shared path of both ray queries: filters by trigger flag and layer, tries the cheap box test,
// then the exact one. Hits reach visit in registration order, not by distance.
template <class Visit>
void PhysicsWorld::castRay(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           bool queryTriggers, Visit&& visit) const {
    const float length = glm::length(direction);
    // A zero direction cannot be normalised, and a negative or NaN distance reaches nothing; both
    // forms of the test also reject NaN.
    if (!(length > 0.0f) || !(maxDistance >= 0.0f)) return;
    const Vec3 unit = direction / length;
    for (const Ref<Collider>& ref : colliders_) {
        const Collider* c = ref.get();
        if (!c || c->empty() || (c->isTrigger && !queryTriggers)) continue;
        if (!LayerMask::contains(layerMask, c->gameObject().layer())) continue;
        if (!rayHitsBox(c->bounds(), origin, unit, maxDistance)) continue;
        if (auto hit = c->raycast(origin, unit, maxDistance)) visit(*hit);
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool queryTriggers) const {
    std::optional<RaycastHit> best;
    castRay(origin, direction, maxDistance, layerMask, queryTriggers, [&](const RaycastHit& hit) {
        // On equal distances the collider registered first is kept.
        if (!best || hit.distance < best->distance) best = hit;
    });
    return best;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask, bool queryTriggers) const {
    std::vector<RaycastHit> hits;
    castRay(origin, direction, maxDistance, layerMask, queryTriggers,
            [&](const RaycastHit& hit) { hits.push_back(hit); });
    // A stable sort leaves equally distant hits in registration order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                   bool queryTriggers) const {
    std::vector<Collider*> out;
    // A negative radius acts like its positive value.
    const geom::Shape probe = geom::Sphere{center, std::abs(radius)};
    const geom::Aabb probeBox = geom::bounds(probe);
    for (const Ref<Collider>& ref : colliders_) {
        Collider* c = ref.get();
        if (!c || c->empty() || (c->isTrigger && !queryTriggers)) continue;
        if (!LayerMask::contains(layerMask, c->gameObject().layer())) continue;
        const geom::Shape shape = c->worldShape();
        if (geom::bounds(shape).overlaps(probeBox) && geom::overlaps(probe, shape)) out.push_back(c);
    }
    return out;
}

}  // namespace rs
