#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Angular speed lost per second while touching the floor, per unit of friction.
constexpr float kFloorSpin = 10.0f;

void SlowDown(glm::vec3& v, float amount) {
    const float speed = glm::length(v);
    v = speed <= amount ? glm::vec3(0.0f) : v * ((speed - amount) / speed);
}

bool IsStill(const Rigidbody& body) {
    return body.velocity == glm::vec3(0.0f) && body.angularVelocity == glm::vec3(0.0f);
}
}

int PhysicsWorld::Step(Scene& scene, float dt) {
    accumulator_ += std::max(0.0f, dt);
    int steps = 0;
    while (accumulator_ >= kFixedStep && steps < kMaxStepsPerFrame) {
        FixedStep(scene);
        accumulator_ -= kFixedStep;
        ++steps;
    }
    // A long stall is dropped rather than caught up over the next frames.
    if (steps == kMaxStepsPerFrame) accumulator_ = std::min(accumulator_, kFixedStep);
    return steps;
}

void PhysicsWorld::FixedStep(Scene& scene) {
    struct Move {
        Rigidbody* body;
        Pose pose;
    };
    // Every new pose comes from the poses before the step, then they are written parents first,
    // so a body below another moving body does not take its parent's motion twice.
    std::vector<Move> moves;
    // Most bodies are kinematic: that is checked before the costlier activity of the node.
    for (Rigidbody* body : scene.FindComponents<Rigidbody>(true)) {
        if (body->isKinematic || !body->Enabled()) continue;
        Node* node = body->GetNode();
        if (!node->ActiveInHierarchy()) continue;
        if (body->resting_ && IsStill(*body) && node->Position().y <= 0.0f) continue;
        moves.push_back({body, Integrate(*body, {node->Position(), node->Rotation()}, kFixedStep)});
    }
    for (const Move& move : moves) {
        move.body->GetNode()->SetPosition(move.pose.position);
        move.body->GetNode()->SetRotation(move.pose.rotation);
    }
}

PhysicsWorld::Pose PhysicsWorld::Integrate(Rigidbody& body, const Pose& pose, float dt) {
    glm::vec3 v = body.velocity;
    glm::vec3 w = body.angularVelocity;
    if (body.useGravity) v.y += kGravity * dt;
    if (body.drag > 0.0f) {
        const float keep = std::max(0.0f, 1.0f - body.drag * dt);
        v *= keep;
        w *= keep;
    }

    Pose next{pose.position + v * dt, pose.rotation};
    if (const float spin = glm::length(w); spin > 0.0f)
        next.rotation = glm::normalize(glm::angleAxis(glm::radians(spin * dt), w / spin) * pose.rotation);

    bool grounded = false;
    if (next.position.y <= 0.0f) {
        next.position.y = 0.0f;
        grounded = true;
        if (v.y < 0.0f) v.y = -v.y * body.bounciness;
        if (v.y < kMinBounceSpeed) v.y = 0.0f;
        glm::vec3 sliding(v.x, 0.0f, v.z);
        SlowDown(sliding, body.friction * -kGravity * dt);
        v = {sliding.x, v.y, sliding.z};
        w *= std::max(0.0f, 1.0f - body.friction * kFloorSpin * dt);
    }

    body.resting_ = grounded && glm::length(v) < kRestSpeed && glm::length(w) < kRestAngularSpeed;
    if (body.resting_) {
        v = glm::vec3(0.0f);
        w = glm::vec3(0.0f);
    }
    body.velocity = v;
    body.angularVelocity = w;
    return next;
}

void PhysicsWorld::Install(FrameLoop& loop) {
    Scene& scene = loop.GetScene();
    auto world = std::make_shared<PhysicsWorld>();
    loop.AddSystem(FrameLoop::Phase::Physics, [world, &scene] { world->Step(scene, Time::deltaTime()); });
}

}
