/*
 * Checks how the camera controller takes over a map's camera and moves it for Zoom(), UnZoom() and
 * Finish(), also without a camera or a player. The base fixture holds a scene with one Cam and a
 * frame loop that the tests step by hand. A test usually places a camera under a map node, passes
 * it to SetCamera(), makes its calls and lets time run before comparing poses. The second fixture
 * adds a game, map and player, which the controller reaches through the static OvBehaviour::GAME.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/serial/JsonWriteVisitor.h"
#include "contestants/Player.h"
#include "match/Cam.h"
#include "match/Game.h"
#include "match/Map0.h"

using namespace engine;
using Orvanta::Cam;

namespace {

// The fixed step of the tests. Waits often add one step to an animation's length, so that its last
// update has surely run.
constexpr float kFrame = 1.0f / 30.0f;

class CamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        Log::Clear();
        cam = scene.CreateNode("Cam")->AddComponent<Cam>();
    }

    // A map's node with its camera at the given world pose.
    Camera* MapCamera(const std::string& mapName, const glm::vec3& position, const glm::vec3& angles = {30, 0, 0}) {
        Node* map = scene.CreateNode(mapName);
        Node* node = scene.CreateNode("Camera", map);
        node->SetPosition(position);
        node->SetEulerAngles(angles);
        return node->AddComponent<Camera>();
    }
    // Runs whole frames and rounds up: 0.2 s is 6 frames. The 1e-4 margin keeps rounding errors in
    // the summed time from adding a seventh.
    void Seconds(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) loop.Frame(kFrame);
    }
    static void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
        EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-3f)
            << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
    }
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product. The tolerance of 1e-4 allows a difference of about 1.6 degrees.
    static void ExpectSameRotation(const glm::quat& actual, const glm::vec3& expectedEuler) {
        EXPECT_NEAR(std::abs(glm::dot(actual, glm::quat(glm::radians(expectedEuler)))), 1.0f, 1e-4f);
    }

    // The loop is constructed from the scene, so the scene must be declared before it.
    Scene scene;
    FrameLoop loop{scene};
    Cam* cam = nullptr;
};

TEST_F(CamTest, AdoptedCameraLeavesItsMapAndIsDestroyedByTheNextAdoption) {
    Camera* first = MapCamera("Map0", {0, 6, -8});
    // The Ref turns false once its camera is destroyed, so it can be tested where the raw pointer
    // could no longer be used.
    Ref<Camera> firstRef(first);
    cam->SetCamera(first);
    loop.Frame(kFrame);
    EXPECT_TRUE(firstRef) << "the first adoption destroys nothing";
    EXPECT_EQ(first->GetNode()->Parent(), cam->GetNode());
    ExpectNear(first->GetNode()->Position(), {0, 6, -8}, "world pose kept");

    // Adoption moved the camera's node under the controller, so it is no longer among the children
    // that go with the map.
    scene.DestroyImmediate(scene.FindRoot("Map0"));
    EXPECT_TRUE(firstRef) << "destroying its map leaves the adopted camera alive";

    cam->SetCamera(first);
    loop.Frame(kFrame);
    EXPECT_TRUE(firstRef) << "adopting the same camera again keeps it";

    Camera* second = MapCamera("Map1", {0, 10, -12});
    // The replaced camera is switched off at once but destroyed at the end of the frame, so for
    // that frame two cameras exist and one is active.
    cam->SetCamera(second);
    EXPECT_TRUE(firstRef) << "destroyed at the end of the frame";
    EXPECT_FALSE(first->GetNode()->ActiveSelf()) << "the replaced camera draws nothing in its last frame";
    EXPECT_TRUE(second->GetNode()->ActiveSelf());
    loop.Frame(kFrame);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(cam->ovCamera.Get(), second);
}

// The rest position (0, 6, -8) has length 10. Zooming keeps its direction and sets the length to
// 9, which gives (0, 5.4, -7.2), while the pitch goes from 30 to 18 degrees.
TEST_F(CamTest, ZoomBringsTheCameraToLengthNineAndUnZoomBack) {
    Camera* camera = MapCamera("Map0", {0, 6, -8});
    cam->SetCamera(camera);
    const glm::vec3 restAngles = camera->GetNode()->EulerAngles();
    Node* node = camera->GetNode();

    cam->Zoom();
    // This fixture sets up no game or player, so the controller logs that and the zoom still moves
    // the camera.
    EXPECT_TRUE(Log::Contains("[Cam]")) << "no player on stage is reported";
    Seconds(Cam::ANIM_SPEED / 2);
    EXPECT_GT(glm::distance(node->LocalPosition(), glm::vec3(0, 6, -8)), 0.1f) << "moving, not jumping";
    Seconds(Cam::ANIM_SPEED / 2 + kFrame);
    ExpectNear(node->LocalPosition(), {0, 5.4f, -7.2f}, "zoomed");
    ExpectSameRotation(node->LocalRotation(), {18, 0, 0});

    cam->UnZoom();
    Seconds(Cam::ANIM_SPEED + kFrame);
    ExpectNear(node->LocalPosition(), {0, 6, -8}, "back at rest");
    ExpectSameRotation(node->LocalRotation(), restAngles);
    ExpectNear(cam->GetNode()->Position(), {0, 0, 0}, "controller back at the origin");
}

TEST_F(CamTest, IsZoomedTurnsFalseOnlyWhenTheUnZoomRotationEnds) {
    cam->SetCamera(MapCamera("Map0", {0, 6, -8}));
    EXPECT_FALSE(cam->isZoomed());
    cam->Zoom();
    EXPECT_TRUE(cam->isZoomed());
    Seconds(Cam::ANIM_SPEED + kFrame);
    cam->UnZoom();
    EXPECT_TRUE(cam->isZoomed());
    // Two frames before the end the flag is still set. The three frames after that end one frame
    // past the animation's length.
    Seconds(Cam::ANIM_SPEED - 2 * kFrame);
    EXPECT_TRUE(cam->isZoomed()) << "still rotating back";
    Seconds(3 * kFrame);
    EXPECT_FALSE(cam->isZoomed());
}

TEST_F(CamTest, ZoomDuringAnUnZoomFollowsTheLastCalls) {
    Camera* camera = MapCamera("Map0", {0, 6, -8});
    cam->SetCamera(camera);
    cam->Zoom();
    Seconds(Cam::ANIM_SPEED + kFrame);
    cam->UnZoom();
    Seconds(0.2f);
    cam->Zoom();
    EXPECT_TRUE(cam->isZoomed());
    Seconds(0.4f);
    EXPECT_FALSE(cam->isZoomed()) << "the un-zoom rotation ended after the last Zoom()";
    Seconds(0.2f);
    ExpectNear(camera->GetNode()->LocalPosition(), {0, 5.4f, -7.2f}, "the last movement decides the pose");
}

// The game controller, its map and the player's contestant, kept on an inactive node so that
// none of their own hooks run: the camera only reads where the player stands.
class CamWithPlayerTest : public CamTest {
protected:
    void SetUp() override {
        CamTest::SetUp();
        Node* holder = scene.CreateNode("Holder");
        // Switched off before the components are added, so that they never become active.
        holder->SetActive(false);
        auto* game = scene.CreateNode("Game", holder)->AddComponent<Orvanta::Game>();
        auto* map = scene.CreateNode("Map", holder)->AddComponent<Orvanta::Map0>();
        player = scene.CreateNode("Player", holder)->AddComponent<Orvanta::Player>();
        player->GetNode()->SetPosition({2, 0, 4});
        map->player = player;
        game->map = map;
        // Set once the game has its map and the map its player, the chain through which the camera
        // finds where the player stands.
        Orvanta::OvBehaviour::GAME = game;
    }

    Orvanta::Player* player = nullptr;
};

TEST_F(CamWithPlayerTest, ZoomTakesTheControllerAboveThePlayerAndUnZoomBackToTheOrigin) {
    cam->SetCamera(MapCamera("Map0", {0, 6, -8}));
    cam->Zoom();
    Seconds(Cam::ANIM_SPEED + kFrame);
    ExpectNear(cam->GetNode()->Position(), {2, 3, 4}, "3 units above the player");
    // The controller moves to (2, 3, 4) and the camera keeps its zoomed offset from it, so the
    // camera ends at (2, 8.4, -3.2).
    ExpectNear(cam->ovCamera->GetNode()->Position(), glm::vec3(2, 3, 4) + glm::vec3(0, 5.4f, -7.2f), "camera");
    EXPECT_FALSE(Log::Contains("[Cam]"));
    cam->UnZoom();
    Seconds(Cam::ANIM_SPEED + kFrame);
    ExpectNear(cam->GetNode()->Position(), {0, 0, 0}, "back at the origin");
    ExpectNear(cam->ovCamera->GetNode()->Position(), {0, 6, -8}, "camera at rest");
}

TEST_F(CamWithPlayerTest, FinishTurnsTheCameraTowardsThePlayer) {
    Camera* camera = MapCamera("Map0", {0, 6, -8}, {0, 0, 0});
    cam->SetCamera(camera);
    cam->Finish();
    Seconds(0.3f + kFrame);
    // The target is the player's (2, 0, 4) raised by 1. Seen from (0, 6, -8) that is the direction
    // (2, -5, 12) before normalising.
    const glm::vec3 toTarget = glm::normalize(glm::vec3(2, 1, 4) - camera->GetNode()->Position());
    ExpectNear(camera->GetNode()->Forward(), toTarget, "looks 1 unit above the player");
    // A forward direction alone leaves the roll open. The camera's right axis staying horizontal
    // rules it out.
    const glm::vec3 right = camera->GetNode()->Rotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(right.y, 0.0f, 1e-4f) << "no roll: world up";
}

TEST_F(CamTest, CameraAtTheOriginZoomsToTheOrigin) {
    Camera* camera = MapCamera("Map0", {0, 0, 0}, {0, 0, 0});
    cam->SetCamera(camera);
    // So short an offset counts as having no direction. Normalising it and scaling to length 9
    // would send the camera to (0, 0, 9) instead of the origin.
    camera->GetNode()->SetLocalPosition({0, 0, 0.000001f});
    cam->SetCamera(camera);
    cam->Zoom();
    Seconds(Cam::ANIM_SPEED + kFrame);
    ExpectNear(camera->GetNode()->LocalPosition(), {0, 0, 0}, "zero direction");
}

TEST_F(CamTest, WithoutCameraTheCallsAreHarmless) {
    cam->SetCamera(nullptr);
    EXPECT_TRUE(Log::Contains("[Cam]"));
    cam->Zoom();
    cam->Finish();
    cam->UnZoom();
    // False directly after UnZoom(), with no time run: without a camera there is no rotation to
    // wait for.
    EXPECT_FALSE(cam->isZoomed());
    Seconds(Cam::ANIM_SPEED + kFrame);
    EXPECT_FALSE(cam->ovCamera);
}

TEST_F(CamTest, VisitListsTheDataModelFields) {
    cam->SetCamera(MapCamera("Map0", {0, 6, -8}));
    cam->Zoom();
    nlohmann::json fields;
    // The callback writes an object reference as true when its id resolves to a living object, so
    // ovCamera can be compared without knowing the id.
    JsonWriteVisitor writer(fields, [](ObjectId id) { return nlohmann::json(Object::Resolve(id) != nullptr); });
    cam->Visit(writer);
    EXPECT_EQ(fields["ovCamera"], true);
    EXPECT_EQ(fields["_defaultPos"], nlohmann::json({0.0f, 6.0f, -8.0f}));
    ASSERT_TRUE(fields.contains("_defaultRot"));
    EXPECT_EQ(fields["isZoomed"], true);
}

}
