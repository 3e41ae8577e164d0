#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class FrameLoop;
class Scene;

// Billboard particles: a burst and/or emission over the main duration, colour and size over
// lifetime, gravity. Positions are local to the node (particles follow it); gravity pulls
// towards world down. Simulated once per frame by SimulateAll (the Render phase), with or
// without a window. With a palette each particle takes one of its colours and fades its alpha
// from startColor's to endColor's; without one it blends from startColor to endColor.
class ParticleSystem : public Component {
    ENGINE_COMPONENT(ParticleSystem)
public:
    float duration = 1.0f;  // main duration: how long the system emits
    bool looping = false;
    bool playOnAwake = true;
    int burst = 20;
    float rate = 0.0f;  // particles per second during the duration
    float lifetime = 1.0f;
    float speed = 3.0f;
    float spread = 45.0f;  // cone half angle, degrees, around the node's up axis
    float gravity = 1.0f;
    float startSize = 0.2f;
    float endSize = 0.0f;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0.0f);
    std::vector<Color> palette;  // when set, each particle takes one colour of it
    int maxParticles = 500;

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
        Color color;      // current colour
        Color baseColor;  // colour at birth
        float size;       // current size
    };

    void Visit(FieldVisitor& v) override;
    void Awake() override;

    // Starts the main duration from the beginning and emits the burst.
    void Play();
    // Stops emitting; living particles run out their lifetime.
    void Stop();
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    void Simulate(float dt);
    const std::vector<Particle>& Particles() const { return particles_; }

    // Simulates every active, enabled particle system of the scene.
    static void SimulateAll(Scene& scene, float dt);
    // Runs SimulateAll with the scaled frame time in the loop's Render phase.
    static void InstallSimulation(FrameLoop& loop);

private:
    void Emit(int count);
    void EmitOverTime(float dt);
    void Shade(Particle& particle) const;

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
    bool playing_ = false;
};

}
