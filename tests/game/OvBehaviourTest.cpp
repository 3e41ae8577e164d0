/*
 * Checks the base class OvBehaviour: its static registry of singletons, its delayed callbacks, its
 * quit handling and its screen scale. Creating a behaviour on an active node searches the scene
 * and fills the registry entries that are still empty, so tests first lay out inactive singletons
 * with Dormant and then trigger the search with Spawn. The callback tests advance frames under
 * different time scales and host states and count the calls. Registry, time scale and screen size
 * are static and not tied to one scene object.
 */
#include <gtest/gtest.h>

#include "MatchScene.h"
#include "content/DataManager.h"
#include "content/ResourcesManager.h"
#include "engine/time/Time.h"
#include "match/Cam.h"
#include "match/Game.h"
#include "match/OvBehaviour.h"
#include "screens/Inventory.h"

using namespace Orvanta;

namespace {

// The smallest concrete behaviour: it gives the tests an object to create and a way to see the
// hook for destruction during play.
class Probe : public OvBehaviour {
    ENGINE_COMPONENT(Probe)
public:
    void OnDestroyNotQuitting() override { ++destroyedInPlay; }
    // Static, so the count outlives the probe that raised it; it also carries over between tests,
    // and a test has to reset it before counting.
    static inline int destroyedInPlay = 0;
};

// A node that stays inactive, so the singleton on it is never created by the engine.
template <class T>
T* Dormant(engine::Scene& scene, const std::string& name, engine::Node* parent = nullptr) {
    engine::Node* node = scene.CreateNode(name, parent);
    // Must come before AddComponent: on an active node the component would be created at once and
    // could fill the registry before the test calls Spawn.
    node->SetActive(false);
    return node->AddComponent<T>();
}

// The node is active, so adding the Probe is the moment at which the registry gets filled.
Probe* Spawn(engine::Scene& scene) { return scene.CreateNode("Probe")->AddComponent<Probe>(); }

}

// The search visits First, Branch, Deep, Later, Game and then the next root, SecondGame. Deep is
// therefore found before Later although it lies one level further down, and Game before
// SecondGame.
TEST(OvBehaviourTest, FirstCreatedObjectFillsTheRegistryInRootThenDepthFirstOrder) {
    MatchScene s;
    engine::Node* first = s.scene.CreateNode("First");
    engine::Node* branch = s.scene.CreateNode("Branch", first);
    auto* deepData = Dormant<DataManager>(s.scene, "Deep", branch);
    auto* laterData = Dormant<DataManager>(s.scene, "Later", first);
    auto* game = Dormant<Game>(s.scene, "Game", first);
    auto* secondGame = Dormant<Game>(s.scene, "SecondGame");
    auto* resources = Dormant<ResourcesManager>(s.scene, "Resources");
    EXPECT_FALSE(OvBehaviour::IsInit());
    Spawn(s.scene);
    EXPECT_EQ(OvBehaviour::GAME.Get(), game);
    EXPECT_EQ(OvBehaviour::DATAMANAGER.Get(), deepData) << "depth-first: a deeper node of an earlier branch wins";
    EXPECT_NE(OvBehaviour::DATAMANAGER.Get(), laterData);
    EXPECT_EQ(OvBehaviour::RESOURCESMANAGER.Get(), resources);
    EXPECT_FALSE(OvBehaviour::CAM);
    EXPECT_FALSE(OvBehaviour::IsInit()) << "no camera controller, no shop";
    EXPECT_NE(OvBehaviour::GAME.Get(), secondGame);
}

TEST(OvBehaviourTest, EmptyEntriesAreFilledByLaterObjectsAndDestroyedOnesRefilled) {
    MatchScene s;
    auto* game = Dormant<Game>(s.scene, "Game");
    Spawn(s.scene);
    ASSERT_EQ(OvBehaviour::GAME.Get(), game);
    // These four appear after the first search. The second Spawn fills their entries and, with
    // Game already set, completes the five that IsInit() needs.
    auto* cam = Dormant<Cam>(s.scene, "Cam");
    auto* data = Dormant<DataManager>(s.scene, "Data");
    auto* resources = Dormant<ResourcesManager>(s.scene, "Resources");
    auto* shop = Dormant<Inventory>(s.scene, "Shop");
    Spawn(s.scene);
    EXPECT_EQ(OvBehaviour::CAM.Get(), cam);
    EXPECT_EQ(OvBehaviour::DATAMANAGER.Get(), data);
    EXPECT_EQ(OvBehaviour::RESOURCESMANAGER.Get(), resources);
    EXPECT_EQ(OvBehaviour::INVENTORY.Get(), shop);
    EXPECT_TRUE(OvBehaviour::IsInit());

    auto* other = Dormant<Game>(s.scene, "OtherGame");
    Spawn(s.scene);
    EXPECT_EQ(OvBehaviour::GAME.Get(), game) << "a set entry is never replaced";
    s.scene.DestroyImmediate(game->GetNode());
    // An entry whose object is destroyed reads as empty, so IsInit() turns false again until the
    // next created object finds OtherGame.
    EXPECT_FALSE(OvBehaviour::GAME);
    EXPECT_FALSE(OvBehaviour::IsInit());
    Spawn(s.scene);
    EXPECT_EQ(OvBehaviour::GAME.Get(), other);
}

TEST(OvBehaviourTest, PropertiesReadTheRegistry) {
    MatchScene s;
    s.Build();
    EXPECT_EQ(s.cam->game().Get(), s.game);
    EXPECT_EQ(s.game->resourcesManager().Get(), s.resources);
    EXPECT_EQ(s.game->dataManager().Get(), s.data);
    EXPECT_EQ(s.game->cam().Get(), s.cam);
    EXPECT_EQ(OvBehaviour::ovManager(), nullptr) << "no framework in this scene";
}

TEST(OvBehaviourTest, DelayedCallbackCountsScaledGameTimeAndNeverRunsInline) {
    struct Case {
        float scale;
        float delay;
        int framesWithout;  // frames of 1/30 s that pass before the call
    };
    // A frame adds 1/30 s times the scale. At scale 1 a delay of 1 s ends in frame 30, at scale
    // 0.5 in frame 60, and a delay of 0 still waits for the first frame.
    for (const Case& c : {Case{1.0f, 1.0f, 29}, Case{0.5f, 1.0f, 59}, Case{1.0f, 0.0f, 0}}) {
        MatchScene s;
        Probe* host = Spawn(s.scene);
        engine::Time::SetTimeScale(c.scale);
        int calls = 0;
        host->InvokeCallback(c.delay, [&] { ++calls; });
        EXPECT_EQ(calls, 0) << "never inside InvokeCallback";
        s.Frames(c.framesWithout);
        EXPECT_EQ(calls, 0) << "scale " << c.scale;
        s.Frames(1);
        EXPECT_EQ(calls, 1) << "scale " << c.scale;
        s.Frames(40);
        EXPECT_EQ(calls, 1) << "runs once";
    }
}

TEST(OvBehaviourTest, TimeScaleZeroHoldsTheCallback) {
    MatchScene s;
    Probe* host = Spawn(s.scene);
    int calls = 0;
    host->InvokeCallback(0.5f, [&] { ++calls; });
    engine::Time::SetTimeScale(0.0f);
    // 120 frames are 4 s of real time but add nothing at scale 0, so the full 0.5 s is still to
    // run when the scale returns to 1.
    s.Frames(120);
    EXPECT_EQ(calls, 0);
    engine::Time::SetTimeScale(1.0f);
    s.Seconds(0.55f);
    EXPECT_EQ(calls, 1);
}

TEST(OvBehaviourTest, CallbackDiesWithItsHostDestroyedOrDeactivated) {
    MatchScene s;
    Probe* destroyed = Spawn(s.scene);
    Probe* hidden = Spawn(s.scene);
    Probe* disabled = Spawn(s.scene);
    // The three callbacks add 1, 10 and 100, so the total tells which of them ran.
    int calls = 0;
    destroyed->InvokeCallback(0.2f, [&] { ++calls; });
    hidden->InvokeCallback(0.2f, [&] { calls += 10; });
    disabled->InvokeCallback(0.2f, [&] { calls += 100; });
    s.scene.Destroy(destroyed->GetNode());
    hidden->GetNode()->SetActive(false);
    disabled->SetEnabled(false);
    s.Frames(1);
    // Switched back on well before 0.2 s have passed: deactivating the node dropped the callback
    // for good, and it does not resume.
    hidden->GetNode()->SetActive(true);
    s.Seconds(0.5f);
    EXPECT_EQ(calls, 100) << "only the callback of the disabled component (node still active) runs";
}

TEST(OvBehaviourTest, DestructionWhileQuittingSkipsTheInPlayHook) {
    MatchScene s;
    // Clears what probes in earlier tests may have counted.
    Probe::destroyedInPlay = 0;
    Probe* inPlay = Spawn(s.scene);
    s.scene.DestroyImmediate(inPlay->GetNode());
    EXPECT_EQ(Probe::destroyedInPlay, 1);
    Probe* atQuit = Spawn(s.scene);
    // The quit message sets isQuitting on the live probe, so destroying it afterwards skips the
    // hook and the count stays at 1.
    s.scene.SendApplicationQuit();
    EXPECT_TRUE(atQuit->isQuitting);
    s.scene.DestroyImmediate(atQuit->GetNode());
    EXPECT_EQ(Probe::destroyedInPlay, 1);
}

TEST(OvBehaviourTest, ScreenScaleAgainstTheReferencePortrait) {
    MatchScene s;
    // The reference is 1248 x 2688: 624 / 1248 gives 0.5 for the width, and the unchanged height
    // gives 1.
    engine::Screen::SetSize(624, 2688);
    EXPECT_FLOAT_EQ(OvBehaviour::ScreenScaleW(), 0.5f);
    EXPECT_FLOAT_EQ(OvBehaviour::ScreenScaleH(), 1.0f);
    // The screen size is static, so the reference size is put back for the tests that run
    // afterwards.
    engine::Screen::SetSize(1248, 2688);
}
