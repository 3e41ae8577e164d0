// The shortcuts the frame takes in its hot paths must answer exactly as the long way would:
// typed lookups (casts remembered per class, inactive subtrees cut off on the way down), the
// scene's cached lists, the per-frame hooks while a hook changes the scene, and interface
// geometry under nested canvases.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectGeometry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {

// Animal, Dog and Puppy form a chain, so a Puppy must also answer lookups for Dog and Animal.
class Animal : public Component {
    ENGINE_COMPONENT(Animal)
};
class Dog : public Animal {
    ENGINE_COMPONENT(Dog)
};
class Puppy : public Dog {
    ENGINE_COMPONENT(Puppy)
};
// Unrelated to the Animal chain: lookups for those classes must pass it over even on the same
// node.
class Stone : public Component {
    ENGINE_COMPONENT(Stone)
};

// Tags in the order the hooks ran. It is global and outlives a test, so SetUp clears it, and tests
// clear it again between frames.
std::vector<std::string> updates;

// Writes its tag on every update and runs an action once, on its first update.
class Hook : public Component {
    ENGINE_COMPONENT(Hook)
public:
    std::string tag;
    std::function<void()> once;
    // The tag is written before the action runs, so a hook that changes the scene still appears in
    // the list itself. The exchange empties the member before calling the function, so the action
    // cannot run a second time on a later frame.
    void Update() override {
        updates.push_back(tag);
        if (once) std::exchange(once, nullptr)();
    }
};

// Inherits its Update.
class InheritingHook : public Hook {
    ENGINE_COMPONENT(InheritingHook)
};

// Each test gets its own scene and a loop built on it. The loop is declared after the scene
// because its initializer uses it.
class LookupShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        updates.clear();
    }
    Hook* AddHook(Node* node, const std::string& tag) {
        auto* hook = node->AddComponent<Hook>();
        hook->tag = tag;
        return hook;
    }
    Scene scene;
    FrameLoop loop{scene};
};

TEST_F(LookupShortcutTest, TypedLookupsAnswerPerClassHoweverOftenAClassIsAsked) {
    Node* root = scene.CreateNode("Root");
    Node* a = scene.CreateNode("A", root);
    Node* b = scene.CreateNode("B", root);
    Component* stone = a->AddComponent<Stone>();
    Component* puppy = a->AddComponent<Puppy>();
    Component* dog = b->AddComponent<Dog>();
    Component* animal = b->AddComponent<Animal>();
    // Asking three times covers both the first answer for a class and the later ones that can use
    // what was remembered. The expected order goes down the tree, node A before node B, and within
    // a node follows the order of adding.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(root->GetComponentsInChildren<Animal>(), (std::vector<Animal*>{static_cast<Animal*>(puppy),
                                                                                 static_cast<Animal*>(dog), static_cast<Animal*>(animal)}));
        EXPECT_EQ(root->GetComponentsInChildren<Dog>(), (std::vector<Dog*>{static_cast<Dog*>(puppy), static_cast<Dog*>(dog)}));
        EXPECT_EQ(root->GetComponentsInChildren<Puppy>(), (std::vector<Puppy*>{static_cast<Puppy*>(puppy)}));
        EXPECT_EQ(a->GetComponent<Dog>(), static_cast<Dog*>(puppy));
        EXPECT_EQ(b->GetComponent<Puppy>(), nullptr);
        EXPECT_EQ(root->GetComponentInChildren<Stone>(), static_cast<Stone*>(stone));
        EXPECT_EQ(b->GetComponents<Animal>().size(), 2u);
    }
}

TEST_F(LookupShortcutTest, AnInactiveNodeAnywhereAboveHidesItsSubtreeUnlessInactiveOnesAreWanted) {
    Node* root = scene.CreateNode("Root");
    Node* middle = scene.CreateNode("Middle", root);
    Node* deep = scene.CreateNode("Deep", scene.CreateNode("Between", middle));
    // Added before the one on the root, yet expected after it below: lists follow the hierarchy,
    // not the order of creation.
    Dog* hidden = deep->AddComponent<Dog>();
    Dog* shown = root->AddComponent<Dog>();
    middle->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Dog>(), (std::vector<Dog*>{shown}));
    EXPECT_EQ(root->GetComponentsInChildren<Dog>(true), (std::vector<Dog*>{shown, hidden}));
    EXPECT_TRUE(deep->GetComponentsInChildren<Dog>().empty());  // its own flag is on, an ancestor's is off
    EXPECT_EQ(deep->GetComponentInChildren<Dog>(), nullptr);
    EXPECT_EQ(deep->GetComponentInChildren<Dog>(true), hidden);
    middle->SetActive(true);
    EXPECT_EQ(root->GetComponentsInChildren<Dog>(), (std::vector<Dog*>{shown, hidden}));
}

// A node remembers whether it is active in the hierarchy until its scene changes.
TEST_F(LookupShortcutTest, ActiveInHierarchyFollowsEveryAncestorAndMove) {
    Node* top = scene.CreateNode("Top");
    Node* middle = scene.CreateNode("Middle", top);
    Node* deep = scene.CreateNode("Deep", middle);
    Node* off = scene.CreateNode("Off");
    off->SetActive(false);
    // The first check lets each node remember its answer, and switching an ancestor must then make
    // it forget. The second round shows that the answer recovers after the ancestor is switched on
    // again.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(deep->ActiveInHierarchy());
        top->SetActive(false);
        EXPECT_FALSE(deep->ActiveInHierarchy());
        EXPECT_FALSE(middle->ActiveInHierarchy());
        top->SetActive(true);
    }
    // No active flag changes here, only the parent, so a move alone must also drop the remembered
    // answer.
    deep->SetParent(off);
    EXPECT_FALSE(deep->ActiveInHierarchy());
    deep->SetParent(middle);
    EXPECT_TRUE(deep->ActiveInHierarchy());
}

// The scene keeps its typed lists across activation changes and filters them as it answers.
TEST_F(LookupShortcutTest, SceneListsFollowActivationAndStructureChanges) {
    Node* root = scene.CreateNode("Root");
    Node* group = scene.CreateNode("Group", root);
    // Created before the root's Dog but listed after it, since the scene's lists follow the
    // hierarchy too.
    Dog* grouped = scene.CreateNode("Leaf", group)->AddComponent<Dog>();
    Dog* top = root->AddComponent<Dog>();
    // The argument says whether inactive ones are wanted: false filters them out, true returns the
    // whole list.
    const auto active = [&] { return scene.FindComponents<Dog>(false); };
    const auto all = [&] { return scene.FindComponents<Dog>(true); };
    EXPECT_EQ(active(), (std::vector<Dog*>{top, grouped}));

    group->SetActive(false);
    EXPECT_EQ(active(), (std::vector<Dog*>{top}));
    EXPECT_EQ(all(), (std::vector<Dog*>{top, grouped}));
    root->SetActive(false);
    EXPECT_TRUE(active().empty());
    root->SetActive(true);
    group->SetActive(true);
    EXPECT_EQ(active(), (std::vector<Dog*>{top, grouped}));

    // A Puppy has to show up in the list of Dogs that was already built, and last, because its
    // node follows Leaf in the group.
    Puppy* added = scene.CreateNode("New", group)->AddComponent<Puppy>();
    EXPECT_EQ(active(), (std::vector<Dog*>{top, grouped, added}));
    scene.DestroyImmediate(grouped->GetNode());
    EXPECT_EQ(active(), (std::vector<Dog*>{top, added}));
    // Becomes a top-level node after Root, so it leaves the group but keeps its place in the list.
    added->GetNode()->SetParent(nullptr);
    EXPECT_EQ(active(), (std::vector<Dog*>{top, added}));
    // Destroys the component and not its node, and the list is checked after the flush. The Puppy
    // stays because it was moved out from under Root.
    scene.Destroy(top);
    scene.FlushDestroyed();
    EXPECT_EQ(all(), (std::vector<Dog*>{added}));
}

// The first hook changes the scene in the middle of a frame, and hooks later in that frame must
// already obey the change. The steps build on each other: Second stays inactive from the first
// change on.
TEST_F(LookupShortcutTest, AHookThatChangesTheSceneIsSeenByTheHooksAfterItInTheSameFrame) {
    Node* first = scene.CreateNode("First");
    Node* second = scene.CreateNode("Second");
    Node* third = scene.CreateNode("Third");
    Hook* switcher = AddHook(first, "first");
    AddHook(second, "second");
    Hook* late = AddHook(third, "third");
    loop.Frame(1 / 30.f);
    ASSERT_EQ(updates, (std::vector<std::string>{"first", "second", "third"}));

    updates.clear();
    switcher->once = [&] { second->SetActive(false); };
    loop.Frame(1 / 30.f);
    EXPECT_EQ(updates, (std::vector<std::string>{"first", "third"}));

    updates.clear();
    // Second is still off from the step before, so disabling the third hook leaves only the first.
    switcher->once = [&] { late->SetEnabled(false); };
    loop.Frame(1 / 30.f);
    EXPECT_EQ(updates, (std::vector<std::string>{"first"}));

    updates.clear();
    switcher->once = [&] { third->SetParent(second); };  // moved under an inactive node
    // Enabled again before the frame starts, so at its beginning the third hook is due to run.
    // Only the move under Second, made while the first hook updates, keeps it out.
    late->SetEnabled(true);
    loop.Frame(1 / 30.f);
    EXPECT_EQ(updates, (std::vector<std::string>{"first"}));
}

// The frame skips the empty Update, and only that one.
TEST_F(LookupShortcutTest, OnlyClassesWithAnUpdateOfTheirOwnOrInheritedAreUpdated) {
    // Stone and the Puppy chain define no Update, so they report none. InheritingHook defines none
    // either, but the one it gets from Hook counts.
    Node* node = scene.CreateNode("Node");
    EXPECT_FALSE(node->AddComponent<Stone>()->HasUpdate());
    EXPECT_FALSE(node->AddComponent<Puppy>()->HasUpdate());
    Hook* own = AddHook(node, "own");
    auto* inherited = node->AddComponent<InheritingHook>();
    inherited->tag = "inherited";
    EXPECT_TRUE(own->HasUpdate());
    EXPECT_TRUE(inherited->HasUpdate());
    loop.Frame(1 / 30.f);
    EXPECT_EQ(updates, (std::vector<std::string>{"own", "inherited"}));
}

// The geometry of a node is built from the topmost canvas above it; a nested canvas is an
// ordinary rectangle of the one above.
TEST_F(LookupShortcutTest, GeometryStartsAtTheTopmostCanvasAndAtTheSceneRootWithoutOne) {
    Node* top = scene.CreateNode("Top");
    auto* canvas = top->AddComponent<Canvas>();
    Node* panel = scene.CreateNode("Panel", top);
    auto* panelRect = panel->AddComponent<RectTransform>();
    // Both anchors sit at the parent's centre, so sizeDelta is the full size of 200 x 100,
    // whatever the canvas measures.
    panelRect->anchorMin = panelRect->anchorMax = {0.5f, 0.5f};
    panelRect->sizeDelta = {200, 100};
    panelRect->SetAnchoredPosition({30, 40});
    Node* nested = scene.CreateNode("Nested", panel);
    nested->AddComponent<Canvas>();
    auto* nestedRect = nested->AddComponent<RectTransform>();
    nestedRect->sizeDelta = {-20, -20};
    Node* leaf = scene.CreateNode("Leaf", nested);
    leaf->AddComponent<RectTransform>()->sizeDelta = {10, 10};

    // Builds the expected geometry by hand, one parent at a time: canvas, panel, nested, leaf.
    // Starting again at the nested canvas would lose the panel's offset of {30, 40}. The
    // comparison is exact, so both ways must do the same arithmetic.
    const RectGeometry expected = RectGeometry::OfChild(
        RectGeometry::OfChild(RectGeometry::OfChild(RectGeometry::OfCanvas(*canvas), *panel), *nested), *leaf);
    const RectGeometry actual = RectGeometry::Of(*leaf);
    EXPECT_EQ(actual.size, expected.size);
    EXPECT_EQ(actual.canvasFromLocal, expected.canvasFromLocal);
    EXPECT_EQ(RectGeometry::Of(*top).size, canvas->CanvasSize());

    Node* loose = scene.CreateNode("Loose");
    loose->AddComponent<RectTransform>()->sizeDelta = {8, 6};
    Node* child = scene.CreateNode("Child", loose);
    child->AddComponent<RectTransform>()->sizeDelta = {4, 2};
    // Without a canvas above, the chain starts from a default RectGeometry instead of a canvas's.
    const RectGeometry outside = RectGeometry::OfChild(RectGeometry::OfChild(RectGeometry{}, *loose), *child);
    EXPECT_EQ(RectGeometry::Of(*child).size, outside.size);
    EXPECT_EQ(RectGeometry::Of(*child).canvasFromLocal, outside.canvasFromLocal);
}

TEST_F(LookupShortcutTest, ALayoutChildCarryingItsOwnCanvasIsMeasuredLikeAnyOther) {
    Node* top = scene.CreateNode("Top");
    top->AddComponent<Canvas>();
    Node* column = scene.CreateNode("Column", top);
    auto* columnRect = column->AddComponent<RectTransform>();
    // The column's lower-left corner is pinned to that of the canvas, so positions inside the
    // column equal canvas positions below.
    columnRect->anchorMin = columnRect->anchorMax = columnRect->pivot = {0, 0};
    columnRect->sizeDelta = {300, 300};
    column->AddComponent<VerticalLayoutGroup>();
    Node* plain = scene.CreateNode("Plain", column);
    plain->AddComponent<RectTransform>()->sizeDelta = {120, 50};
    Node* sub = scene.CreateNode("Sub", column);
    sub->AddComponent<Canvas>();
    sub->AddComponent<RectTransform>()->sizeDelta = {80, 70};

    // The group places its children in this pass, so it has to run before the rectangles are read.
    UiSystem::LayoutPass(scene);
    glm::vec2 origin, size;
    plain->GetComponent<RectTransform>()->CanvasRect(origin, size);
    EXPECT_EQ(size, glm::vec2(120, 50));
    // Children stack from the top of the 300 high column: 300 - 50 = 250 for the first, then 250 -
    // 70 = 180 for the one with its own canvas.
    EXPECT_EQ(origin, glm::vec2(0, 250));
    sub->GetComponent<RectTransform>()->CanvasRect(origin, size);
    EXPECT_EQ(size, glm::vec2(80, 70));
    EXPECT_EQ(origin, glm::vec2(0, 180));
}

}
