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
    float drag = 0.0f;
    float bounciness = 0.2f;

    void Visit(FieldVisitor& v) override;
    bool IsResting() const { return resting_; }

private:
    friend class PhysicsWorld;
    bool resting_ = false;
};

}
