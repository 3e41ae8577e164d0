#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// A perspective camera looking down its node's forward axis (+z).
class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    float fieldOfView = 50.0f;  // vertical, degrees
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
    Color clearColor{0.2f, 0.25f, 0.35f, 1.0f};
    int cullingMask = -1;     // bit per layer
    int depth = 0;            // cameras draw in rising depth order
    int targetTexture = -1;   // render texture id, -1 for the screen
    glm::vec2 targetSize{512.0f, 512.0f};

    void Visit(FieldVisitor& v) override;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // Screen pixels (y down) of a world point for a viewport of the given size; z is the
    // distance in front of the camera. ScreenToWorldPoint takes the same three values back.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, const glm::vec2& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen, const glm::vec2& viewport) const;
    bool SeesLayer(int layer) const { return (cullingMask & (1 << layer)) != 0; }
};

class Light : public Component {
    ENGINE_COMPONENT(Light)
public:
    enum class Kind { Directional = 0, Point = 1 };
    Kind kind = Kind::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;
    Color ambient{0.35f, 0.35f, 0.4f, 1.0f};

    void Visit(FieldVisitor& v) override;
};

}
