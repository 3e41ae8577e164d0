/*
 * Drives a CarouselSelector through a scene and frame loop and checks its current index, its focus
 * and select notifications, and where the item nodes stand. The fixture puts a selector at x = 2
 * with four child items and logs what the listeners report into vectors that the tests compare.
 * The index and the notifications change within the call itself, while the positions after a step
 * need frames to run, so those checks call loop.Frame or Settle first. JumpTo places the items at
 * once, which makes it the way to a known starting point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CarouselItem.h"
#include "engine/ui/CarouselSelector.h"

using namespace engine;

namespace {

class UiCarouselTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        Node* node = scene.CreateNode("Selector");
        node->SetPosition({2, 0, 0});
        carousel = node->AddComponent<CarouselSelector>();
        carousel->AddItemFocusedListener([this](Node* item) { focused.push_back(item->Name()); });
        for (int i = 0; i < 4; ++i) {
            Node* item = scene.CreateNode("Item" + std::to_string(i), node);
            auto* component = item->AddComponent<CarouselItem>();
            component->AddFocusedListener([this, i] { itemFocused.push_back(i); });
            component->AddSelectedListener([this, i] { itemSelected.push_back(i); });
        }
        // The items were added after the carousel component, so it has to gather them now. This
        // refresh reaches no listener: the reset test below starts without clearing the lists and
        // expects only its own two moves in them.
        carousel->RefreshItems();
    }

    // Runs slightly longer than a move takes, because whole frames of 1/30 s need not land exactly
    // on its end.
    void Settle() { loop.Run(carousel->moveDuration + 0.1f, 1.0f / 30.0f); }

    Scene scene;
    // Must stay below scene: members are initialised in declaration order and the loop is built
    // from the scene.
    FrameLoop loop{scene};
    CarouselSelector* carousel = nullptr;
    std::vector<std::string> focused;
    std::vector<int> itemFocused;
    std::vector<int> itemSelected;
};

// Compares each axis with a small tolerance, since ring places come from sines and cosines and are
// seldom exact in float.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

struct StepCase {
    const char* name;
    bool loop;
    std::vector<char> steps;  // 'n' next, 'p' previous, digits jump
    std::vector<int> indices;  // current index after each step
    std::vector<std::string> focused;
};

TEST_F(UiCarouselTest, StepsAndJumpsClampAtTheEndsOrWrapWhenLooping) {
    // With four items the valid indices are 0 to 3. A jump to 9 clamps to 3, while a looping jump
    // to 6 wraps to 6 - 4 = 2. A step that hits a clamped end leaves the index alone and reports
    // no focus, so the first case has five steps but four names.
    const StepCase cases[] = {
        {"clamped", false, {'n', 'n', 'n', 'n', 'p'}, {1, 2, 3, 3, 2}, {"Item1", "Item2", "Item3", "Item2"}},
        {"clamped at the start", false, {'p', 'n'}, {0, 1}, {"Item1"}},
        {"looping", true, {'n', 'n', 'n', 'n', 'p', 'p'}, {1, 2, 3, 0, 3, 2},
         {"Item1", "Item2", "Item3", "Item0", "Item3", "Item2"}},
        {"looping backwards from the start", true, {'p'}, {3}, {"Item3"}},
        {"jumps clamp", false, {'9', '2'}, {3, 2}, {"Item3", "Item2"}},
        {"jumps wrap", true, {'6'}, {2}, {"Item2"}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        carousel->loop = c.loop;
        carousel->JumpTo(0);
        // Drops whatever the jump back to 0 reported, so that each case compares its own steps
        // only.
        focused.clear();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const char step = c.steps[i];
            if (step == 'n') carousel->Next();
            else if (step == 'p') carousel->Previous();
            else carousel->JumpTo(step - '0');
            // Read before Settle on purpose: the index moves with the call, not when the glide
            // ends.
            EXPECT_EQ(carousel->CurrentIndex(), c.indices[i]) << "step " << i;
            Settle();
        }
        EXPECT_EQ(focused, c.focused);
    }
}

TEST_F(UiCarouselTest, ResetJumpAndSelectTellTheFrontItem) {
    carousel->JumpTo(2);
    EXPECT_EQ(carousel->CurrentItem()->Name(), "Item2");
    carousel->Reset();
    EXPECT_EQ(carousel->CurrentIndex(), 0);
    EXPECT_EQ(focused, (std::vector<std::string>{"Item2", "Item0"}));
    EXPECT_EQ(itemFocused, (std::vector<int>{2, 0}));

    std::vector<std::string> selected;
    carousel->AddItemSelectedListener([&](Node* item) { selected.push_back(item->Name()); });
    carousel->Next();
    // No frame has run since Next, so Select acts on the new current item even while it is still
    // on its way to the front.
    carousel->Select();
    EXPECT_EQ(selected, std::vector<std::string>{"Item1"});
    EXPECT_EQ(itemSelected, std::vector<int>{1});
}

TEST_F(UiCarouselTest, ItemsGlideToTheirPlacesOnARing) {
    carousel->radius = 3.0f;
    // The index is already 0, but the jump still lays the items out again, now with the new
    // radius. Four items stand 90 degrees apart, at x = radius * sin(angle) and z = radius * (1 -
    // cos(angle)) from the front place, so item 1 lands at {3, 0, 3}.
    carousel->JumpTo(0);
    const glm::vec3 front(2, 0, 0);
    ExpectNear(carousel->Item(0)->Position(), front);
    ExpectNear(carousel->Item(1)->Position(), front + glm::vec3(3, 0, 3));   // a quarter turn round
    ExpectNear(carousel->Item(2)->Position(), front + glm::vec3(0, 0, 6));   // straight behind
    ExpectNear(carousel->Item(3)->Position(), front + glm::vec3(-3, 0, 3));

    carousel->Next();
    EXPECT_TRUE(carousel->IsMoving());
    loop.Frame(carousel->moveDuration * 0.5f);
    const glm::vec3 halfway = carousel->Item(1)->Position();
    EXPECT_GT(halfway.z, 0.01f);  // on its way, not there yet
    EXPECT_LT(halfway.z, 3.0f);
    Settle();
    EXPECT_FALSE(carousel->IsMoving());
    ExpectNear(carousel->Item(1)->Position(), front);
    ExpectNear(carousel->Item(0)->Position(), front + glm::vec3(-3, 0, 3));
}

// A shop stage: the neighbours stand back at either side, everything else is hidden.
TEST_F(UiCarouselTest, AnAngleStepPlacesTheNeighboursAndOnlyTheyShowBesideTheFrontItem) {
    carousel->radius = 3.0f;
    carousel->angleStep = 150.0f;
    carousel->shownNeighbours = 1;
    // One character for each item in index order, so "1110" means that only item 3 is hidden.
    const auto active = [this] {
        std::string shown;
        for (int i = 0; i < carousel->Count(); ++i) shown += carousel->Item(i)->ActiveSelf() ? '1' : '0';
        return shown;
    };
    carousel->JumpTo(1);
    EXPECT_EQ(active(), "1110");
    const glm::vec3 front(2, 0, 0);
    // At 150 degrees the sine is 0.5, which gives 1.5 sideways, and 1 - cos is 1 + sqrt(3)/2,
    // which gives about 5.6 in depth from the front item.
    const float side = 3.0f * 0.5f, back = 3.0f * (1.0f + std::sqrt(3.0f) * 0.5f);
    ExpectNear(carousel->Item(1)->Position(), front);
    ExpectNear(carousel->Item(2)->Position(), front + glm::vec3(side, 0, back));  // next on the right
    ExpectNear(carousel->Item(0)->Position(), front + glm::vec3(-side, 0, back));

    carousel->Next();
    loop.Frame(carousel->moveDuration * 0.5f);
    EXPECT_EQ(active(), "0110") << "the item left behind goes at once, the one coming waits for its place";
    Settle();
    EXPECT_EQ(active(), "0111");
    ExpectNear(carousel->Item(3)->Position(), front + glm::vec3(side, 0, back));
    ExpectNear(carousel->Item(1)->Position(), front + glm::vec3(-side, 0, back));

    carousel->loop = true;
    carousel->Next();  // to the last item, whose next one round the ring is item 0
    Settle();
    EXPECT_EQ(active(), "1011");
    ExpectNear(carousel->Item(3)->Position(), front);
    ExpectNear(carousel->Item(0)->Position(), front + glm::vec3(side, 0, back));
    ExpectNear(carousel->Item(2)->Position(), front + glm::vec3(-side, 0, back));
}

TEST_F(UiCarouselTest, LoopingRingKeepsTurningTheSameWayPastTheLastItem) {
    carousel->loop = true;
    carousel->JumpTo(3);
    carousel->Next();  // to item 0, which comes from the right like any next item
    loop.Frame(carousel->moveDuration * 0.5f);
    // Item 0 starts one step to the right of the front. Turning back through three steps instead
    // would bring it in from the left, with x below 2.
    EXPECT_GT(carousel->Item(0)->Position().x, 2.0f);
    Settle();
    ExpectNear(carousel->Item(0)->Position(), {2, 0, 0});
}

TEST_F(UiCarouselTest, RowLayoutAndAGivenItemList) {
    carousel->layout = CarouselSelector::Layout::Row;
    carousel->spacing = 1.5f;
    Node* a = scene.CreateNode("A");
    Node* b = scene.CreateNode("B");
    Node* c = scene.CreateNode("C");
    carousel->RefreshItems({a, b, c});
    EXPECT_EQ(carousel->Count(), 3);
    carousel->JumpTo(1);
    // In a row each item stands (index - current) * spacing from the selector's own place: A is at
    // 2 - 1.5 = 0.5 and C at 2 + 1.5 = 3.5.
    ExpectNear(a->Position(), {0.5f, 0, 0});
    ExpectNear(b->Position(), {2, 0, 0});
    ExpectNear(c->Position(), {3.5f, 0, 0});
    EXPECT_EQ(focused.back(), "B");

    // A destroyed item leaves a gap; the others keep working.
    scene.DestroyImmediate(a);
    carousel->JumpTo(0);
    EXPECT_EQ(carousel->CurrentItem(), nullptr);
    carousel->Next();
    Settle();
    // The destroyed item keeps its slot, so indices do not shift and one step from slot 0 still
    // reaches b at slot 1.
    EXPECT_EQ(carousel->CurrentItem(), b);
    ExpectNear(b->Position(), {2, 0, 0});
}

TEST_F(UiCarouselTest, EmptyCarouselIgnoresEveryOperation) {
    // The typed empty vector picks the overload that takes a list; a call without arguments is the
    // one SetUp uses to gather the items.
    carousel->RefreshItems(std::vector<Node*>{});
    focused.clear();
    carousel->Next();
    carousel->Previous();
    carousel->JumpTo(2);
    carousel->Reset();
    carousel->Select();
    EXPECT_EQ(carousel->CurrentIndex(), 0);
    EXPECT_EQ(carousel->CurrentItem(), nullptr);
    EXPECT_TRUE(focused.empty());
}

TEST_F(UiCarouselTest, DestroyingTheCarouselMidMoveEndsItsMovementQuietly) {
    carousel->Next();
    scene.DestroyImmediate(carousel->GetNode());
    Settle();
    // The move's tweens are counted by a manager that lives outside the scene, so a count of zero
    // shows that none outlived the node.
    EXPECT_EQ(TweenManager::Instance().Count(), 0u);
}

}
