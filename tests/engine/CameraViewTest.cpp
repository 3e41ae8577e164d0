/*
 * Checks sphere culling against the view volume of one fixed camera. Each case gives a sphere and
 * whether MaySee must keep it, including spheres that cross an edge or surround the camera.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl/CameraView.h"

namespace {

// A camera at the origin looking down -z with a 90 degree field of view, seeing from 0.1 to 100.
engine::CameraView Looking() {
    engine::CameraView view;
    view.viewProjection = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f) *
                          glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    return view;
}

TEST(CameraViewTest, ASphereIsDroppedOnlyWhenWhollyOutsideTheView) {
    struct Case {
        const char* what;
        glm::vec3 center;
        float radius;
        bool seen;
    };
    // At depth 10 the 90 degree view reaches x = -10. A centre at -10.5 is about 0.35 outside the
    // slanted left plane, less than its radius of 1, so that sphere must be kept.
    const Case cases[] = {
        {"straight ahead", {0, 0, -10}, 1, true},
        {"behind", {0, 0, 10}, 1, false},
        {"far to the left", {-30, 0, -10}, 1, false},
        {"just past the left edge, its side still in view", {-10.5f, 0, -10}, 1, true},
        {"above", {0, 30, -10}, 1, false},
        {"beyond the far plane", {0, 0, -110}, 1, false},
        {"around the camera", {0, 0, 0}, 5, true},
    };
    const engine::CameraView view = Looking();
    for (const Case& c : cases) EXPECT_EQ(view.MaySee(c.center, c.radius), c.seen) << c.what;
}

}
