/*
 * Checks the scene tree: the order of component hooks, delayed destruction, lookups, paths and
 * transforms. Probe components write each hook call to one global list, and the tests compare that
 * list with the expected order. The fixture empties it before each test, and some tests empty it
 * again to drop the events of a setup frame. Frames are driven by hand through the loop, since
 * starts, updates and the removal of destroyed nodes happen as a frame runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"

using namespace engine;

namespace {

std::vector<std::string> events;

// Records each hook as its tag, a colon and the hook name, so one list shows the order across
// several nodes.
class Probe : public Component {
    ENGINE_COMPONENT(Probe)
public:
    std::string tag;
    void Awake() override { events.push_back(tag + ":Awake"); }
    void OnEnable() override { events.push_back(tag + ":OnEnable"); }
    void Start() override { events.push_back(tag + ":Start"); }
    void Update() override { events.push_back(tag + ":Update"); }
    void OnDisable() override { events.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { events.push_back(tag + ":OnDestroy"); }
};

// Builds a tree in its update (once) and starts it at once, as a screen that swaps its arena does.
class Builder : public Component {
    ENGINE_COMPONENT(Builder)
public:
    std::function<void()> build;
    void Update() override {
        // The function is moved out and the member emptied before the call, so the build runs
        // once, and it stays intact as a temporary until it returns.
        if (build) std::exchange(build, nullptr)();
    }
};

// Its start adds a node with a probe below its own.
class Spawner : public Component {
    ENGINE_COMPONENT(Spawner)
public:
    std::function<void(Node*)> spawn;
    void Start() override {
        events.push_back("spawner:Start");
        if (spawn) spawn(GetNode());
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        events.clear();
    }
    // The probe is made by hand so that its tag is set before it joins the node. On an active
    // node, joining runs Awake and OnEnable at once, and those events would otherwise lack the
    // tag.
    Probe* AddProbe(Node* node, const std::string& tag) {
        auto* probe = new Probe();
        probe->tag = tag;
        node->AddComponent(std::unique_ptr<Component>(probe));
        return probe;
    }
    Scene scene;
    FrameLoop loop{scene};
};

TEST_F(SceneTest, HooksRunInLifecycleOrder) {
    Node* node = scene.CreateNode("A");
    AddProbe(node, "a");
    loop.Frame(1 / 30.f);
    loop.Frame(1 / 30.f);
    scene.Destroy(node);
    // Destroy has added nothing yet: the node stays whole until the next frame, which then ends
    // the list with OnDisable and OnDestroy.
    EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update"}));
    loop.Frame(1 / 30.f);
    EXPECT_EQ(events.back(), "a:OnDestroy");
    EXPECT_EQ(events[events.size() - 2], "a:OnDisable");
}

TEST_F(SceneTest, StartNowStartsATreeBuiltMidFrameInTreeOrderAndWhatItsStartsBuild) {
    AddProbe(scene.CreateNode("Before"), "before");
    Node* host = scene.CreateNode("Host");
    auto* builder = host->AddComponent<Builder>();
    AddProbe(scene.CreateNode("After"), "after");
    loop.Frame(1 / 30.f);
    // The first frame has started the three outer nodes; dropping its events leaves only what the
    // second frame does.
    events.clear();

    builder->build = [&] {
        Node* root = scene.CreateNode("Arena");
        AddProbe(root, "root");
        auto* spawner = scene.CreateNode("Seats", root)->AddComponent<Spawner>();
        // The seat is added while StartNow is already walking the tree, so it wakes at once but
        // has its Start only after that of last.
        spawner->spawn = [&](Node* seats) { AddProbe(scene.CreateNode("Seat", seats), "seat"); };
        Node* hidden = scene.CreateNode("Hidden", root);
        hidden->SetActive(false);
        AddProbe(hidden, "hidden");
        AddProbe(scene.CreateNode("Last", root), "last");
        events.push_back("built");
        scene.StartNow(root);
        events.push_back("started");
        scene.StartNow(root);  // nothing starts twice
    };
    loop.Frame(1 / 30.f);
    // Waking happens during the build, so root and last log Awake and OnEnable before "built", and
    // hidden logs nothing. StartNow then starts root, spawner and last in tree order and the seat
    // after them. The second call adds no event, and the frame goes on to after:Update.
    EXPECT_EQ(events, (std::vector<std::string>{"before:Update", "root:Awake", "root:OnEnable", "last:Awake",
                                                "last:OnEnable", "built", "root:Start", "spawner:Start",
                                                "seat:Awake", "seat:OnEnable", "last:Start", "seat:Start",
                                                "started", "after:Update"}))
        << "the walk goes on after it; the inactive node waits";
}

TEST_F(SceneTest, InactiveParentHidesChildrenFromUpdatesAndAwakesThemOnActivation) {
    Node* parent = scene.CreateNode("P");
    parent->SetActive(false);
    Node* child = scene.CreateNode("C", parent);
    AddProbe(child, "c");
    EXPECT_FALSE(child->ActiveInHierarchy());
    loop.Frame(1 / 30.f);
    // Under an inactive parent the probe does not even wake; its first hooks come when the parent
    // is switched on.
    EXPECT_TRUE(events.empty());
    parent->SetActive(true);
    loop.Frame(1 / 30.f);
    EXPECT_EQ(events, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:Start", "c:Update"}));
    parent->SetActive(false);
    EXPECT_EQ(events.back(), "c:OnDisable");
}

TEST_F(SceneTest, RefReadsNullAfterDestructionButNotBeforeEndOfFrame) {
    Node* node = scene.CreateNode("A");
    Probe* probe = AddProbe(node, "a");
    Ref<Node> nodeRef(node);
    Ref<Probe> probeRef(probe);
    scene.Destroy(node);
    // Destroy alone leaves the handle valid. It reads null once FlushDestroyed has removed the
    // node, and the handle to the node's component goes with it.
    EXPECT_TRUE(nodeRef);
    scene.FlushDestroyed();
    EXPECT_FALSE(nodeRef);
    EXPECT_FALSE(probeRef);
    // A new object reusing the slot does not revive the old handle.
    Node* other = scene.CreateNode("B");
    EXPECT_FALSE(nodeRef);
    EXPECT_TRUE(Ref<Node>(other));
}

TEST_F(SceneTest, LookupsSearchDepthFirstAndOptionallyInactive) {
    Node* root = scene.CreateNode("Root");
    Node* a = scene.CreateNode("A", root);
    Node* a1 = scene.CreateNode("A1", a);
    Node* b = scene.CreateNode("B", root);
    Probe* deep = AddProbe(a1, "deep");
    Probe* later = AddProbe(b, "later");
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), deep);
    // Switching A off takes A1 out of the default search, so the probe on B is found first.
    // Passing true brings the deeper one back, as A comes before B.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), later);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), deep);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    // The search upwards begins at the node itself, so A1 finds its own probe.
    EXPECT_EQ(a1->GetComponentInParent<Probe>(), deep);
    EXPECT_EQ(scene.FindPath("Root/A/A1"), a1);
    EXPECT_EQ(a1->Path(), "Root/A/A1");
}

TEST_F(SceneTest, SiblingsSharingANameAreAddressedByIndex) {
    Node* root = scene.CreateNode("Root");
    Node* first = scene.CreateNode("Gift", root);
    Node* second = scene.CreateNode("Gift", root);
    Node* lone = scene.CreateNode("Lone", second);
    // The index is written only where siblings share a name and counts from 0; the lone node below
    // the second gift gets none.
    EXPECT_EQ(first->Path(), "Root/Gift[0]");
    EXPECT_EQ(lone->Path(), "Root/Gift[1]/Lone");
    for (Node* node : {first, second, lone}) EXPECT_EQ(scene.FindPath(node->Path()), node) << node->Path();
    EXPECT_EQ(scene.FindPath("Root/Gift"), first) << "without an index, the first";
    EXPECT_EQ(scene.FindPath("Root/Gift[2]"), nullptr);
    EXPECT_EQ(root->FindPath("Gift[x]"), nullptr) << "not an index: a name that does not exist";
}

TEST_F(SceneTest, WorldTransformFollowsParent) {
    Node* parent = scene.CreateNode("P");
    parent->SetLocalPosition({1, 2, 3});
    parent->SetLocalScale(glm::vec3(2.0f));
    Node* child = scene.CreateNode("C", parent);
    child->SetLocalPosition({1, 0, 0});
    // The parent's scale applies to the child's offset: 1 + 2 * 1 = 3.
    EXPECT_NEAR(child->Position().x, 3.0f, 1e-5f);
    child->SetPosition({0, 0, 0});
    // Setting a world position solves for the local one: (0 - 1) / 2 = -0.5.
    EXPECT_NEAR(child->LocalPosition().x, -0.5f, 1e-5f);
    Node* other = scene.CreateNode("O");
    // True keeps the world position. Had the local -0.5 been carried over to the new parent at the
    // origin, the child would have moved to x = -0.5.
    child->SetParent(other, true);
    EXPECT_NEAR(child->Position().x, 0.0f, 1e-5f);
    EXPECT_EQ(child->Parent(), other);
}

}

ENGINE_REGISTER_COMPONENT(Probe)
