#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rs {

enum class ForceMode {
    Force,           // mass-dependent, spread over the next physics step
    Acceleration,    // mass-independent, over the next step
    Impulse,         // mass-dependent, at once
    VelocityChange,  // mass-independent, at once
};

// Moves its object and the colliders on it and below it. A dynamic body (not kinematic) is
// integrated every physics step and pushed out of solid static and kinematic colliders; a
// kinematic body moves only when told to.
class Rigidbody : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1.0f;
    float drag = 0.0f;           // linear damping per second
    float angularDrag = 0.05f;   // angular damping per second
    Vec3 velocity{0.0f};         // world units per second
    Vec3 angularVelocity{0.0f};  // degrees per second about the world axes

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // Linear plus rotational velocity of a world point moving with the body.
    Vec3 getPointVelocity(const Vec3& worldPoint) const;

    // Applied at the start of the next physics step.
    void movePosition(const Vec3& worldPosition) { pendingPosition_ = worldPosition; }
    void moveRotation(const Quat& worldRotation) { pendingRotation_ = worldRotation; }
    Vec3 position() const;
    Quat rotation() const;
    // The body turns about its object's origin.
    Vec3 worldCenterOfMass() const { return position(); }

    // Principal moments in the body's local axes; unless set, a unit cube's of the body's mass.
    Vec3 inertiaTensor() const;
    void setInertiaTensor(const Vec3& moments) { inertia_ = moments; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    void applyPendingMoves();
    void integrate(float dt, const Vec3& gravity);
    void clearForces();

    Vec3 force_{0.0f};
    Vec3 torque_{0.0f};
    std::optional<Vec3> pendingPosition_;
    std::optional<Quat> pendingRotation_;
    std::optional<Vec3> inertia_;
};

}  // namespace rs
