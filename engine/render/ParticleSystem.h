#pragma once
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace rs {

// Billboards thrown out along the transform's +Y within a cone, in world space. All particles
// of a system are one mesh and one draw. Randomness is the system's own, so effects never
// disturb the game's random sequence.
class ParticleSystem : public Component {
public:
    struct Burst {
        float time = 0.0f;  // seconds after play()
        int count = 10;
    };

    ParticleSystem();

    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 3.0f;
    float speedRandomness = 0.3f;  // speeds vary by up to this fraction
    float startSize = 0.2f;
    float endSizeScale = 1.0f;     // size at the end of life, times startSize
    Vec4 startColor{1.0f};
    Vec4 endColor{1, 1, 1, 0};
    float spreadAngle = 25.0f;     // half-angle of the cone, degrees (180: every direction)
    float gravityModifier = 0.0f;  // times 9.81 m/s² downwards
    float rateOverTime = 0.0f;     // particles a second while playing
    std::vector<Burst> bursts;
    int maxParticles = 500;
    std::shared_ptr<Material> material;  // Sprite by default

    void play();
    // Stops emitting; live particles run out unless `clearParticles`.
    void stop(bool clearParticles = false);
    void emit(int count);
    void clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void awake() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

    // Advances by `dt` seconds (update() does this with the scaled frame time).
    void simulate(float dt);
    // Quads facing the camera whose right and up axes are given; null when empty.
    const Mesh* buildMesh(const Vec3& cameraRight, const Vec3& cameraUp);

private:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float lifetime;
    };
    std::vector<Particle> particles_;
    std::shared_ptr<Mesh> mesh_;
    std::minstd_rand random_;
    bool playing_ = false;
    float playTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    size_t nextBurst_ = 0;
};

}  // namespace rs
