/*
 * Follows keys from being won to being spent on wrapped gifts. Three is the most a player can hold
 * and also what it takes to open the panel of nine gifts; each key opens one gift. When the keys
 * run out, an advertisement can refill them and a leave button turns up later, until the ninth
 * gift closes the panel. The fixture wires the screen while its root is off, activates it, then
 * registers a handler that records granted gifts in a list the tests count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ScreenHarness.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/ADataManager.h"
#include "match/Cam.h"
#include "screens/GiftElement.h"
#include "screens/ResourceGift.h"
#include "screens/UIKeys.h"
#include "screens/UIKeysDataManager.h"

using Orvanta::GiftElement;
using Orvanta::ResourceGift;
using Orvanta::UIKeys;
using Orvanta::UIKeysDataManager;
using screentest::ScreenHarness;

namespace {

// The count is held between 0 and 3 whichever way it changes. Five single keys give 3, -5 gives 0
// rather than -2, removing from 0 stays at 0, and +10 gives 3 again.
TEST(UIKeysDataManagerTest, CountStaysWithinZeroAndThree) {
    ScreenHarness h;
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 0);
    for (int i = 0; i < 5; ++i) UIKeysDataManager::AddKey();
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 3) << "keys won beyond three are lost";
    UIKeysDataManager::AddKeys(-5);
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 0);
    UIKeysDataManager::RemoveKey();
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 0);
    UIKeysDataManager::AddKeys(10);
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 3);
    UIKeysDataManager::RemoveKey();
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 2);
    EXPECT_TRUE(Orvanta::Playframe::ADataManager::HasKey("KEYS"));
}

class UIKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Node* root = h.Node("UIKeys");
        // Off until the references below are filled in, so the screen does not become active half
        // wired. InitGifts follows the activation.
        root->SetActive(false);
        keys = root->AddComponent<UIKeys>();
        keys->uiInGameKeys = KeyBar("InGameKeys", root);
        keys->uiSpecialGift = h.Image("SpecialGift", root);
        engine::Node* panel = h.Node("BuyGift", root);
        keys->uiBuyGift = panel;
        keys->uiBuyGiftKeysBackground = h.Node("KeysBackground", panel);
        keys->uiBuyGiftKeys = KeyBar("Keys", panel);
        keys->uiBuyGiftGift = h.Node("Gifts", panel);
        keys->uiBuyGifSeeAds = h.Button("SeeAds", panel);
        keys->uiBuyGiftNoThanks = h.Button("NoThanks", panel);
        keys->pfGift = GiftTemplate(root);
        engine::Node* pool = h.Node("Pool", root);
        // Ordinary gifts have two possible contents, while "all" belongs to the special gift
        // alone; that difference in key is how a test recognises it.
        keys->gifts = {Resource(pool, "next", "Gift/next"), Resource(pool, "half", "Gift/half")};
        keys->specialGift = Resource(pool, "all", "Gift/all");
        root->SetActive(true);
        keys->InitGifts([this](GiftElement* gift) { granted.push_back(gift->giftResource->key); });
    }

    // Builds one slot per possible key, each with a single "Key" image beneath it.
    // KeyBarShowsOneKeyPerHeldKey reads the bar as Child(slot)->Child(0), so the nesting has to
    // stay this way.
    engine::Node* KeyBar(const std::string& name, engine::Node* parent) {
        engine::Node* bar = h.Node(name, parent);
        for (int i = 0; i < UIKeysDataManager::MAX_KEY; ++i) h.Image("Key", h.Node("Slot" + std::to_string(i), bar));
        return bar;
    }
    // The template starts inactive so that it does not appear as a gift of its own. Its button
    // sits on the gift's own node, which is where Open() looks it up.
    engine::Node* GiftTemplate(engine::Node* parent) {
        engine::Node* node = h.Node("Gift", parent);
        node->SetActive(false);
        node->AddComponent<engine::Image>();
        node->AddComponent<engine::Button>();
        auto* element = node->AddComponent<GiftElement>();
        element->gift = h.Image("Wrapping", node);
        engine::Node* content = h.Node("Content", node);
        element->content = content;
        element->image = h.Image("Picture", content);
        element->diamondFeatureWraper = h.Node("Diamond", node);
        element->specialFeatureWraper = h.Node("Special", node);
        element->number = h.Text("Number", node);
        return node;
    }
    ResourceGift* Resource(engine::Node* pool, const std::string& key, const std::string& sprite) {
        auto* resource = h.Node(key, pool)->AddComponent<ResourceGift>();
        resource->key = key;
        resource->sprite = {sprite};
        resource->name = "x" + key;
        return resource;
    }
    bool PanelShown() const { return keys->uiBuyGift->ActiveSelf(); }
    bool Shown(const engine::Ref<engine::Button>& b) const { return b->GetNode()->ActiveSelf(); }
    // Adds the keys first, because DisplayBuyGift leaves the panel shut with fewer than three.
    void OpenPanel() {
        UIKeysDataManager::AddKeys(3);
        keys->DisplayBuyGift();
    }
    bool Open(GiftElement* gift) { return engine::UiSystem::FindButton(gift->GetNode())->Press(); }
    // Gives the first unopened gift in list order, or null once they are all open. Open() uses its
    // argument without a check, so callers must know that a wrapped gift remains.
    GiftElement* NextWrapped() const {
        for (GiftElement* gift : keys->GetGifts())
            if (!gift->opened) return gift;
        return nullptr;
    }

    ScreenHarness h;
    UIKeys* keys = nullptr;
    std::vector<std::string> granted;
};

TEST_F(UIKeysTest, TwoKeysOpenNothingAtHome) {
    UIKeysDataManager::AddKeys(2);
    keys->DisplayBuyGift();
    EXPECT_FALSE(PanelShown());
}

TEST_F(UIKeysTest, ThreeKeysOpenNineWrappedGiftsWithExactlyOneSpecial) {
    OpenPanel();
    ASSERT_TRUE(PanelShown());
    const std::vector<GiftElement*> gifts = keys->GetGifts();
    ASSERT_EQ(gifts.size(), 9u);
    int special = 0;
    for (GiftElement* gift : gifts) {
        EXPECT_FALSE(gift->opened);
        EXPECT_TRUE(gift->gift->GetNode()->ActiveSelf());
        EXPECT_FALSE(gift->content->ActiveSelf());
        if (gift->special) {
            ++special;
            EXPECT_EQ(gift->giftResource->key, "all");
        }
    }
    EXPECT_EQ(special, 1);
    EXPECT_EQ(keys->uiSpecialGift->sprite.path, "Gift/all");
    EXPECT_FALSE(Shown(keys->uiBuyGifSeeAds));
    EXPECT_FALSE(Shown(keys->uiBuyGiftNoThanks));
    EXPECT_FALSE(keys->uiBuyGiftKeysBackground->ActiveSelf());
    h.Seconds(0.6f);
    EXPECT_TRUE(keys->uiBuyGiftKeysBackground->ActiveSelf());
}

TEST_F(UIKeysTest, EachKeyOpensOneGiftAndAnOpenGiftStaysOpen) {
    OpenPanel();
    h.Frames(1);
    GiftElement* first = NextWrapped();
    ASSERT_TRUE(Open(first));
    EXPECT_TRUE(first->opened);
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 2);
    EXPECT_EQ(granted.size(), 1u);
    // Pressing the same gift again must leave the count at 2. The return value of the press is
    // ignored, since what matters is that no key goes.
    Open(first);
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 2) << "an open gift takes no key";
    h.Seconds(0.6f);
    EXPECT_FALSE(first->gift->GetNode()->ActiveSelf());
    EXPECT_TRUE(first->content->ActiveSelf());
    // The gift may be the special one or an ordinary one, so the check is that exactly one of the
    // two decorations shows, whichever it is.
    EXPECT_NE(first->specialFeatureWraper->ActiveSelf(), first->diamondFeatureWraper->ActiveSelf());
}

// The 0.6 second wait lets the key background appear first, so finding it hidden after the third
// gift shows that spending the keys hid it. The fourth press finds 0 keys and grants nothing.
TEST_F(UIKeysTest, SpentKeysOfferAnAdvertisementThenTheLeaveButtonTwoSecondsLater) {
    OpenPanel();
    h.Seconds(0.6f);
    for (int i = 0; i < 3; ++i) Open(NextWrapped());
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 0);
    EXPECT_FALSE(keys->uiBuyGiftKeysBackground->ActiveSelf());
    EXPECT_TRUE(Shown(keys->uiBuyGifSeeAds));
    EXPECT_FALSE(Shown(keys->uiBuyGiftNoThanks));
    const size_t grantedBefore = granted.size();
    Open(NextWrapped());
    EXPECT_EQ(granted.size(), grantedBefore) << "no key, no gift";
    h.Seconds(2.1f);
    EXPECT_TRUE(Shown(keys->uiBuyGiftNoThanks));
    keys->uiBuyGiftNoThanks->Press();
    EXPECT_FALSE(PanelShown());
}

// A failed advertisement leaves 0 keys and the offer in place, so it can be pressed again. The
// successful one refills to 3 while the leave button's two-second delay is still running; after
// 2.5 more seconds the button must still be hidden, so the refill has to call off that delayed
// appearance.
TEST_F(UIKeysTest, WatchedAdvertisementRefillsTheKeysAndAFailedOneChangesNothing) {
    OpenPanel();
    for (int i = 0; i < 3; ++i) Open(NextWrapped());
    h.Frames(1);
    keys->uiBuyGifSeeAds->Press();
    h.ads().Finish(false);
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 0);
    EXPECT_TRUE(Shown(keys->uiBuyGifSeeAds));

    keys->uiBuyGifSeeAds->Press();
    h.ads().Finish(true);
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 3);
    EXPECT_FALSE(Shown(keys->uiBuyGifSeeAds));
    EXPECT_FALSE(Shown(keys->uiBuyGiftNoThanks));
    EXPECT_TRUE(keys->uiBuyGiftKeysBackground->ActiveSelf());
    h.Seconds(2.5f);
    EXPECT_FALSE(Shown(keys->uiBuyGiftNoThanks)) << "keys were added before the leave button's delay ended";
}

// Three rounds of three keys open the nine gifts, with an advertisement after the first two rounds
// only. The last key leaves the count at 0 too, but with nothing left to open there is no new
// offer. The panel closes between 2.9 and 3.1 seconds, later than the two seconds after which the
// leave button would normally have come up.
TEST_F(UIKeysTest, OpeningTheNinthGiftClosesThePanelThreeSecondsLaterWithoutTheLeaveButton) {
    OpenPanel();
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Open(NextWrapped()));
        if (round < 2) {
            keys->uiBuyGifSeeAds->Press();
            h.ads().Finish(true);
        }
    }
    EXPECT_EQ(NextWrapped(), nullptr);
    EXPECT_EQ(granted.size(), 9u);
    EXPECT_FALSE(Shown(keys->uiBuyGifSeeAds));
    h.Seconds(2.9f);
    EXPECT_TRUE(PanelShown());
    h.Seconds(0.2f);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(Shown(keys->uiBuyGiftNoThanks));
}

// With 2 keys, slots 0 and 1 show their image and slot 2 does not. The frame in between gives the
// bar a chance to pick up the new count.
TEST_F(UIKeysTest, KeyBarShowsOneKeyPerHeldKey) {
    UIKeysDataManager::AddKeys(2);
    h.Frames(1);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(keys->uiInGameKeys->Child(i)->Child(0)->ActiveSelf(), i < 2) << "slot " << i;
}

// With nothing to animate, the key is counted within the call itself; no frame runs before the
// check.
TEST_F(UIKeysTest, KeyWithoutANodeCountsAtOnce) {
    keys->AddKey(nullptr);
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 1);
}

// A key with a node is counted on arrival, not when picked up: still 0 at 0.9 seconds and 1 at
// 1.1. The node itself goes on until it has shrunk to nothing, checked at 3.1 seconds. The Cam and
// its camera are set up first because the flight needs somewhere to go.
TEST_F(UIKeysTest, FlyingKeyCountsWhenItReachesTheCamera) {
    engine::Node* camNode = h.scene().CreateNode("Cam");
    auto* cam = camNode->AddComponent<Orvanta::Cam>();
    engine::Node* cameraNode = h.scene().CreateNode("Camera");
    cameraNode->SetPosition({0, 6, -8});
    cam->SetCamera(cameraNode->AddComponent<engine::Camera>());

    engine::Node* key = h.scene().CreateNode("Key");
    h.scene().CreateNode("KeyRotation", key);
    keys->AddKey(key);
    h.Seconds(0.9f);
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 0);
    h.Seconds(0.2f);
    EXPECT_EQ(UIKeysDataManager::GetKeys(), 1);
    h.Seconds(2.0f);
    EXPECT_FLOAT_EQ(key->LocalScale().x, 0.0f);
}

}
