#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

// One camera's point of view for a pass.
struct CameraView {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    int cullingMask = -1;
    float pixelsPerUnit = 1.0f;  // on the target, for a length one unit in front of the camera

    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }
    // False when the sphere lies wholly outside the view (beyond one side of the clip volume).
    bool MaySee(const glm::vec3& center, float radius) const;
};

}
