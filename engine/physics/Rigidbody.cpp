/*
 * Collects forces and torques and turns them into motion. Continuous modes add to force_ and
 * torque_, which integrate reads in each sub-step until clearForces empties them; the immediate
 * modes change the velocities directly. PhysicsWorld drives the order: pending moves, integration,
 * then clearing after the last sub-step.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace rs {
namespace {
// Lower bound for mass and moments, so that a zero never becomes a divisor.
constexpr float kMinMass = 1e-6f;
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    const float m = std::max(mass, kMinMass);
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        // Scaled by mass because integrate divides by it again: 3 at mass 2 is stored as 6 and
        // acts as 3.
        case ForceMode::Acceleration: force_ += force * m; break;
        case ForceMode::Impulse: velocity += force / m; break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    addForce(force, mode);
    // An arm of (1, 0, 0) and a force of (0, 1, 0) give the torque (0, 0, 1).
    addTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        // The moments apply along the body's own axes, so the vector is turned into local space,
        // scaled there and turned back.
        case ForceMode::Acceleration: torque_ += rotation() * (inertiaTensor() * (glm::inverse(rotation()) * torque)); break;
        case ForceMode::Impulse: {
            const Quat r = rotation();
            const Vec3 change = r * ((glm::inverse(r) * torque) / glm::max(inertiaTensor(), Vec3(kMinMass)));
            angularVelocity += glm::degrees(change);
            break;
        }
        case ForceMode::VelocityChange: angularVelocity += glm::degrees(torque); break;
    }
}

Vec3 Rigidbody::getPointVelocity(const Vec3& worldPoint) const {
    return velocity + glm::cross(glm::radians(angularVelocity), worldPoint - worldCenterOfMass());
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

Vec3 Rigidbody::inertiaTensor() const {
    return inertia_ ? *inertia_ : Vec3(std::max(mass, kMinMass) / 6.0f);
}

void Rigidbody::onEnable() { engine().system<PhysicsWorld>().add(*this); }
void Rigidbody::onDisable() { engine().system<PhysicsWorld>().remove(*this); }

void Rigidbody::applyPendingMoves() {
    if (pendingPosition_) transform().setPosition(*pendingPosition_);
    if (pendingRotation_) transform().setRotation(*pendingRotation_);
    pendingPosition_.reset();
    pendingRotation_.reset();
}

// Semi-implicit Euler: velocities first, then the pose from the new velocities.
void Rigidbody::integrate(float dt, const Vec3& gravity) {
    const float m = std::max(mass, kMinMass);
    velocity += (force_ / m + (useGravity ? gravity : Vec3(0.0f))) * dt;
    // Dividing cannot reverse the motion: drag 100 over 0.1 s divides by 11, where multiplying by
    // 1 - drag * dt would give -9.
    velocity /= 1.0f + std::max(drag, 0.0f) * dt;

    const Quat r = rotation();
    Vec3 omega = glm::radians(angularVelocity);
    omega += r * ((glm::inverse(r) * torque_) / glm::max(inertiaTensor(), Vec3(kMinMass))) * dt;
    omega /= 1.0f + std::max(angularDrag, 0.0f) * dt;
    angularVelocity = glm::degrees(omega);

    // Spin goes on the left because omega is about world axes. Half of spin times dt is the
    // first-order change in rotation, and adding it alters the quaternion's length, hence the
    // normalize.
    const Quat spin = Quat(0.0f, omega.x, omega.y, omega.z) * r;
    transform().setPositionAndRotation(position() + velocity * dt, glm::normalize(r + spin * (0.5f * dt)));
}

void Rigidbody::clearForces() {
    force_ = Vec3(0.0f);
    torque_ = Vec3(0.0f);
}

}  // namespace rs
