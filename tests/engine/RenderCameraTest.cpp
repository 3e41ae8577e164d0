/*
 * Checks the camera's mapping between world and screen against itself, against simple geometry and
 * against its own matrices. All tests share a camera raised, set back and tilted down, so that
 * mistakes in position or rotation show, and a tall viewport, so that swapped width and height
 * show.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class RenderCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Node* node = scene.CreateNode("Camera");
        node->SetPosition({0, 6, -8});
        node->SetEulerAngles({30, 0, 0});  // pitched down towards the stage
        camera = node->AddComponent<Camera>();
    }

    Scene scene;
    Camera* camera = nullptr;
    const glm::vec2 viewport{1248, 2688};
};

TEST_F(RenderCameraTest, WorldToScreenAndBackIsTheSamePoint) {
    const glm::vec3 points[] = {{0, 0, 0}, {3, 1, 2}, {-4, 0.5f, 10}, {0, 6, 20}, {2, -1, -5}};
    for (const glm::vec3& p : points) {
        // The z of the screen point carries the depth; without it, the way back would give a ray
        // and not a point.
        const glm::vec3 screen = camera->WorldToScreenPoint(p, viewport);
        const glm::vec3 back = camera->ScreenToWorldPoint(screen, viewport);
        EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f) << p.x << "," << p.y << "," << p.z;
    }
}

TEST_F(RenderCameraTest, ScreenAxesPointRightAndDown) {
    const Node* node = camera->GetNode();
    // A point straight ahead must land in the middle of the viewport, at 624, 1344. The later
    // points are offset along the camera's own axes, not the world's, because the camera is
    // tilted.
    const glm::vec3 ahead = node->Position() + node->Forward() * 10.0f;
    const glm::vec3 up = node->Rotation() * glm::vec3(0, 1, 0);
    const glm::vec3 right = node->Rotation() * glm::vec3(1, 0, 0);

    const glm::vec3 centre = camera->WorldToScreenPoint(ahead, viewport);
    EXPECT_NEAR(centre.x, viewport.x / 2, 1e-2f);
    EXPECT_NEAR(centre.y, viewport.y / 2, 1e-2f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f) << "z is the distance in front of the camera";
    EXPECT_GT(camera->WorldToScreenPoint(ahead + right, viewport).x, centre.x);
    EXPECT_LT(camera->WorldToScreenPoint(ahead + up, viewport).y, centre.y) << "y grows downwards";

    // The top edge of the view at distance 10 sits at tan(fov / 2) * 10 above the axis.
    const float edge = std::tan(glm::radians(camera->fieldOfView / 2)) * 10.0f;
    EXPECT_NEAR(camera->WorldToScreenPoint(ahead + up * edge, viewport).y, 0.0f, 0.1f);
}

TEST_F(RenderCameraTest, MatricesAgreeWithTheScreenMapping) {
    const glm::vec3 p(3, 1, 2);
    const glm::vec4 clip = camera->ProjectionMatrix(viewport.x / viewport.y) * camera->ViewMatrix() * glm::vec4(p, 1);
    // Dividing by w gives coordinates from -1 to 1 inside the view. For x, 0 maps to pixel 624; y
    // is flipped, so 1 maps to the top row, 0.
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const glm::vec3 screen = camera->WorldToScreenPoint(p, viewport);
    EXPECT_NEAR((ndc.x + 1) / 2 * viewport.x, screen.x, 1e-2f);
    EXPECT_NEAR((1 - ndc.y) / 2 * viewport.y, screen.y, 1e-2f);
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
}

TEST_F(RenderCameraTest, CullingMaskSelectsLayers) {
    EXPECT_TRUE(camera->SeesLayer(9));
    // Clears bit 9 and leaves the other bits set, so layer 0 stays visible.
    camera->cullingMask = ~(1 << 9);
    EXPECT_FALSE(camera->SeesLayer(9));
    EXPECT_TRUE(camera->SeesLayer(0));
}

}
