/*
 * Registers the camera and light components and turns the camera's settings and its node's pose
 * into matrices and screen points. The two point conversions undo each other through the same
 * vertical field of view, so a change to one needs its mirror in the other. Neither uses the
 * projection matrix, so the near and far planes do not limit them.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera)
ENGINE_REGISTER_COMPONENT(Light)

namespace {
// Keeps points in the camera's own plane from dividing by zero.
constexpr float kMinDepth = 1e-6f;

// Keeps the sign of z; exactly zero becomes +kMinDepth.
float SafeDepth(float z) { return std::abs(z) < kMinDepth ? (z < 0.0f ? -kMinDepth : kMinDepth) : z; }
}

void Camera::Visit(FieldVisitor& v) {
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearPlane", nearPlane);
    v.Field("farPlane", farPlane);
    v.Field("clearColor", clearColor);
    v.Field("cullingMask", cullingMask);
    v.Field("depth", depth);
    v.Field("targetTexture", targetTexture);
    v.Field("targetSize", targetSize);
}

// Camera space: +x right, +y up, +z forward (the direction the camera looks).
glm::mat4 Camera::ViewMatrix() const {
    const Node* node = GetNode();
    // Inverse of the node's pose: the translation applies first, and the conjugate undoes the
    // rotation only while the quaternion has unit length.
    return glm::mat4_cast(glm::conjugate(node->Rotation())) * glm::translate(glm::mat4(1.0f), -node->Position());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, const glm::vec2& viewport) const {
    const glm::vec3 eye(ViewMatrix() * glm::vec4(world, 1.0f));
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float aspect = viewport.x / viewport.y;
    const float depth = SafeDepth(eye.z);
    const float ndcX = eye.x / (depth * tanHalf * aspect);
    const float ndcY = eye.y / (depth * tanHalf);
    // With a 90 degree field and a 200 x 100 viewport, eye (2, 1, 2) gives ndc (0.5, 0.5) and
    // returns (150, 25, 2), y counting down from the top. The returned z is unclamped, so it is
    // negative behind the camera.
    return {(ndcX + 1.0f) * 0.5f * viewport.x, (1.0f - ndcY) * 0.5f * viewport.y, eye.z};
}

// screen.z is the distance in front of the camera, as WorldToScreenPoint answers it.
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen, const glm::vec2& viewport) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float aspect = viewport.x / viewport.y;
    const float ndcX = screen.x / viewport.x * 2.0f - 1.0f;
    const float ndcY = 1.0f - screen.y / viewport.y * 2.0f;
    const glm::vec3 eye(ndcX * screen.z * tanHalf * aspect, ndcY * screen.z * tanHalf, screen.z);
    const Node* node = GetNode();
    return node->Position() + node->Rotation() * eye;
}

void Light::Visit(FieldVisitor& v) {
    v.Field("kind", kind);
    v.Field("color", color);
    v.Field("intensity", intensity);
    v.Field("range", range);
    v.Field("ambient", ambient);
}

}
