/*
 * Checks how AnimatorManager finds an animator, swaps its clips and controller, and filters
 * triggers by the current state. SetUp writes small clips and controllers to the content folder,
 * and Model builds a root with a Rig child that carries the animator and a Body below it. Each
 * clip holds Body at its own height, so reading Body's y tells which clip is playing. Tests move
 * time by advancing one animator by hand, and a trigger needs such a step before its effect is
 * checked.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../engine/AnimTestContent.h"
#include "engine/anim/Animator.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/serial/JsonWriteVisitor.h"
#include "match/AnimatorManager.h"

using namespace engine;
using Orvanta::AnimatorManager;

namespace {

// Idle keeps Body at 0; the press holds it at 5 for 0.5 s, the other press at 7; Focused at 9.
constexpr const char* kPlayer = R"({
    "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "Clips/Idle"},
               {"name": "PushButton1", "clip": "Clips/Press"},
               {"name": "Focused", "clip": "Clips/Focus"}],
    "transitions": [{"trigger": "PushButton1", "to": "PushButton1"},
                    {"trigger": "Focused", "to": "Focused"}]})";
// Both states play the Idle clip, which keeps Body at 0, so any other height under this controller
// comes from a replaced clip.
constexpr const char* kShop = R"({
    "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "Clips/Idle"}, {"name": "PushButton1", "clip": "Clips/Idle"}],
    "transitions": [{"trigger": "PushButton1", "to": "PushButton1"}]})";

// Builds a clip with a single key at time 0, so the value stays the same for the whole length.
// HoldBodyAt(5, 0.5f) gives the key [0, 0, 5.000000, 0], that is time, x, y, z. There is no loop
// entry, unlike in the Idle clip.
std::string HoldBodyAt(float y, float length) {
    return R"({"length": )" + std::to_string(length) + R"(, "tracks": [{"path": "Body", "property": "position", "keys": [[0, 0, )" +
           std::to_string(y) + ", 0]]}]}";
}

class AnimatorManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        Log::Clear();
        content.Write("Clips/Idle", R"({"length": 1, "loop": true, "tracks": [
            {"path": "Body", "property": "position", "keys": [[0, 0, 0, 0]]}]})");
        content.Write("Clips/Press", HoldBodyAt(5, 0.5f));
        // Neither controller names this clip, so a Body at 7 proves that ChangeClip put it there.
        content.Write("Clips/PressAlt", HoldBodyAt(7, 0.5f));
        content.Write("Clips/Focus", HoldBodyAt(9, 0.5f));
        content.Write("Controllers/Player", kPlayer);
        content.Write("Controllers/Shop", kShop);
    }

    // A model whose animator sits on a child node, as character models have it.
    AnimatorManager* Model(const std::string& name, Node* parent = nullptr) {
        Node* root = scene.CreateNode(name, parent);
        Node* rig = scene.CreateNode("Rig", root);
        scene.CreateNode("Body", rig);
        // The controller is set before the manager is added, because the manager takes over the
        // path it finds on the animator.
        rig->AddComponent<Animator>()->SetController({"Controllers/Player"});
        return root->AddComponent<AnimatorManager>();
    }
    // Looks for Body under the animator's node, so it needs the Rig layout that Model builds and a
    // manager that has found its animator.
    static float BodyY(AnimatorManager* manager) {
        return manager->animator->GetNode()->FindChild("Body")->LocalPosition().y;
    }
    // Moves this one animator and leaves other models in the scene where they are, so a test with
    // two models advances each of them.
    static void Advance(AnimatorManager* manager, float seconds) { manager->animator->Advance(seconds); }

    AnimTestContent content;
    Scene scene;
};

TEST_F(AnimatorManagerTest, TakesTheFirstAnimatorBelowAndWrapsItsController) {
    AnimatorManager* manager = Model("Character");
    ASSERT_TRUE(manager->animator);
    EXPECT_EQ(manager->animator->GetNode()->Name(), "Rig");
    EXPECT_EQ(manager->_animatorOverrideController.path, "Controllers/Player");

    // This node has an animator of its own and another on a child, so a search that looked at
    // children first would return the wrong one.
    Node* own = scene.CreateNode("Own");
    auto* ownAnimator = own->AddComponent<Animator>();
    scene.CreateNode("Rig", own)->AddComponent<Animator>();
    EXPECT_EQ(own->AddComponent<AnimatorManager>()->animator.Get(), ownAnimator) << "its own node comes first";
}

TEST_F(AnimatorManagerTest, TriggersDependOnTheCurrentState) {
    const int focused = Animator::StringToHash("Focused");
    struct Case {
        bool pressing;  // in PushButton1 rather than Idle when the trigger is asked for
        bool onlyOn;    // TriggerOnlyOn("Idle") rather than TriggerNotOn("Idle")
        bool fires;
    };
    // The four rows are every mix of the two flags. In the last one the press has begun, so the
    // state is PushButton1 and not Idle, TriggerNotOn("Idle") lets the trigger through, and
    // Focused is reached 0.1 s later.
    const Case cases[] = {{false, true, true}, {true, true, false}, {false, false, false}, {true, false, true}};
    for (const Case& c : cases) {
        AnimatorManager* manager = Model("Character");
        if (c.pressing) {
            manager->animator->SetTrigger("PushButton1");
            // Without this step the state would still be Idle when the conditional trigger is
            // asked for, and the pressing rows would test the wrong case.
            Advance(manager, 0.1f);
        }
        if (c.onlyOn) manager->TriggerOnlyOn("Idle", focused);
        else manager->TriggerNotOn("Idle", focused);
        Advance(manager, 0.1f);
        EXPECT_EQ(manager->animator->IsInState("Focused"), c.fires) << "pressing " << c.pressing << " onlyOn " << c.onlyOn;
        // An ignored trigger is not left pending for later either.
        for (int i = 0; i < 10; ++i) Advance(manager, 0.1f);
        // Ten steps of 0.1 s make 1 s, longer than the 0.5 s Press and Focus clips. The controller
        // lists no transition to Idle, so this also expects a state whose clip has run out to go
        // back to the default state.
        EXPECT_TRUE(manager->animator->IsInState("Idle"));
        scene.DestroyImmediate(manager->GetNode());
    }
}

// Both models load the same controller file, so a replacement written into shared data would show
// up on the second one as 7 instead of 5.
TEST_F(AnimatorManagerTest, ChangeClipReplacesTheSlotOfThisModelOnly) {
    AnimatorManager* first = Model("First");
    AnimatorManager* second = Model("Second");
    first->ChangeClip("PushButton1", {"Clips/PressAlt"});
    for (AnimatorManager* m : {first, second}) {
        m->animator->SetTrigger("PushButton1");
        // 0.2 s has to be past the blend out of Idle, or y would lie somewhere between 0 and the
        // clip's height, and still inside the 0.5 s clip.
        Advance(m, 0.2f);
    }
    EXPECT_NEAR(BodyY(first), 7.0f, 1e-4f);
    EXPECT_NEAR(BodyY(second), 5.0f, 1e-4f);

    // The model is only 0.2 s into its press here, so the slot is given back while its replacement
    // is still playing.
    first->ChangeClip("PushButton1", {});
    first->animator->SetTrigger("PushButton1");
    Advance(first, 0.2f);
    EXPECT_NEAR(BodyY(first), 5.0f, 1e-4f) << "an empty clip gives the slot its own clip back";
}

TEST_F(AnimatorManagerTest, ClipsStayReplacedThroughSetAnimatorAndChangeClipKeepsWorking) {
    AnimatorManager* manager = Model("Character");
    manager->ChangeClip("PushButton1", {"Clips/PressAlt"});
    manager->SetAnimator({"Controllers/Shop"});
    EXPECT_EQ(manager->_animatorOverrideController.path, "Controllers/Shop");
    EXPECT_EQ(manager->animator->Controller()->path, "Controllers/Shop");
    manager->animator->SetTrigger("PushButton1");
    Advance(manager, 0.2f);
    // Shop's own press clip would give 0, so 7 shows that the replacement made under the Player
    // controller was carried over.
    EXPECT_NEAR(BodyY(manager), 7.0f, 1e-4f);

    manager->ChangeClip("Idle", {"Clips/Focus"});
    // The press has run for 0.2 s, and another 0.5 s takes it past its 0.5 s end and back to Idle.
    // The extra kCrossFade below lets the blend from 7 to 9 finish before y is read.
    Advance(manager, 0.5f);
    EXPECT_TRUE(manager->animator->IsInState("Idle"));
    Advance(manager, Animator::kCrossFade);
    EXPECT_NEAR(BodyY(manager), 9.0f, 1e-4f);
}

TEST_F(AnimatorManagerTest, SetAnimatorWorksBeforeTheModelIsFirstActive) {
    Node* items = scene.CreateNode("items");
    // The parent is switched off before the model is built, so the manager is added and given a
    // controller while it is not yet active.
    items->SetActive(false);
    AnimatorManager* manager = Model("Character", items);
    manager->SetAnimator({"Controllers/Shop"});
    // Model gave the animator the Player controller, so a first activation that started again from
    // it would undo the earlier SetAnimator call and fail the checks below.
    items->SetActive(true);
    ASSERT_TRUE(manager->animator);
    EXPECT_EQ(manager->_animatorOverrideController.path, "Controllers/Shop");
    EXPECT_EQ(manager->animator->Controller()->path, "Controllers/Shop");
}

TEST_F(AnimatorManagerTest, ModelWithoutAnimatorLogsAndIgnoresCalls) {
    Node* empty = scene.CreateNode("Statue");
    auto* manager = empty->AddComponent<AnimatorManager>();
    EXPECT_TRUE(Log::Contains("Statue"));
    EXPECT_FALSE(manager->animator);
    manager->ChangeClip("Idle", {"Clips/Press"});
    manager->SetAnimator({"Controllers/Shop"});
    manager->TriggerOnlyOn("Idle", Animator::StringToHash("Focused"));
    manager->TriggerNotOn("Idle", Animator::StringToHash("Focused"));
    // SetAnimator was given a real path above, yet nothing is stored when there is no animator to
    // apply it to.
    EXPECT_TRUE(manager->_animatorOverrideController.Empty());
}

TEST_F(AnimatorManagerTest, VisitListsTheDataModelFields) {
    AnimatorManager* manager = Model("Character");
    nlohmann::json fields;
    // The callback decides how object references are written. Turning them into "does this id
    // resolve" gives a plain true for a live animator, so the check does not depend on id values,
    // while the controller is written as its path.
    JsonWriteVisitor writer(fields, [](ObjectId id) { return nlohmann::json(Object::Resolve(id) != nullptr); });
    manager->Visit(writer);
    EXPECT_EQ(fields["animator"], true);
    EXPECT_EQ(fields["_animatorOverrideController"], "Controllers/Player");
}

}
