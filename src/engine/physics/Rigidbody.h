#pragma once
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {

// A body integrated at a fixed step by the physics system; kinematic bodies stay where they are
// put. Dynamic bodies fall under gravity and come to rest on the stage floor (height 0).
class Rigidbody : public Component {
    ENGINE_COMPONENT(Rigidbody)
public:
    bool isKinematic = true;
    bool useGravity = false;
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};  // degrees per second
    float drag = 0.0f;        // share of the speed lost per second, in the air too
    float bounciness = 0.2f;  // share of the falling speed kept when bouncing off the floor
    float friction = 0.5f;    // sliding on the floor slows by friction x 9.81 units/s per second

    void Visit(FieldVisitor& v) override;
    // On the floor and still; setting a velocity wakes the body on the next step.
    bool IsResting() const { return resting_; }

private:
    friend class PhysicsWorld;
    bool resting_ = false;
};

}
