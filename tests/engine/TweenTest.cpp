/*
 * Checks tweens on nodes: their end values, delays, loops, sequences, killing and easing curves.
 * Each test starts tweens through the helper functions, lets the frame loop run for some seconds
 * in steps of 1/30 s and reads the node back. A single manager holds the running tweens, so a
 * count of 0 shows that finished or orphaned ones have been removed. Run times are chosen a little
 * past an end, or in the middle of a loop, so that rounding to whole frames does not decide the
 * result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/trigonometric.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        node = scene.CreateNode("N");
    }
    void Seconds(float s) { loop.Run(s, 1.0f / 30.0f); }
    Scene scene;
    FrameLoop loop{scene};
    Node* node = nullptr;
};

TEST_F(TweenTest, MoveReachesItsEndAndCallsBackOnce) {
    int done = 0;
    tweens::LocalMove(node, {3, 0, 0}, 1.0f)->SetEase(Ease::Linear).OnComplete([&] { ++done; });
    Seconds(0.5f);
    // Halfway through a move of 3 is 1.5. One frame moves it by 3 / 30 = 0.1, so the tolerance
    // allows for being a frame off.
    EXPECT_NEAR(node->LocalPosition().x, 1.5f, 0.11f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 3.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(TweenManager::Instance().Count(), 0u);
}

TEST_F(TweenTest, StartValueIsTakenAfterTheDelay) {
    tweens::LocalMoveAxis(node, 1, 10.0f, 0.5f)->SetDelay(0.5f).SetEase(Ease::Linear);
    Seconds(0.3f);
    // At 0.3 s the delay of 0.5 s is still running, so the node can be moved before the tween
    // begins.
    node->SetLocalPosition({0, 5, 0});
    // The total is 1.05 s, just past the delay and the move together.
    Seconds(0.25f + 0.5f);
    EXPECT_FLOAT_EQ(node->LocalPosition().y, 10.0f);
}

TEST_F(TweenTest, TweenOnDestroyedNodeEndsSilently) {
    int done = 0;
    tweens::Scale(node, 2.0f, 1.0f)->OnComplete([&] { ++done; });
    Seconds(0.2f);
    scene.Destroy(node);
    Seconds(1.0f);
    // The tween was cut short by the loss of its node, so it counts as neither finished nor
    // completed.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(TweenManager::Instance().Count(), 0u);
}

TEST_F(TweenTest, KillWithCompleteJumpsToEnd) {
    int done = 0;
    tweens::LocalMove(node, {0, 0, 4}, 2.0f)->OnComplete([&] { ++done; });
    Seconds(0.1f);
    // Kill returns how many tweens it ended. With true they jump to their end value and call back,
    // here 4 after only 0.1 s of 2 s.
    EXPECT_EQ(tweens::Kill(node, true), 1);
    EXPECT_FLOAT_EQ(node->LocalPosition().z, 4.0f);
    EXPECT_EQ(done, 1);
    tweens::LocalMove(node, {0, 0, 8}, 2.0f)->OnComplete([&] { ++done; });
    // Without completion the value stays where it was. No frame has run since the second move was
    // made, so z is still 4.
    tweens::Kill(node, false);
    Seconds(3.0f);
    EXPECT_FLOAT_EQ(node->LocalPosition().z, 4.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
    struct Case {
        LoopType type;
        float expected;  // x after two loops of a move to 1
    };
    // For two loops from 0 to 1, Restart plays the same move again and ends at 1, Yoyo comes back
    // to 0, and Incremental goes on from 1 to 2.
    for (Case c : {Case{LoopType::Restart, 1.0f}, Case{LoopType::Yoyo, 0.0f}, Case{LoopType::Incremental, 2.0f}}) {
        node->SetLocalPosition({0, 0, 0});
        tweens::LocalMoveAxis(node, 0, 1.0f, 0.5f)->SetEase(Ease::Linear).SetLoops(2, c.type);
        Seconds(1.2f);
        EXPECT_NEAR(node->LocalPosition().x, c.expected, 1e-4f) << static_cast<int>(c.type);
    }
}

// The yaw of a node's local rotation, in degrees from 0 to 360.
float Yaw(const Node* node) {
    const glm::vec3 forward = node->LocalRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // The angle is measured on the turned forward axis. atan2 gives -180 to 180 degrees, so a yaw
    // of 225 arrives as -135 and has 360 added.
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    return yaw < 0.0f ? yaw + 360.0f : yaw;
}

TEST_F(TweenTest, IncrementalLoopsAddToTheLastForEveryKindOfTween) {
    struct Case {
        const char* kind;
        std::function<TweenPtr()> start;  // one loop: a step of 1 (or 90 degrees) in 0.5 s
        std::function<float()> read;      // after two and a half loops: 2.5 (or 225 degrees)
        float expected;
    };
    float value = 0.0f;
    const Case cases[] = {
        {"float axis", [&] { return tweens::LocalMoveAxis(node, 0, 1.0f, 0.5f); },
         [&] { return node->LocalPosition().x; }, 2.5f},
        {"vector", [&] { return tweens::LocalMove(node, {0, 1, 0}, 0.5f); }, [&] { return node->LocalPosition().y; },
         2.5f},
        {"float value", [&] { return tweens::Float(0.0f, 1.0f, 0.5f, [&](float v) { value = v; }); },
         [&] { return value; }, 2.5f},
        {"jump", [&] { return tweens::Jump(node, {0, 0, 1}, 0.0f, 1, 0.5f, true); },
         [&] { return node->LocalPosition().z; }, 2.5f},
        {"rotation", [&] { return tweens::LocalRotate(node, {0, 90, 0}, 0.5f); }, [&] { return Yaw(node); }, 225.0f},
        {"rotation beyond 360", [&] { return tweens::LocalRotate(node, {0, 90, 0}, 0.5f, RotateMode::FastBeyond360); },
         [&] { return Yaw(node); }, 225.0f},
        {"sequence",
         [&] {
             TweenPtr step = tweens::LocalMoveAxis(node, 0, 1.0f, 0.5f);
             // The ease set in the loop below goes to the sequence, so the step inside needs its
             // own to move evenly.
             step->SetEase(Ease::Linear);
             SequencePtr seq = tweens::NewSequence();
             seq->Append(step);
             return seq;
         },
         [&] { return node->LocalPosition().x; }, 2.5f},
    };
    for (const Case& c : cases) {
        node->SetLocalPosition(glm::vec3(0.0f));
        node->SetLocalEulerAngles(glm::vec3(0.0f));
        c.start()->SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
        // 1.25 s are two and a half loops of 0.5 s, so the value has to include two finished steps
        // and half of the third.
        Seconds(1.25f);
        EXPECT_NEAR(c.read(), c.expected, 0.03f * c.expected) << c.kind;
        Seconds(0.5f);
        // Three steps are 1.2 times two and a half: 3 instead of 2.5, or 270 degrees instead of
        // 225.
        EXPECT_NEAR(c.read(), c.expected * 1.2f, 0.03f * c.expected) << c.kind << ": three loops done";
        EXPECT_EQ(TweenManager::Instance().Count(), 0u) << c.kind;
    }
}

TEST_F(TweenTest, AnEndlessTweenKilledWithCompletionEndsItsCycleAtRest) {
    struct Case {
        LoopType type;
        float killedAt;  // seconds of loops of 0.5 s from 1 to 2
        float rest;
    };
    // Yoyo rests at 1 whether killed on the way out (0.2 s), on the way back (0.6 s) or in a later
    // cycle (1.1 s), because a cycle is there and back. Restart rests at 2, the end of its loop.
    // Incremental at 0.7 s is in its second loop, from 2 to 3, and rests at 3.
    for (const Case& c : {Case{LoopType::Yoyo, 0.6f, 1.0f}, Case{LoopType::Yoyo, 0.2f, 1.0f},
                          Case{LoopType::Yoyo, 1.1f, 1.0f}, Case{LoopType::Restart, 0.7f, 2.0f},
                          Case{LoopType::Incremental, 0.7f, 3.0f}}) {
        node->SetLocalScale(glm::vec3(1.0f));
        int done = 0;
        // A loop count of -1 repeats without end, so only Kill can bring about the completion
        // call.
        tweens::Scale(node, 2.0f, 0.5f)->SetLoops(-1, c.type).OnComplete([&] { ++done; });
        Seconds(c.killedAt);
        EXPECT_EQ(tweens::Kill(node, true), 1);
        EXPECT_FLOAT_EQ(node->LocalScale().x, c.rest) << static_cast<int>(c.type) << " at " << c.killedAt;
        EXPECT_EQ(done, 1) << static_cast<int>(c.type);
        Seconds(0.5f);
        EXPECT_FLOAT_EQ(node->LocalScale().x, c.rest) << "it stays there";
    }
}

TEST_F(TweenTest, SequencePlaysInOrderWithJoinsIntervalsAndCallbacks) {
    Node* other = scene.CreateNode("O");
    std::vector<std::string> order;
    auto seq = tweens::NewSequence();
    // The timeline: both x moves run from 0 to 0.5 s, as Join starts with the step before it. The
    // interval lasts until 1.0 s, the callback comes then, and the y move runs until 1.5 s.
    seq->Append(tweens::LocalMoveAxis(node, 0, 1.0f, 0.5f));
    seq->Join(tweens::LocalMoveAxis(other, 0, 2.0f, 0.5f));
    seq->AppendInterval(0.5f);
    seq->AppendCallback([&] { order.push_back("callback"); });
    seq->Append(tweens::LocalMoveAxis(node, 1, 1.0f, 0.5f));
    seq->OnComplete([&] { order.push_back("done"); });
    EXPECT_FLOAT_EQ(seq->Duration(), 1.5f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(other->LocalPosition().x, 2.0f);
    EXPECT_TRUE(order.empty());
    // Now at 1.1 s, just past the callback and early in the y move.
    Seconds(0.5f);
    EXPECT_EQ(order, std::vector<std::string>{"callback"});
    EXPECT_LT(node->LocalPosition().y, 1.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(node->LocalPosition().y, 1.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "done"}));
}

TEST_F(TweenTest, RotationTakesTheShortWayOrTheFullTurn) {
    node->SetLocalEulerAngles({0, 350, 0});
    tweens::LocalRotate(node, {0, 10, 0}, 1.0f)->SetEase(Ease::Linear);
    Seconds(0.5f);
    const float y = node->LocalEulerAngles().y;
    // An angle close to 0 may be read back as slightly above 0 or slightly below 360, so both are
    // accepted.
    EXPECT_TRUE(std::abs(y) < 1.0f || std::abs(y - 360.0f) < 1.0f) << y;  // through 0, not 180
}

TEST(EaseTest, CurvesStartAtZeroAndEndAtOne) {
    // Walks the curves by their enum values, so it covers those declared from Linear to
    // InOutElastic and relies on the values having no gaps.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutElastic); ++e) {
        EXPECT_NEAR(ApplyEase(static_cast<Ease>(e), 0.0f), 0.0f, 1e-4f) << e;
        EXPECT_NEAR(ApplyEase(static_cast<Ease>(e), 1.0f), 1.0f, 1e-4f) << e;
    }
    // This curve overshoots: at 0.7 it is already beyond 1 and comes back to it by the end, so a
    // tween using it passes its target for a while.
    EXPECT_GT(ApplyEase(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_NEAR(ApplyEase(Ease::InOutQuad, 0.5f), 0.5f, 1e-5f);
}

}
