/*
 * Drives animators through a small controller and checks what they do to a three-node character. A
 * test builds a rig, sets triggers or calls Play, moves time on, and then reads Body's height, the
 * current state and the events counted by a receiver on the animator's node. The clips place Body
 * at different heights, so the height tells which clip is showing and how far a fade has got. The
 * last tests step the animation system or the frame loop instead of one animator.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "AnimTestContent.h"

using namespace engine;

namespace {

class Receiver : public Component {
    ENGINE_COMPONENT(Receiver)
public:
    std::map<std::string, int> received;
    // Runs from inside the animator's step, so it may restart or destroy the very animator that is
    // calling it.
    std::function<void(const std::string&)> onEvent;

    bool OnAnimationEvent(const std::string& name) override {
        // Counted before the handler runs, so a handler that reads the count finds the current
        // event already in it.
        ++received[name];
        if (onEvent) onEvent(name);
        return true;
    }
};

// Plain pointers into the fixture's scene. They dangle once the root is destroyed, so read nothing
// through them after that.
struct Rig {
    Node* root;
    Node* body;
    Node* arm;
    Animator* animator;
    Receiver* receiver;
};

// Body rises from 0 to 1 over the looping idle; the press holds Body at 5 and raises ArmL,
// with "ActionPushed" at 0.25 s; the other press holds Body at 7.
constexpr const char* kIdle = R"({"length": 1, "loop": true, "tracks": [
    {"path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 1, 0]]}]})";
// Without "loop" the state ends at 0.5 s and the animator falls back to its default. Track paths
// start below the animator's node, hence "Body/ArmL". The arm reaches 90 degrees at the end, so 45
// at 0.25 s.
constexpr const char* kPress = R"({"length": 0.5, "tracks": [
    {"path": "Body", "property": "position", "keys": [[0, 0, 5, 0], [0.5, 0, 5, 0]]},
    {"path": "Body/ArmL", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 90, 0, 0]]}],
    "events": [{"time": 0.25, "name": "ActionPushed"}]})";
// The event comes at 0.125 s, so a step of 0.2 s fires it but not the press's at 0.25 s. The
// single key holds for the whole clip.
constexpr const char* kPressAlt = R"({"length": 0.5, "tracks": [
    {"path": "Body", "property": "position", "keys": [[0, 0, 7, 0]]}],
    "events": [{"time": 0.125, "name": "ActionPushed"}]})";
constexpr const char* kTick = R"({"length": 0.25, "loop": true, "events": [{"time": 0.125, "name": "Tick"}]})";
// The transitions cover a "from" of any state, of one named state, and none at all. Focused can be
// entered only from Idle, which the test of waiting triggers relies on.
constexpr const char* kPlayer = R"({
    "defaultState": "Idle",
    "parameters": ["PushButton1", "Focused", "Tick"],
    "states": [{"name": "Idle", "clip": "Clips/Idle"},
               {"name": "PushButton1", "clip": "Clips/Press"},
               {"name": "Focused", "clip": "Clips/Press"},
               {"name": "Ticking", "clip": "Clips/Tick"}],
    "transitions": [{"trigger": "PushButton1", "from": "any", "to": "PushButton1"},
                    {"trigger": "Focused", "from": "Idle", "to": "Focused"},
                    {"trigger": "Tick", "to": "Ticking"}]})";
// PushButton1 plays the idle clip here, so Body at 7 under this controller can come only from an
// override.
constexpr const char* kShop = R"({
    "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "Clips/Idle"}, {"name": "PushButton1", "clip": "Clips/Idle"}],
    "transitions": [{"trigger": "PushButton1", "to": "PushButton1"}]})";

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        Log::Clear();
        content.Write("Clips/Idle", kIdle);
        content.Write("Clips/Press", kPress);
        content.Write("Clips/PressAlt", kPressAlt);
        content.Write("Clips/Tick", kTick);
        content.Write("Controllers/Player", kPlayer);
        content.Write("Controllers/Shop", kShop);
    }

    // Body and ArmL must keep these names, because the clips' tracks find their nodes by path; the
    // argument only names the root. The animator is already in Idle on return.
    Rig MakeRig(const std::string& name = "Character") {
        Node* root = scene.CreateNode(name);
        Node* body = scene.CreateNode("Body", root);
        Node* arm = scene.CreateNode("ArmL", body);
        auto* receiver = root->AddComponent<Receiver>();
        auto* animator = root->AddComponent<Animator>();
        animator->SetController({"Controllers/Player"});
        return {root, body, arm, animator, receiver};
    }

    // Advances until the animator is back in its default state (or gives up after 5 s).
    static void PlayOut(Animator* animator, float step) {
        // Advances before it looks: a trigger just set is taken only in the next step, and until
        // then the animator still reports Idle.
        for (float t = 0.0f; t < 5.0f; t += step) {
            animator->Advance(step);
            if (animator->IsInState("Idle")) return;
        }
    }

    // Declared before the scene, so it is destroyed after it: the animators are gone before the
    // clip caches are emptied and the old root returns.
    AnimTestContent content;
    Scene scene;
};

TEST_F(AnimatorTest, StartsInTheDefaultState) {
    Rig rig = MakeRig();
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
    EXPECT_FALSE(rig.animator->IsInState("PushButton1"));
    rig.animator->Advance(0.5f);
    EXPECT_NEAR(rig.body->LocalPosition().y, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, TriggerStartsItsStateAndTheClipEndReturnsToTheDefault) {
    Rig rig = MakeRig();
    rig.animator->SetTrigger(Animator::StringToHash("PushButton1"));
    EXPECT_TRUE(rig.animator->IsInState("Idle")) << "triggers are taken on the next advance";
    rig.animator->Advance(0.1f);
    EXPECT_TRUE(rig.animator->IsInState("PushButton1"));
    rig.animator->Advance(0.3f);
    EXPECT_TRUE(rig.animator->IsInState("PushButton1"));
    // 0.1 + 0.3 + 0.1 s uses up the clip's 0.5 s, so Idle begins at time 0.
    rig.animator->Advance(0.1f);
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
    EXPECT_FLOAT_EQ(rig.animator->StateTime(), 0.0f);
}

TEST_F(AnimatorTest, EventFiresOncePerPlayWhateverTheFrameLength) {
    // 0.4 s jumps over the event at 0.25 s; 0.6 s jumps over it and past the clip's end.
    for (float step : {1.0f / 60.0f, 1.0f / 30.0f, 0.4f, 0.6f}) {
        Rig rig = MakeRig();
        rig.animator->SetTrigger("PushButton1");
        PlayOut(rig.animator, step);
        EXPECT_EQ(rig.receiver->received["ActionPushed"], 1) << "step " << step;
        rig.animator->SetTrigger("PushButton1");
        PlayOut(rig.animator, step);
        EXPECT_EQ(rig.receiver->received["ActionPushed"], 2) << "second play, step " << step;
        scene.DestroyImmediate(rig.root);
    }
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventOncePerCycle) {
    Rig rig = MakeRig();
    rig.animator->SetTrigger("Tick");
    for (int i = 0; i < 40; ++i) rig.animator->Advance(1.0f / 40.0f);  // 1 s: four cycles of 0.25 s
    EXPECT_EQ(rig.receiver->received["Tick"], 4);
    // From 1 s to 1.625 s the step meets the events at 1.125, 1.375 and 1.625 s, three more after
    // the first four.
    rig.animator->Advance(0.625f);  // one frame over cycles 5, 6 and into 7 past its event
    EXPECT_EQ(rig.receiver->received["Tick"], 7);
}

TEST_F(AnimatorTest, EventsReachEveryComponentOnTheAnimatorsNodeOnly) {
    Rig rig = MakeRig();
    auto* second = rig.root->AddComponent<Receiver>();
    auto* onChild = rig.body->AddComponent<Receiver>();
    rig.animator->SetTrigger("PushButton1");
    PlayOut(rig.animator, 0.1f);
    EXPECT_EQ(rig.receiver->received["ActionPushed"], 1);
    EXPECT_EQ(second->received["ActionPushed"], 1);
    EXPECT_TRUE(onChild->received.empty());
}

TEST_F(AnimatorTest, HandlerThatRestartsThePlayGetsOneEventPerPlay) {
    Rig rig = MakeRig();
    // Restarts on the first event only. Without the count check each play would start another, and
    // the animator would not settle in Idle.
    rig.receiver->onEvent = [&](const std::string&) {
        if (rig.receiver->received["ActionPushed"] == 1) rig.animator->Play("PushButton1");
    };
    rig.animator->SetTrigger("PushButton1");
    PlayOut(rig.animator, 0.6f);
    PlayOut(rig.animator, 0.6f);
    EXPECT_EQ(rig.receiver->received["ActionPushed"], 2);
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, HandlerThatDestroysTheCharacterEndsTheStepSafely) {
    Rig rig = MakeRig();
    Ref<Node> root(rig.root);
    Rig other = MakeRig("Other");
    rig.receiver->onEvent = [&](const std::string&) { scene.DestroyImmediate(root.Get()); };
    rig.animator->SetTrigger("PushButton1");
    other.animator->SetTrigger("PushButton1");
    // 0.3 s passes the event at 0.25 s on both rigs, so the first character is destroyed in the
    // middle of the system's step.
    AnimationSystem::Step(scene, 0.3f);
    EXPECT_FALSE(root);
    EXPECT_EQ(other.receiver->received["ActionPushed"], 1) << "the other animators still run";
}

TEST_F(AnimatorTest, TriggerForAnotherStateWaitsUntilTakenOrReset) {
    const int focused = Animator::StringToHash("Focused");
    Rig rig = MakeRig();
    rig.animator->SetTrigger("PushButton1");
    rig.animator->Advance(0.1f);
    rig.animator->SetTrigger(focused);  // only leads out of Idle
    rig.animator->Advance(0.1f);
    EXPECT_TRUE(rig.animator->IsInState("PushButton1"));
    // The press has run for 0.2 s and needs about three more steps. The animator must come to Idle
    // first and take the waiting trigger in the step after.
    PlayOut(rig.animator, 0.1f);
    rig.animator->Advance(0.1f);
    EXPECT_TRUE(rig.animator->IsInState("Focused")) << "kept until Idle could take it";

    Rig reset = MakeRig("Reset");
    reset.animator->SetTrigger("PushButton1");
    reset.animator->Advance(0.1f);
    reset.animator->SetTrigger(focused);
    reset.animator->ResetTrigger(focused);
    PlayOut(reset.animator, 0.1f);
    reset.animator->Advance(0.1f);
    EXPECT_TRUE(reset.animator->IsInState("Idle"));

    reset.animator->SetTrigger("NoSuchTrigger");
    reset.animator->Advance(0.1f);
    EXPECT_TRUE(reset.animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, TriggerCrossFadesFromThePreviousPose) {
    Rig rig = MakeRig();
    rig.animator->Advance(0.5f);  // Body at 0.5
    rig.animator->SetTrigger("PushButton1");
    // The press holds Body at 5 throughout, so the height depends on the fade alone: halfway from
    // 0.5 to 5 is 2.75.
    rig.animator->Advance(Animator::kCrossFade / 2);
    EXPECT_NEAR(rig.body->LocalPosition().y, 0.5f + (5.0f - 0.5f) * 0.5f, 1e-3f) << "halfway through the fade";
    rig.animator->Advance(Animator::kCrossFade / 2);
    EXPECT_NEAR(rig.body->LocalPosition().y, 5.0f, 1e-4f) << "fade over";
}

TEST_F(AnimatorTest, PlayJumpsToTheStateAtOnce) {
    Rig rig = MakeRig();
    rig.animator->Advance(0.5f);
    rig.animator->Play("PushButton1");
    EXPECT_TRUE(rig.animator->IsInState("PushButton1"));
    // No step has run since Play, so Play itself must pose the nodes, without a fade.
    EXPECT_NEAR(rig.body->LocalPosition().y, 5.0f, 1e-4f);
    rig.animator->Advance(0.25f);
    const glm::quat expected(glm::radians(glm::vec3(45, 0, 0)));
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(rig.arm->LocalRotation(), expected)), 1.0f, 1e-4f);

    Log::Clear();
    rig.animator->Play("NoSuchState");
    EXPECT_TRUE(rig.animator->IsInState("PushButton1"));
    EXPECT_TRUE(Log::Contains("NoSuchState"));
}

TEST_F(AnimatorTest, OverrideChangesOnlyThisAnimatorsSlot) {
    Rig first = MakeRig("First");
    Rig second = MakeRig("Second");
    first.animator->OverrideClip("PushButton1", "Clips/PressAlt");
    EXPECT_EQ(first.animator->ClipForSlot("PushButton1")->name, "PressAlt");
    EXPECT_EQ(second.animator->ClipForSlot("PushButton1")->name, "Press");
    for (Rig* rig : {&first, &second}) {
        rig->animator->SetTrigger("PushButton1");
        // The step must be no shorter than the cross-fade, or Body would not have reached 7 and 5
        // yet. It must also lie between the two event times, 0.125 and 0.25 s.
        rig->animator->Advance(0.2f);
    }
    EXPECT_NEAR(first.body->LocalPosition().y, 7.0f, 1e-4f);
    EXPECT_NEAR(second.body->LocalPosition().y, 5.0f, 1e-4f);
    EXPECT_EQ(first.receiver->received["ActionPushed"], 1) << "the override's own event time (0.125 s)";
    EXPECT_EQ(second.receiver->received["ActionPushed"], 0);

    first.animator->OverrideClip("PushButton1", "");
    EXPECT_EQ(first.animator->ClipForSlot("PushButton1")->name, "Press");
}

TEST_F(AnimatorTest, OverridingThePlayingSlotSwitchesClipAtOnce) {
    Rig rig = MakeRig();
    rig.animator->Advance(0.5f);
    rig.animator->OverrideClip("Idle", "Clips/PressAlt");
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
    rig.animator->Advance(0.2f);
    EXPECT_NEAR(rig.body->LocalPosition().y, 7.0f, 1e-4f);
    rig.animator->ClearOverrides();
    rig.animator->Advance(0.2f);
    // Had the clip time been carried over, Body would stand at 0.4 or higher.
    EXPECT_NEAR(rig.body->LocalPosition().y, 0.2f, 1e-4f) << "back on the idle, from its start";
}

TEST_F(AnimatorTest, OverridesSurviveANewController) {
    Rig rig = MakeRig();
    rig.animator->OverrideClip("PushButton1", "Clips/PressAlt");
    // The override belongs to the slot's name and not to the controller, so it applies to the new
    // controller's state of the same name.
    rig.animator->SetController({"Controllers/Shop"});
    EXPECT_EQ(rig.animator->Controller()->path, "Controllers/Shop");
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
    EXPECT_EQ(rig.animator->ClipForSlot("PushButton1")->name, "PressAlt");
    rig.animator->SetTrigger("PushButton1");
    rig.animator->Advance(0.2f);
    EXPECT_NEAR(rig.body->LocalPosition().y, 7.0f, 1e-4f);
}

TEST_F(AnimatorTest, MissingControllerLeavesAnAnimatorThatDoesNothing) {
    Rig rig = MakeRig();
    // Set after the rig's first controller was loaded, so a later pose write would show; the final
    // check is exact for that reason.
    rig.body->SetLocalPosition({0, 3, 0});
    rig.animator->SetController({"Controllers/Nowhere"});
    EXPECT_TRUE(Log::Contains("Controllers/Nowhere"));
    rig.animator->SetTrigger("PushButton1");
    rig.animator->Advance(0.2f);
    rig.animator->Play("Idle");
    EXPECT_EQ(rig.animator->CurrentState(), "");
    EXPECT_EQ(rig.body->LocalPosition().y, 3.0f);
}

TEST_F(AnimatorTest, SystemAdvancesActiveEnabledAnimatorsAndDisabledOnesHoldTheirPose) {
    Rig running = MakeRig("Running");
    Rig disabled = MakeRig("Disabled");
    Rig inactive = MakeRig("Inactive");
    AnimationSystem::Step(scene, 0.25f);
    disabled.animator->SetEnabled(false);
    inactive.root->SetActive(false);
    // With the first 0.25 s, five steps of 0.1 s make 0.75 s, short of the idle's wrap at 1 s.
    for (int i = 0; i < 5; ++i) AnimationSystem::Step(scene, 0.1f);
    EXPECT_NEAR(running.body->LocalPosition().y, 0.75f, 1e-4f);
    EXPECT_NEAR(disabled.body->LocalPosition().y, 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(disabled.animator->StateTime(), 0.25f);
    EXPECT_NEAR(inactive.body->LocalPosition().y, 0.25f, 1e-4f);

    disabled.animator->SetEnabled(true);
    AnimationSystem::Step(scene, 0.1f);
    EXPECT_NEAR(disabled.body->LocalPosition().y, 0.35f, 1e-4f) << "resumes where it stopped";
}

TEST_F(AnimatorTest, FrameLoopDrivesAnimatorsWithScaledTime) {
    FrameLoop loop(scene);
    AnimationSystem::Install(loop);
    Rig rig = MakeRig();
    Time::SetTimeScale(0.5f);
    // 15 frames of 1/30 s are 0.5 s, which the scale halves to 0.25 s.
    for (int i = 0; i < 15; ++i) loop.Frame(1.0f / 30.0f);
    EXPECT_NEAR(rig.animator->StateTime(), 0.25f, 1e-4f);
    Time::SetTimeScale(0.0f);
    loop.Frame(1.0f / 30.0f);
    EXPECT_NEAR(rig.animator->StateTime(), 0.25f, 1e-4f);
    Time::SetTimeScale(1.0f);
}

}
