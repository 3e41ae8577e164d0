#include "engine/render/gl/CameraView.h"

#include <initializer_list>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

namespace engine {

bool CameraView::MaySee(const glm::vec3& center, float radius) const {
    // The six sides of the clip volume (-w <= x, y, z <= w) as planes in world space.
    const glm::mat4& m = viewProjection;
    const glm::vec4 row[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]},
                              {m[0][1], m[1][1], m[2][1], m[3][1]},
                              {m[0][2], m[1][2], m[2][2], m[3][2]},
                              {m[0][3], m[1][3], m[2][3], m[3][3]}};
    for (int axis = 0; axis < 3; ++axis) {
        for (const glm::vec4& plane : {row[3] + row[axis], row[3] - row[axis]}) {
            const glm::vec3 normal(plane);
            if (glm::dot(normal, center) + plane.w < -radius * glm::length(normal)) return false;
        }
    }
    return true;
}

}
