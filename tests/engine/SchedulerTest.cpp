/*
 * Checks delayed calls and named timers that belong to a host component. The fixture puts one host
 * in a scene, and the tests schedule a callback, run a number of fixed frames and count the calls.
 * A plain Invoke is lost when its host is switched off, whereas a named timer pauses and goes on
 * later. Delays follow scaled game time, so the time scale decides how many frames they take.
 */
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

class Host : public Component {
    ENGINE_COMPONENT(Host)
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        node = scene.CreateNode("Host");
        host = node->AddComponent<Host>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop.Frame(kStep);
    }
    // 30 frames make one second at time scale 1.
    static constexpr float kStep = 1.0f / 30.0f;
    Scene scene;
    FrameLoop loop{scene};
    Node* node = nullptr;
    Host* host = nullptr;
};

TEST_F(SchedulerTest, DelayZeroRunsOnTheNextFrameNeverInline) {
    int calls = 0;
    Scheduler::Instance().Invoke(host, 0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, DelayCountsScaledGameTime) {
    struct Case {
        float scale;
        int framesBefore;  // frames that must pass without the call
    };
    // One second takes 30 frames at scale 1. At 0.5 each frame adds only 1/60 s, so it takes 60.
    // The call must come on exactly the last of them.
    for (Case c : {Case{1.0f, 29}, Case{0.5f, 59}}) {
        ResetEngineState();
        Time::SetTimeScale(c.scale);
        int calls = 0;
        Scheduler::Instance().Invoke(host, 1.0f, [&] { ++calls; });
        Frames(c.framesBefore);
        EXPECT_EQ(calls, 0) << "scale " << c.scale;
        Frames(1);
        EXPECT_EQ(calls, 1) << "scale " << c.scale;
    }
}

TEST_F(SchedulerTest, TimeScaleZeroHoldsEveryDelay) {
    int calls = 0;
    Time::SetTimeScale(0.0f);
    Scheduler::Instance().Invoke(host, 0.5f, [&] { ++calls; });
    Frames(300);
    EXPECT_EQ(calls, 0);
    Time::SetTimeScale(1.0f);
    // 15 frames are the full 0.5 s, so the 300 frames at scale 0 counted for nothing.
    Frames(15);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, CallbackDiesWithDestroyedOrDeactivatedHost) {
    int calls = 0;
    Scheduler::Instance().Invoke(host, 0.2f, [&] { ++calls; });
    // Switching the host off is enough to drop the call; switching it on again at once does not
    // bring it back.
    node->SetActive(false);
    node->SetActive(true);
    Frames(30);
    EXPECT_EQ(calls, 0);
    Scheduler::Instance().Invoke(host, 0.2f, [&] { ++calls; });
    scene.Destroy(node);
    Frames(30);
    EXPECT_EQ(calls, 0);
}

TEST_F(SchedulerTest, NamedTimersHoldWhileInactiveAndCancelByName) {
    int once = 0, repeats = 0;
    Scheduler::Instance().StartTimer(host, "once", 0.5f, [&] { ++once; });
    Scheduler::Instance().StartRepeating(host, "tick", 0.1f, 0.2f, [&] { ++repeats; });
    node->SetActive(false);
    Frames(60);
    EXPECT_EQ(once, 0);
    node->SetActive(true);
    // The 60 inactive frames did not count, so these 15 cover the first 0.5 s of both timers.
    Frames(15);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeats, 3);  // at 0.1, 0.3 and 0.5 s
    Scheduler::Instance().CancelTimer(host, "tick");
    EXPECT_FALSE(Scheduler::Instance().IsTimerRunning(host, "tick"));
    Frames(30);
    EXPECT_EQ(repeats, 3);
}

TEST_F(SchedulerTest, CallbacksScheduledFromCallbacksWaitForALaterFrame) {
    int outer = 0, inner = 0;
    Scheduler::Instance().Invoke(host, 0.0f, [&] {
        ++outer;
        // Scheduled while callbacks are being run, with no delay; it must still wait for the next
        // frame, or a callback that reschedules itself could keep one frame going forever.
        Scheduler::Instance().Invoke(host, 0.0f, [&] { ++inner; });
    });
    Frames(1);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    Frames(1);
    EXPECT_EQ(inner, 1);
}

}

ENGINE_REGISTER_COMPONENT(Host)
