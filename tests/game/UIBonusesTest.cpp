/*
 * Drives a power-up bar through presses, rewarded advertisements and language changes, and checks
 * its saved counts and button labels. The first test calls the static count store directly; the
 * others share a fixture that wires a bar with three kinds while its root is inactive. Start()
 * then switches the root on and runs a frame, after which the buttons exist and can be pressed.
 * Tests that use a power-up install bar->action next, because a press without it has no effect,
 * and read the outcome from the saved count, the label and the effects list.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ScreenHarness.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/I18nManager.h"
#include "framework/OVManager.h"
#include "screens/UIBonuses.h"
#include "screens/UIBonusesBonus.h"
#include "screens/UIBonusesDataManager.h"

using Orvanta::BonusResource;
using Orvanta::UIBonuses;
using Orvanta::UIBonusesBonus;
using Orvanta::UIBonusesDataManager;
using screentest::ScreenHarness;

namespace {

TEST(UIBonusesDataManagerTest, CountsDefaultOnceAndNeverGoBelowZero) {
    ScreenHarness h;
    EXPECT_EQ(UIBonusesDataManager::GetBonus("next"), 0);
    // InitBonus sets its default only while no count has been saved. Here the count goes 1, 0, 0
    // over two uses, and the second InitBonus with 1 leaves that 0 alone, so a spent default is
    // not handed out again.
    UIBonusesDataManager::InitBonus("next", 1);
    EXPECT_EQ(UIBonusesDataManager::GetBonus("next"), 1);
    EXPECT_TRUE(engine::PrefsStore::Current().HasKey("BONUSnext1"));
    UIBonusesDataManager::ConsumeBonus("next");
    UIBonusesDataManager::ConsumeBonus("next");
    EXPECT_EQ(UIBonusesDataManager::GetBonus("next"), 0);
    UIBonusesDataManager::InitBonus("next", 1);
    EXPECT_EQ(UIBonusesDataManager::GetBonus("next"), 0) << "a count spent to 0 stays 0";
    UIBonusesDataManager::AddBonus("next", 3);
    UIBonusesDataManager::AddBonus("half", 5);
    EXPECT_EQ(UIBonusesDataManager::GetBonus("next"), 3);
    EXPECT_EQ(UIBonusesDataManager::GetBonus("half"), 5);
}

class UIBonusesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Node* root = h.Node("Bonuses");
        // The root stays off until Start(), which leaves a test room to save counts or change bar
        // fields before the bar becomes active.
        root->SetActive(false);
        bar = root->AddComponent<UIBonuses>();
        bar->bonusesDataManager = root->AddComponent<UIBonusesDataManager>();
        bar->content = h.Node("Content", root);
        bar->iTake = h.Image("iTake", root);
        // Template() stores bar in the button's uiBonuses, so bar has to be assigned before this
        // call.
        bar->pfBonus = Template(root);
        engine::Node* pool = h.Node("Kinds", root);
        // The first entry spells out std::pair to give the braced list its element type; the other
        // two are converted to that type.
        for (const auto& [key, name] : {std::pair{"next", "BONUS_NEXT"}, {"half", "BONUS_HALF"}, {"reload", "BONUS_RELOAD"}}) {
            auto* kind = h.Node(key, pool)->AddComponent<BonusResource>();
            kind->key = key;
            // The name is a translation key. It appears unchanged on the button unless the
            // framework has been started.
            kind->name = name;
            kind->image = {std::string("Sprites/UI/take-") + key};
            kind->imageBt = {std::string("Sprites/UI/bt-") + key};
            bar->bonuses.push_back(kind);
        }
    }
    void Start() {
        bar->GetNode()->SetActive(true);
        h.Frames(1);
    }
    UIBonusesBonus* Template(engine::Node* parent) {
        engine::Node* node = h.Node("Bonus", parent);
        auto* bonus = node->AddComponent<UIBonusesBonus>();
        bonus->uiBonuses = bar;
        bonus->bt = h.Button("Bt", node);
        bonus->imageAds = h.Node("Ads", node);
        bonus->tNumber = h.Text("Number", node);
        bonus->tName = h.Text("Name", node);
        return bonus;
    }
    UIBonusesBonus* Button(size_t index) const { return bar->GetBonuses().at(index); }
    // Reads the label as a player would see it: the number while its text is active, otherwise
    // "ad" for the advertisement offer. A visible "0" is therefore a different result from "ad".
    std::string Count(size_t index) const {
        UIBonusesBonus* b = Button(index);
        return b->tNumber->GetNode()->ActiveSelf() ? b->tNumber->GetText() : "ad";
    }

    ScreenHarness h;
    UIBonuses* bar = nullptr;
    // Keys of the power-ups whose action ran, in order. It stays empty in tests that install no
    // recording action.
    std::vector<std::string> effects;
};

TEST_F(UIBonusesTest, BarBuildsOneButtonPerKindInOrderWithTheirDefaults) {
    Start();
    ASSERT_EQ(bar->GetBonuses().size(), 3u);
    EXPECT_FALSE(bar->pfBonus->GetNode()->ActiveSelf());
    EXPECT_FALSE(bar->iTake->GetNode()->ActiveSelf());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Button(i)->resource->key, bar->bonuses[i]->key);
        EXPECT_EQ(Count(i), "1");
        EXPECT_EQ(Button(i)->tName->GetText(), bar->bonuses[i]->name) << "no framework: the key shows";
        EXPECT_EQ(Button(i)->bt->GetComponent<engine::Image>()->sprite.path, bar->bonuses[i]->imageBt.path);
    }
}

// The unit is spent and the action runs somewhere between 0.4 and 0.6 seconds after the press, and
// the picture is gone by 1.0. With the count at 0 the same button then shows an advertisement,
// whose reward takes the count from 0 to 2 without running the action.
TEST_F(UIBonusesTest, UseSpendsWhenThePictureHasPoppedInThenAnAdvertisementGivesTwo) {
    Start();
    bar->action = [this](UIBonusesBonus* b) { effects.push_back(b->resource->key); };
    ASSERT_TRUE(Button(1)->bt->Press());
    EXPECT_TRUE(bar->iTake->GetNode()->ActiveSelf());
    EXPECT_EQ(bar->iTake->sprite.path, "Sprites/UI/take-half");
    h.Seconds(0.4f);
    EXPECT_EQ(UIBonusesDataManager::GetBonus("half"), 1) << "spent only once the pop-in ends";
    EXPECT_TRUE(effects.empty());
    h.Seconds(0.2f);
    EXPECT_EQ(UIBonusesDataManager::GetBonus("half"), 0);
    EXPECT_EQ(effects, std::vector<std::string>{"half"});
    EXPECT_EQ(Count(1), "ad");
    h.Seconds(0.4f);
    EXPECT_FALSE(bar->iTake->GetNode()->ActiveSelf());

    Button(1)->bt->Press();
    EXPECT_EQ(h.ads().rewardedShown, 1);
    h.ads().Finish(true);
    EXPECT_EQ(Count(1), "2");
    EXPECT_EQ(effects.size(), 1u) << "the advertisement grants units, it does not use one";
}

TEST_F(UIBonusesTest, WhileAPowerUpTakesEffectNoPowerUpPressIsTaken) {
    for (int held : {1, 3}) {
        SCOPED_TRACE(held);
        effects.clear();
        // Tops the saved count up to exactly held: the first round ends at 0, so the second adds 3
        // - 0 = 3.
        UIBonusesDataManager::AddBonus("reload", held - UIBonusesDataManager::GetBonus("reload"));
        Start();
        bar->action = [this](UIBonusesBonus* b) { effects.push_back(b->resource->key); };
        ASSERT_TRUE(Button(2)->bt->Press());
        for (int press = 0; press < 3; ++press) {
            h.Seconds(0.1f);
            EXPECT_FALSE(Button(2)->bt->Press()) << "the same power-up again";
            EXPECT_FALSE(Button(0)->bt->Press()) << "another power-up";
        }
        h.Seconds(0.2f);
        EXPECT_EQ(effects, std::vector<std::string>{"reload"});
        EXPECT_EQ(UIBonusesDataManager::GetBonus("reload"), held - 1);
        for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Button(i)->bt->interactable) << i;
        h.Seconds(0.4f);
    }
    // The second round went from 3 to 2, and this press takes it to 1. Effects was cleared at the
    // start of that round, hence two entries at the end.
    ASSERT_TRUE(Button(2)->bt->Press()) << "two units left: the next press takes one";
    h.Seconds(0.6f);
    EXPECT_EQ(effects, (std::vector<std::string>{"reload", "reload"}));
    EXPECT_EQ(UIBonusesDataManager::GetBonus("reload"), 1);
}

// Hiding the bar at 0.2 seconds, before the pop-in ends, must drop the pending use for good: half
// a second later the count is still 1 and no action has run.
TEST_F(UIBonusesTest, APowerUpWhoseQuestionWentDuringThePopInIsNeitherSpentNorUsed) {
    Start();
    bar->action = [this](UIBonusesBonus* b) { effects.push_back(b->resource->key); };
    ASSERT_TRUE(Button(0)->bt->Press());
    h.Seconds(0.2f);
    bar->GetNode()->SetActive(false);  // the question moved on
    h.Seconds(0.5f);
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(UIBonusesDataManager::GetBonus("next"), 1);
    bar->GetNode()->SetActive(true);
    // The test enables the buttons itself here, so it does not depend on the abandoned use to do
    // so.
    bar->SetInteractable(true);
    ASSERT_TRUE(Button(0)->bt->Press()) << "the next question takes a press again";
    h.Seconds(0.6f);
    EXPECT_EQ(effects, std::vector<std::string>{"next"});
    EXPECT_EQ(UIBonusesDataManager::GetBonus("next"), 0);
}

// Saving 0 before Start() keeps the bar's default of 1 from applying, so the first press goes to
// the advertisement. The action is an empty function rather than unset, because an unset one would
// stop the press earlier.
TEST_F(UIBonusesTest, FailedAdvertisementGrantsNothing) {
    UIBonusesDataManager::InitBonus("next", 0);
    Start();
    bar->action = [](UIBonusesBonus*) {};
    Button(0)->bt->Press();
    h.ads().Finish(false);
    EXPECT_EQ(UIBonusesDataManager::GetBonus("next"), 0);
    EXPECT_EQ(Count(0), "ad");
}

// A reward of 0 switches the offer off: the label reads "0" rather than "ad", and a press neither
// shows an advertisement nor runs the action.
TEST_F(UIBonusesTest, WithoutAdvertisementsAnEmptyKindShowsZeroAndDoesNothing) {
    bar->adsNumberRewards = 0;
    UIBonusesDataManager::InitBonus("reload", 0);
    Start();
    bar->action = [this](UIBonusesBonus* b) { effects.push_back(b->resource->key); };
    EXPECT_EQ(Count(2), "0");
    Button(2)->bt->Press();
    h.Seconds(1.0f);
    EXPECT_EQ(h.ads().rewardedShown, 0);
    EXPECT_TRUE(effects.empty());
}

TEST_F(UIBonusesTest, PressBeforeTheHandlerIsInstalledSpendsNothing) {
    Start();
    Button(0)->bt->Press();
    h.Seconds(1.0f);
    EXPECT_EQ(UIBonusesDataManager::GetBonus("next"), 1);
    EXPECT_EQ(h.ads().rewardedShown, 0);
    EXPECT_FALSE(bar->iTake->GetNode()->ActiveSelf());
}

// Each default of 1 plus 5 gives 6. No frame runs between adding and reading, so AddBonus has to
// refresh the labels itself.
TEST_F(UIBonusesTest, AddingThroughTheBarRefreshesEveryButtonAtOnce) {
    Start();
    for (const char* key : {"next", "half", "reload"}) bar->AddBonus(key, 5);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Count(i), "6");
}

// The change made while hidden must also survive the bar being shown again.
TEST_F(UIBonusesTest, ButtonsSwitchWhileTheBarItselfIsHidden) {
    Start();
    bar->GetNode()->SetActive(false);
    bar->SetInteractable(false);
    bar->GetNode()->SetActive(true);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Button(i)->bt->interactable);
}


// The language is set before Start(), so the first labels are already French.
TEST_F(UIBonusesTest, NamesAreTranslatedAndFollowALanguageChangeAtOnce) {
    Orvanta::Playframe::OVManager* root = Orvanta::Playframe::OVManager::StartUp();
    ASSERT_NE(root, nullptr);
    root->i18nManager->SetLanguage("FR");
    Start();
    EXPECT_EQ(Button(0)->tName->GetText(), "Passer");
    EXPECT_EQ(Button(2)->tName->GetText(), "Nouvelle question");
    // The loop steps through the languages until it meets DE, so it ends only if DE is among those
    // NextLanguages visits. No frame runs before the labels are read.
    bar->GetNode()->SetActive(false);
    while (root->i18nManager->GetLanguage() != "DE") root->i18nManager->NextLanguages();
    EXPECT_EQ(Button(0)->tName->GetText(), "Überspringen") << "a hidden bar follows too";
    EXPECT_EQ(Button(2)->tName->GetText(), "Neue Frage");
}

}
