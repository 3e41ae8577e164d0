/*
 * Emits, moves and shades particles on the CPU. Play starts the clock and emits the burst; each
 * Simulate then ages and removes particles, moves and shades the survivors, and emits new ones
 * last, so a newborn first moves on the next step. time_ counts through the main duration and
 * emitDebt_ carries fractions of a particle between steps. InstallSimulation hooks this into the
 * frame loop for a whole scene.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/time/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem)

namespace {
constexpr float kGravity = 9.81f;

// Particles draw from their own generator so that effects never shift the game's random draws.
std::mt19937& Generator() {
    // One generator with a fixed seed serves all systems, so their order of emission decides which
    // values each gets.
    static std::mt19937 generator(0x5eed);
    return generator;
}

float Uniform(float from, float to) { return std::uniform_real_distribution<float>(from, to)(Generator()); }

// A direction inside the cone of the given half angle around +y, uniform over the cap.
glm::vec3 ConeDirection(float halfAngleDegrees) {
    // Equal steps of the cosine cover equal areas of a sphere, so drawing the cosine rather than
    // the angle avoids crowding at the axis. A half angle of 0 gives straight up, 180 the whole
    // sphere.
    const float minCos = std::cos(glm::radians(std::clamp(halfAngleDegrees, 0.0f, 180.0f)));
    const float cosTheta = Uniform(minCos, 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = Uniform(0.0f, glm::two_pi<float>());
    return {sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
}
}

void ParticleSystem::Visit(FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("looping", looping);
    v.Field("playOnAwake", playOnAwake);
    v.Field("burst", burst);
    v.Field("rate", rate);
    v.Field("lifetime", lifetime);
    v.Field("speed", speed);
    v.Field("spread", spread);
    v.Field("gravity", gravity);
    v.Field("startSize", startSize);
    v.Field("endSize", endSize);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("palette", palette);
    v.Field("maxParticles", maxParticles);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

// Living particles from an earlier run stay and count towards maxParticles, so the new burst may
// be cut short.
void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(burst);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Simulate(float dt) {
    // A zero step, as when time stands still, leaves particles and emission untouched.
    if (dt <= 0.0f) return;
    std::erase_if(particles_, [dt](Particle& p) {
        p.age += dt;
        return p.age >= p.lifetime;
    });
    const Node* node = GetNode();
    // Particles live in node space, so world down is turned by the inverse rotation, which for a
    // unit quaternion is the conjugate.
    const glm::quat toLocal = node ? glm::conjugate(node->Rotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 pull = toLocal * glm::vec3(0.0f, -kGravity * gravity, 0.0f);
    for (Particle& p : particles_) {
        p.velocity += pull * dt;
        p.position += p.velocity * dt;
        Shade(p);
    }
    if (playing_) EmitOverTime(dt);
}

void ParticleSystem::EmitOverTime(float dt) {
    const float start = time_;
    time_ += dt;
    // Without the duration check, a looping system of zero duration would never leave the loop at
    // the end of this method.
    const bool cycles = looping && duration > 0.0f;
    // A single run emits only for the part of the step inside the duration: with duration 1, start
    // 0.9 and dt 0.3, that is 0.1 seconds.
    const float emitting = cycles ? dt : std::max(0.0f, std::min(time_, duration) - start);
    // At rate 30 and dt 0.02 the debt grows by 0.6 a step: 0.6 emits nothing, 1.2 emits one and
    // keeps 0.2.
    emitDebt_ += rate * emitting;
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Emit(due);
    if (!cycles) {
        if (time_ >= duration) playing_ = false;
        return;
    }
    // Each finished cycle brings another burst, even several in one long step: duration 1 and time
    // 2.5 give two bursts and leave 0.5.
    for (; time_ >= duration; time_ -= duration) Emit(burst);
}

void ParticleSystem::Emit(int count) {
    // Particles beyond the limit are dropped, not owed: with 490 of 500 alive, a burst of 20 emits
    // 10.
    const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        Particle p{};
        p.velocity = ConeDirection(spread) * speed;
        p.lifetime = lifetime;
        p.baseColor = palette.empty() ? startColor
                                      : palette[std::uniform_int_distribution<size_t>(0, palette.size() - 1)(Generator())];
        Shade(p);
        particles_.push_back(p);
    }
}

void ParticleSystem::Shade(Particle& p) const {
    // A lifetime of zero counts as fully aged, which avoids dividing by zero.
    const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    p.size = startSize + (endSize - startSize) * t;
    if (palette.empty()) {
        p.color = Color::Lerp(startColor, endColor, t);
        return;
    }
    // The palette colour stays and only alpha changes: base alpha 1, start 1 and end 0 give 0.75
    // at a quarter of the life.
    p.color = p.baseColor.WithAlpha(p.baseColor.a * (startColor.a + (endColor.a - startColor.a) * t));
}

void ParticleSystem::SimulateAll(Scene& scene, float dt) {
    std::vector<Ref<ParticleSystem>> systems;
    for (ParticleSystem* system : scene.FindComponents<ParticleSystem>(false)) systems.emplace_back(system);
    // Each reference is resolved and its state checked right before its turn, not when the list
    // was gathered.
    for (const auto& ref : systems)
        if (ParticleSystem* system = ref.Get(); system && system->IsActiveAndEnabled()) system->Simulate(dt);
}

void ParticleSystem::InstallSimulation(FrameLoop& loop) {
    Scene& scene = loop.GetScene();
    // The lambda holds the scene by reference, so the scene must live as long as the loop can run
    // it.
    loop.AddSystem(FrameLoop::Phase::Render, [&scene] { SimulateAll(scene, Time::deltaTime()); });
}

}
