/*
 * Simulates particles on the CPU and turns them into one camera-facing mesh. update() feeds frame
 * time to simulate(), which ages and moves live particles first and then emits new ones from
 * bursts and the steady rate. buildMesh() rebuilds the shared mesh from whatever is alive. play()
 * must run before bursts or the rate have effect, while emit() works at any time.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace rs {

// The fixed seed gives a new system the same random sequence on each run.
ParticleSystem::ParticleSystem() : material(Material::create("Sprite")), mesh_(std::make_shared<Mesh>()), random_(12345u) {}

void ParticleSystem::awake() {
    if (playOnAwake) play();
}

void ParticleSystem::onEnable() { engine().system<Renderer>().addParticles(this); }

void ParticleSystem::onDisable() {
    if (Renderer* r = engine().findSystem<Renderer>()) r->removeParticles(this);
}

void ParticleSystem::play() {
    playing_ = true;
    playTime_ = 0.0f;
    emitCarry_ = 0.0f;
    nextBurst_ = 0;
    // simulate() walks the bursts with an index that only moves forward, so they must be in time
    // order. Live particles are kept.
    std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::emit(int count) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rotation = t.rotation();
    // A cap's area grows evenly with its height, so picking y evenly between this cosine and 1
    // spreads directions evenly. 25 degrees gives y from about 0.906 to 1; 180 gives the whole
    // sphere.
    const float cosSpread = std::cos(glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f)));
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // Uniform over the spherical cap around +Y.
        const float y = glm::mix(cosSpread, 1.0f, unit(random_));
        const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float phi = unit(random_) * 6.2831853f;
        const Vec3 dir = rotation * Vec3(r * std::cos(phi), y, r * std::sin(phi));
        // With startSpeed 3 and speedRandomness 0.3, speeds run from 2.1 to 3.9.
        const float speed = startSpeed * (1.0f + speedRandomness * (unit(random_) * 2.0f - 1.0f));
        particles_.push_back({origin, dir * speed, 0.0f, startLifetime});
    }
}

void ParticleSystem::update() { simulate(static_cast<float>(engine().time().deltaTime)); }

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f) return;
    const Vec3 gravity(0, -9.81f * gravityModifier, 0);
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so the move already includes this step's gravity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Comes after the ageing and removal, so a stopped system still lets its particles run out.
    if (!playing_) return;
    // A long step may pass several burst times, and the loop then fires them all.
    playTime_ += dt;
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= playTime_) emit(bursts[nextBurst_++].count);
    // The fraction carries over so low rates still emit: at 0.4 particles a step the carry goes
    // 0.4, 0.8, 1.2, and the third step emits one and keeps 0.2.
    emitCarry_ += rateOverTime * dt;
    const int whole = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(whole);
    emit(whole);
    if (playTime_ >= duration) {
        if (looping) {
            // Subtracting keeps the overshoot, so the loop does not drift: 1.02 with a duration of
            // 1 restarts at 0.02.
            playTime_ -= duration;
            nextBurst_ = 0;
        } else {
            playing_ = false;
        }
    }
}

// The returned mesh is reused, so its contents last only until the next call.
const Mesh* ParticleSystem::buildMesh(const Vec3& cameraRight, const Vec3& cameraUp) {
    Mesh& m = *mesh_;
    m.vertices.clear();
    m.indices.clear();
    if (particles_.empty()) return nullptr;
    const Vec3 normal = glm::cross(cameraRight, cameraUp);
    for (const Particle& p : particles_) {
        // A lifetime of zero counts as fully aged, avoiding the division.
        const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        const float half = startSize * glm::mix(1.0f, endSizeScale, life) * 0.5f;
        const Vec4 color = glm::mix(startColor, endColor, life);
        const Vec3 r = cameraRight * half, u = cameraUp * half;
        // Taken before the four corners are added, so the two triangles index this particle's own
        // quad.
        const uint32_t b = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({p.position - r - u, normal, {0, 1}, color});
        m.vertices.push_back({p.position - r + u, normal, {0, 0}, color});
        m.vertices.push_back({p.position + r + u, normal, {1, 0}, color});
        m.vertices.push_back({p.position + r - u, normal, {1, 1}, color});
        m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    // Raises the version, without which a backend would keep drawing the previous quads.
    m.touch();
    return &m;
}

}  // namespace rs
