/*
 * Drives a physics world over a small scene and checks where bodies end up and how fast they move.
 * Tests feed frame time through Step, which returns how many fixed steps it ran, or call FixedStep
 * directly when the number of steps must be exact; the last one goes through a frame loop instead.
 * The fixture resets the engine state before each test and supplies the scene and world. Bodies
 * are read back through their nodes, so the checks see what a renderer would see.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

class PhysicsWorldTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngineState(); }

    // A dynamic body starts with gravity on and a kinematic one with it off; tests that need
    // another mix overwrite the flags afterwards.
    Rigidbody* Body(const std::string& name, const glm::vec3& position, bool dynamic, Node* parent = nullptr) {
        Node* node = scene.CreateNode(name, parent);
        node->SetPosition(position);
        auto* body = node->AddComponent<Rigidbody>();
        body->isKinematic = !dynamic;
        body->useGravity = dynamic;
        return body;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step(scene, 1.0f / 30.0f);
    }

    Scene scene;
    PhysicsWorld world;
};

TEST_F(PhysicsWorldTest, FixedStepsFollowTheAccumulatedTime) {
    Body("Ball", {0, 10, 0}, true);
    EXPECT_EQ(world.Step(scene, 1.0f / 30.0f), 2);
    // 0.01 s is less than a step of 1/60 s (about 0.0167), so nothing runs. The next 0.01 s brings
    // the total to 0.02 s: one step, with about 0.0033 s left over.
    EXPECT_EQ(world.Step(scene, 0.01f), 0);
    EXPECT_EQ(world.Step(scene, 0.01f), 1) << "the remainder carries over";
    EXPECT_EQ(world.Step(scene, 0.0f), 0);
    EXPECT_EQ(world.Step(scene, 10.0f), PhysicsWorld::kMaxStepsPerFrame) << "a stall is not caught up";
    // At most a remainder may survive the stall; a kept backlog would run many steps here.
    EXPECT_LE(world.Step(scene, 0.0f), 1);
}

TEST_F(PhysicsWorldTest, DynamicBodyFallsUnderGravity) {
    Rigidbody* ball = Body("Ball", {0, 100, 0}, true);
    // 30 frames of 1/30 s are one second, or 60 fixed steps. Updating speed before position gives
    // a fall of 9.81 * 1830 / 3600, about 4.99, which the tolerance of 0.15 allows.
    Frames(30);
    // Semi-implicit Euler at 1/60 s: within a few percent of g t^2 / 2 = 4.905.
    EXPECT_NEAR(100.0f - ball->GetNode()->Position().y, 4.905f, 0.15f);
    EXPECT_NEAR(ball->velocity.y, -9.81f, 0.01f);
    EXPECT_FALSE(ball->IsResting());
}

TEST_F(PhysicsWorldTest, LaunchedBodyLandsBouncesSlidesAndRests) {
    Rigidbody* ball = Body("Ball", {0, 1, 0}, true);
    // Without drag, 12 up from height 1 peaks near 1 + 144 / 19.62, about 8.3, so the check for
    // more than 7 leaves some room.
    ball->velocity = {4, 12, -3};
    ball->angularVelocity = {0, 200, 0};
    float highest = 0.0f;
    bool cameBack = false;
    for (int frame = 0; frame < 300 && !ball->IsResting(); ++frame) {
        world.Step(scene, 1.0f / 30.0f);
        const float y = ball->GetNode()->Position().y;
        highest = std::max(highest, y);
        EXPECT_GE(y, 0.0f) << "never below the floor";
        // The exact comparison relies on the floor contact setting y to 0, not just near it.
        if (highest > 5.0f && y == 0.0f) cameBack = true;
    }
    EXPECT_GT(highest, 7.0f);
    EXPECT_TRUE(cameBack);
    EXPECT_TRUE(ball->IsResting());
    EXPECT_EQ(ball->velocity, glm::vec3(0.0f));
    EXPECT_EQ(ball->angularVelocity, glm::vec3(0.0f));
    const glm::vec3 restingAt = ball->GetNode()->Position();
    EXPECT_EQ(restingAt.y, 0.0f);
    Frames(30);
    EXPECT_EQ(ball->GetNode()->Position(), restingAt) << "stays put once resting";

    ball->velocity = {0, 5, 0};
    world.Step(scene, 1.0f / 30.0f);
    EXPECT_FALSE(ball->IsResting()) << "a new velocity wakes it";
    EXPECT_GT(ball->GetNode()->Position().y, 0.0f);
}

TEST_F(PhysicsWorldTest, BounceKeepsTheBodysShareOfItsSpeed) {
    Rigidbody* ball = Body("Ball", {0, 0.05f, 0}, true);
    ball->useGravity = false;
    ball->bounciness = 0.5f;
    // One step moves the ball 10 / 60, about 0.17, which is more than its height of 0.05, so it
    // meets the floor within this single step. With gravity off, the speed after it is 10 * 0.5 =
    // 5.
    ball->velocity = {0, -10, 0};
    world.FixedStep(scene);
    EXPECT_EQ(ball->GetNode()->Position().y, 0.0f);
    EXPECT_NEAR(ball->velocity.y, 5.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, KinematicAndInactiveBodiesStayPut) {
    Rigidbody* still = Body("Kinematic", {1, 2, 3}, false);
    still->velocity = {5, 5, 5};
    // Gravity is switched on to show that the kinematic flag wins: neither the position nor the
    // velocity may change.
    still->useGravity = true;
    Rigidbody* hidden = Body("Hidden", {0, 4, 0}, true);
    hidden->GetNode()->SetActive(false);
    Frames(30);
    EXPECT_EQ(still->GetNode()->Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(still->velocity, glm::vec3(5, 5, 5));
    EXPECT_EQ(hidden->GetNode()->Position(), glm::vec3(0, 4, 0));
}

TEST_F(PhysicsWorldTest, AngularVelocityTurnsTheNodeInDegreesPerSecond) {
    Rigidbody* spinner = Body("Spinner", {0, 50, 0}, true);
    spinner->useGravity = false;
    spinner->angularVelocity = {0, 90, 0};
    for (int i = 0; i < 60; ++i) world.FixedStep(scene);
    const glm::quat expected(glm::radians(glm::vec3(0, 90, 0)));
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(spinner->GetNode()->Rotation(), expected)), 1.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, BodiesBelowMovingBodiesMoveOnlyByTheirOwnVelocity) {
    Rigidbody* torso = Body("Torso", {0, 20, 0}, true);
    Rigidbody* arm = Body("Arm", {1, 20, 0}, true, torso->GetNode());
    torso->useGravity = arm->useGravity = false;
    torso->velocity = {0, 6, 0};
    arm->velocity = {-6, 0, 0};
    for (int i = 0; i < 60; ++i) world.FixedStep(scene);
    // After one second the torso has risen by 6. The arm, its child, must still be at y = 20 and
    // have moved from x = 1 to -5: positions here are in world space and the parent's motion is
    // not passed on.
    EXPECT_NEAR(torso->GetNode()->Position().y, 26.0f, 1e-3f);
    const glm::vec3 armAt = arm->GetNode()->Position();
    EXPECT_NEAR(armAt.x, -5.0f, 1e-3f);
    EXPECT_NEAR(armAt.y, 20.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, FrameLoopStepsWithScaledTime) {
    FrameLoop loop(scene);
    // The loop does the stepping here; the fixture's own world is not used.
    PhysicsWorld::Install(loop);
    Rigidbody* ball = Body("Ball", {0, 100, 0}, true);
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 30; ++i) loop.Frame(1.0f / 30.0f);
    EXPECT_EQ(ball->GetNode()->Position().y, 100.0f) << "time scale 0 holds physics";
    Time::SetTimeScale(1.0f);
    for (int i = 0; i < 30; ++i) loop.Frame(1.0f / 30.0f);
    EXPECT_LT(ball->GetNode()->Position().y, 96.0f);
}

}
