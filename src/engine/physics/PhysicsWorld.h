#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class FrameLoop;
class Rigidbody;
class Scene;

// Moves the dynamic rigid bodies of the scene at a fixed step: gravity, drag, velocity and
// angular velocity on the node's world pose, and the stage floor at world height 0, where
// bodies bounce, slide to a stop and come to rest. Kinematic bodies are left alone. Bodies
// have no shape and do not touch each other: the node's origin is what meets the floor.
class PhysicsWorld {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;
    static constexpr float kGravity = -9.81f;
    static constexpr float kRestSpeed = 0.05f;          // units per second
    static constexpr float kRestAngularSpeed = 5.0f;    // degrees per second
    static constexpr float kMinBounceSpeed = 0.5f;      // slower landings do not bounce
    static constexpr int kMaxStepsPerFrame = 8;

    // Runs as many fixed steps as the accumulated time allows (at most kMaxStepsPerFrame).
    int Step(Scene& scene, float dt);
    void FixedStep(Scene& scene);
    // Steps its own world with the scaled frame time in the loop's Physics phase.
    static void Install(FrameLoop& loop);

private:
    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
    };
    static Pose Integrate(Rigidbody& body, const Pose& pose, float dt);

    float accumulator_ = 0.0f;
};

}
