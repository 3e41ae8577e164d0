/*
 * Drives the home screen, the coin counter and the map-unlocking gauge in a small scene, checking
 * both what is displayed and what is saved. HomeScene wires up the managers, the game and the home
 * menu; MenuHomeTest adds a coin counter to that scene and UnlockMapTest a gauge. A test changes
 * the save data or calls a screen, advances frames or seconds through the harness, then reads the
 * widgets and the save. The gauge and the home menu meet in the save data and the newMap flag: a
 * full bar unlocks the next map and raises the flag, which makes the home menu pulse its next
 * button. The first two tests call static functions and need no scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ScreenHarness.h"
#include "content/DataManager.h"
#include "content/ResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/Game.h"
#include "screens/MenuHome.h"
#include "screens/MenuMoney.h"
#include "framework/I18nManager.h"
#include "framework/OVManager.h"
#include "screens/UnlockMap.h"

using Orvanta::DataManager;
using Orvanta::Game;
using Orvanta::MenuHome;
using Orvanta::MenuMoney;
using Orvanta::ResourcesManager;
using Orvanta::UnlockMap;
using screentest::ScreenHarness;

namespace {

TEST(UnlockMapMathTest, FillAddsUpToOneAndIgnoresWhatIsNotPositive) {
    // NaN compares false with everything, so it has to fall on the "not positive" side; one NaN
    // added to the save would make every later sum NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float saved, fill, stored;
    };
    // 0.7 + 0.5 would be 1.2 and is capped at 1; zero, negative and NaN fills leave 0.4 as it was,
    // and a bar that is already full stays at 1.
    for (const Case& c : {Case{0.7f, 0.5f, 1.0f}, Case{0.2f, 0.3f, 0.5f}, Case{0.4f, 0.0f, 0.4f},
                          Case{0.4f, -0.2f, 0.4f}, Case{0.4f, nan, 0.4f}, Case{1.0f, 0.1f, 1.0f}}) {
        EXPECT_FLOAT_EQ(UnlockMap::AddedFill(c.saved, c.fill), c.stored) << c.saved << " + " << c.fill;
    }
}

// Rounding down keeps "100%" for a bar that is really full: 0.999 gives 99.9 and shows 99%, and
// 0.375 gives 37.5 and shows 37%.
TEST(UnlockMapMathTest, PercentIsTheFloorOfTheFill) {
    EXPECT_EQ(UnlockMap::PercentText(0.999f), "99%");
    EXPECT_EQ(UnlockMap::PercentText(1.0f), "100%");
    EXPECT_EQ(UnlockMap::PercentText(0.375f), "37%");
    EXPECT_EQ(UnlockMap::PercentText(0.0f), "0%");
}

// A game controller, the save data and a catalogue of four maps whose templates do not matter here.
class HomeScene : public ::testing::Test {
protected:
    void SetUp() override {
        data = h.scene().CreateNode("DataManager")->AddComponent<DataManager>();
        resources = h.scene().CreateNode("ResourcesManager")->AddComponent<ResourcesManager>();
        // Four entries make 0 to 3 the valid values of numMap, which the browsing test relies on.
        resources->maps = {{"Test/Map0"}, {"Test/Map1"}, {"Test/Map2"}, {"Test/Map3"}};
        engine::Node* gameNode = h.scene().CreateNode("Game");
        // Game and MenuHome are put together on inactive nodes so that neither becomes active
        // before its fields are assigned.
        gameNode->SetActive(false);
        game = gameNode->AddComponent<Game>();

        engine::Node* homeNode = h.Node("MenuHome", gameNode);
        homeNode->SetActive(false);
        home = homeNode->AddComponent<MenuHome>();
        for (auto* field : {&home->bSetting, &home->bThisOrThat, &home->bQuiz, &home->bInventory, &home->bNext,
                            &home->bPrevious})
            *field = h.Button("Button", homeNode);
        home->iLock = h.Image("iLock", homeNode);
        home->tMoney = h.Text("tMoney", homeNode);
        // This sets the menu's own flag; the menu becomes active in the scene when its parent, the
        // game node, is switched on below.
        homeNode->SetActive(true);
        game->menuHome = home;
        gameNode->SetActive(true);
        h.Frames(1);
    }

    // The components live on nodes of the harness's scene, so the raw pointers below own nothing.
    // GoogleTest builds a new fixture for each test, which gives each one its own harness.
    ScreenHarness h;
    DataManager* data = nullptr;
    ResourcesManager* resources = nullptr;
    Game* game = nullptr;
    MenuHome* home = nullptr;
};

class MenuHomeTest : public HomeScene {
protected:
    // Builds the counter on an inactive node and activates it once both widgets are assigned. The
    // text is brought up to date by a frame, so callers advance one before reading it.
    MenuMoney* CoinCounter() {
        engine::Node* node = h.Node("MenuMoney");
        node->SetActive(false);
        auto* money = node->AddComponent<MenuMoney>();
        money->tMoney = h.Text("tMoney", node);
        money->iMoney = h.Image("iMoney", node);
        node->SetActive(true);
        return money;
    }
};

TEST_F(MenuHomeTest, BrowsingStopsAtBothEndsAndLockedMapsHideTheStartButtons) {
    data->NextNumMap();  // maps 0 and 1 unlocked
    h.Frames(1);
    EXPECT_EQ(game->numMap, 0);
    EXPECT_FALSE(home->bPrevious->interactable);
    EXPECT_TRUE(home->bNext->interactable);
    // Called directly because the button is disabled here: the method must also hold at map 0 by
    // itself.
    home->PrevMap();
    EXPECT_EQ(game->numMap, 0);

    // Two presses lead from map 0 to map 2. Locked maps can be browsed; they show the lock in
    // place of the start buttons.
    home->bNext->Press();
    home->bNext->Press();
    h.Frames(1);
    EXPECT_EQ(game->numMap, 2);
    EXPECT_FALSE(home->bThisOrThat->GetNode()->ActiveSelf());
    EXPECT_FALSE(home->bQuiz->GetNode()->ActiveSelf());
    EXPECT_TRUE(home->iLock->GetNode()->ActiveSelf());

    // Starting at 2, two steps would give 4, but browsing stops at 3, the last of the four maps.
    home->NextMap();
    home->NextMap();
    h.Frames(1);
    EXPECT_EQ(game->numMap, 3);
    EXPECT_FALSE(home->bNext->interactable);
    // Two steps back from 3 reach map 1, which is unlocked, so the start buttons return and the
    // lock goes away.
    home->PrevMap();
    home->PrevMap();
    h.Frames(1);
    EXPECT_EQ(game->numMap, 1);
    EXPECT_TRUE(home->bThisOrThat->GetNode()->ActiveSelf());
    EXPECT_FALSE(home->iLock->GetNode()->ActiveSelf());
}

TEST_F(MenuHomeTest, ModeButtonStartsTheMatchOnceTheInterstitialHasClosed) {
    // An empty bank would block the start, as the next test shows, so the Quiz questions must be
    // present for the press to mean anything.
    ASSERT_TRUE(resources->HasQuestions(Game::Mode::Quiz));
    ASSERT_TRUE(home->bQuiz->Press());
    // The test advances no frame after the press, so the advertisement, the choice of mode and the
    // start of the match are all expected by the time Press() returns.
    EXPECT_EQ(h.ads().interstitialShown, 1);
    EXPECT_EQ(game->mode, Game::Mode::Quiz);
    EXPECT_EQ(game->state(), Game::States::Playing);
}

TEST_F(MenuHomeTest, ModeWithAnEmptyQuestionBankIsNeverStarted) {
    resources->questionsTot.clear();
    // The buttons take their interactable state from a per-frame check, so the emptied bank shows
    // after one frame.
    h.Frames(1);
    EXPECT_FALSE(home->bThisOrThat->interactable);
    EXPECT_TRUE(home->bQuiz->interactable);
    // The main key is a second way to start a match and must not get around the empty bank either.
    engine::Input::HandleKey(engine::Key::Main);
    EXPECT_NE(game->state(), Game::States::Playing);
    home->bThisOrThat->interactable = true;  // a press that raced the frame's check
    home->bThisOrThat->Press();
    // The bank is checked again on the press, before the advertisement, so the player does not sit
    // through one for a match that cannot start.
    EXPECT_EQ(h.ads().interstitialShown, 0);
    EXPECT_NE(game->state(), Game::States::Playing);
    EXPECT_TRUE(engine::Log::Contains("no question for mode 1"));
}

// The pulse runs from the resting scale 0.8 up to 1.0 in 0.3 s and back in another 0.3 s, while
// the green part of the colour falls from 1 to 0 on the way up.
TEST_F(MenuHomeTest, NewMapPulsesTheNextButtonUntilThePlayerReachesIt) {
    data->NextNumMap();
    home->newMap = true;
    home->Display();
    engine::Node* next = home->bNext->GetNode();
    EXPECT_FLOAT_EQ(next->LocalScale().x, 0.8f);
    h.Seconds(0.3f);
    EXPECT_NEAR(next->LocalScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(home->bNext->GetComponent<engine::Image>()->color.g, 0.0f, 1e-3f);
    h.Seconds(0.3f);
    EXPECT_NEAR(next->LocalScale().x, 0.8f, 1e-3f) << "the pulse goes back and forth";
    // Stepping to map 1 reaches the newly unlocked map. That clears the flag and must restore
    // scale 0.8 and white, wherever the pulse had got to.
    home->NextMap();
    EXPECT_FALSE(home->newMap);
    h.Seconds(0.5f);
    EXPECT_FLOAT_EQ(next->LocalScale().x, 0.8f);
    EXPECT_EQ(home->bNext->GetComponent<engine::Image>()->color, engine::Color::White());
}

// Adds the gauge to the home scene and leaves it hidden, so that a test can prepare the saved fill
// before Show() makes the gauge read it.
class UnlockMapTest : public HomeScene {
protected:
    void SetUp() override {
        HomeScene::SetUp();
        engine::Node* node = h.Node("UnlockMap");
        node->SetActive(false);
        gauge = node->AddComponent<UnlockMap>();
        gauge->iImage = h.Image("iImage", node);
        gauge->iFill = h.Image("iFill", node);
        gauge->tFill = h.Text("tFill", node);
        gauge->fxReward = h.Node("fxReward", node);
    }
    void Show() { gauge->GetNode()->SetActive(true); }
    void Hide() { gauge->GetNode()->SetActive(false); }

    UnlockMap* gauge = nullptr;
};

TEST_F(UnlockMapTest, FillReachingOneUnlocksTheNextMapWhileTheGaugeIsShown) {
    data->SetUnlockMapFill(0.7f);
    Show();
    EXPECT_FLOAT_EQ(gauge->iFill->fillAmount, 0.7f);
    // The saved fill jumps straight to 1 (0.7 + 0.5, capped), while the bar follows at 0.5 per
    // second and needs 0.3 / 0.5 = 0.6 s. After 0.5 s it stands at 0.95, so nothing is unlocked
    // yet; 0.2 s later it is full.
    gauge->AddFill(0.5f);
    EXPECT_FLOAT_EQ(data->GetUnlockMapFill(), 1.0f);
    EXPECT_EQ(data->GetNumMap(), 0) << "unlocking happens in the gauge's frames";
    h.Seconds(0.5f);
    EXPECT_EQ(data->GetNumMap(), 0) << "the bar takes 0.6 s to fill the last 0.3";
    h.Seconds(0.2f);
    EXPECT_TRUE(gauge->fxReward->ActiveSelf());
    EXPECT_EQ(gauge->tFill->GetText(), "100%");
    EXPECT_EQ(data->GetNumMap(), 1);
    // The saved fill restarts at 0 for the next map although the bar still displays 100% under the
    // reward.
    EXPECT_FLOAT_EQ(data->GetUnlockMapFill(), 0.0f);
    EXPECT_TRUE(home->newMap);
    h.Seconds(1.0f);
    EXPECT_EQ(data->GetNumMap(), 1) << "frozen while the reward shows";
    EXPECT_FLOAT_EQ(gauge->iFill->fillAmount, 1.0f);
}

TEST_F(UnlockMapTest, FullFillSavedWhileHiddenUnlocksInTheFirstFrameShown) {
    // Adding to a hidden gauge changes the save, capped here from 2 to 1. The unlocking waits,
    // because an inactive node gets no frames.
    gauge->AddFill(2.0f);
    EXPECT_FLOAT_EQ(data->GetUnlockMapFill(), 1.0f);
    h.Frames(3);
    EXPECT_EQ(data->GetNumMap(), 0);
    Show();
    EXPECT_FLOAT_EQ(gauge->iFill->fillAmount, 1.0f) << "shown full at once";
    h.Frames(1);
    EXPECT_EQ(data->GetNumMap(), 1);
    const float scale = gauge->iImage->GetNode()->LocalScale().x;
    h.Seconds(0.5f);
    EXPECT_FLOAT_EQ(gauge->iImage->GetNode()->LocalScale().x, scale) << "the pulse ended when the gauge was shown";
    // Showing the gauge again starts from the save, which the unlocking has emptied: no reward and
    // a bar at 0.
    Hide();
    Show();
    EXPECT_FALSE(gauge->fxReward->ActiveSelf());
    EXPECT_FLOAT_EQ(gauge->iFill->fillAmount, 0.0f);
}

TEST_F(UnlockMapTest, APulseStoppedPartWayLeavesThePictureAtItsOwnSize) {
    for (float stoppedAfter : {0.3f, 0.5f, 1.4f}) {
        // The fill is set again in each round because the unlocking empties it. From 0.9 the bar
        // is full after 0.1 / 0.5 = 0.2 s, before the earliest stop at 0.3 s.
        data->SetUnlockMapFill(0.9f);
        Show();
        gauge->AddFill(0.1f);
        h.Seconds(stoppedAfter);
        // Makes sure the picture really is enlarged when the gauge is hidden; without this the
        // checks for size 1 could pass with no pulse at all.
        ASSERT_GT(gauge->iImage->GetNode()->LocalScale().x, 1.01f) << "pulsing";
        Hide();
        Show();
        EXPECT_FLOAT_EQ(gauge->iImage->GetNode()->LocalScale().x, 1.0f) << stoppedAfter;
        h.Seconds(0.5f);
        EXPECT_FLOAT_EQ(gauge->iImage->GetNode()->LocalScale().x, 1.0f) << stoppedAfter;
        Hide();
    }
}

TEST_F(UnlockMapTest, BarGrowsAtHalfAFillPerSecondTowardsTheSavedFill) {
    data->SetUnlockMapFill(0.2f);
    Show();
    gauge->AddFill(0.4f);
    // After 0.4 s the bar has grown by 0.2, from 0.2 to 0.4. It needs 0.8 s to reach 0.6, so at
    // 0.9 s it must have stopped there and not run past.
    h.Seconds(0.4f);
    EXPECT_NEAR(gauge->iFill->fillAmount, 0.4f, 1e-4f);
    h.Seconds(0.5f);
    EXPECT_NEAR(gauge->iFill->fillAmount, 0.6f, 1e-4f);
    EXPECT_EQ(data->GetNumMap(), 0);
    gauge->AddFill(0.0f);
    gauge->AddFill(-1.0f);
    EXPECT_NEAR(data->GetUnlockMapFill(), 0.6f, 1e-6f);
}

TEST_F(MenuHomeTest, CoinCounterShowsTheSavedCoinsWithSeparators) {
    MenuMoney* money = CoinCounter();
    data->AddCoins(1234567);
    h.Frames(1);
    EXPECT_EQ(money->tMoney->GetText(), "1,234,567");
}

TEST_F(MenuHomeTest, CoinCounterFollowsTheLanguageOfTheShippedTables) {
    // Brings up the framework, whose i18nManager holds the language that the counter formats with.
    Orvanta::Playframe::OVManager* root = Orvanta::Playframe::OVManager::StartUp();
    ASSERT_NE(root, nullptr);
    MenuMoney* money = CoinCounter();
    data->AddCoins(1270);
    const struct {
        const char* language;
        const char* shown;
    } cases[] = {{"EN", "1,270"}, {"FR", "1\u00a0270"}, {"DE", "1.270"}, {"ES", "1.270"}, {"JA", "1,270"}};
    for (const auto& c : cases) {
        root->i18nManager->SetLanguage(c.language);
        // The coins stay the same throughout the loop, so the counter has to react to the language
        // change itself within one frame.
        h.Frames(1);
        EXPECT_EQ(money->tMoney->GetText(), c.shown) << c.language;
    }
}

}
