/*
 * Checks the finish screen in two layers. The first calls the static sums of MenuFinish with plain
 * numbers and needs no scene: the claimable amount, the split into coins and the unlock gauge. The
 * second shows the screen through a game controller that enters Finish, presses its buttons,
 * decides how the advertisement ends and steps the clock until the game is back at Home.
 */
#include <gtest/gtest.h>

#include "screens/MenuFinish.h"

using Orvanta::MenuFinish;

namespace {

TEST(MenuFinishTest, ClaimableAmountIsTheLargerOfTripleAndATenthOfTheMapsBestReward) {
    struct Case {
        int money, moneyMax, reward;
    };
    // The reward is the larger of three times the money and the money plus a tenth of moneyMax.
    // For 50 on 2000 that is 150 against 250; for 100 on 2099 it is 300 against 309, the tenth
    // being cut to 209.
    for (const Case& c : {Case{50, 2000, 250}, Case{1000, 1000, 3000}, Case{50, 100, 150}, Case{150, 1999, 450},
                          Case{100, 2099, 309}, Case{0, 0, 0}}) {
        EXPECT_EQ(MenuFinish::MoneyReward(c.money, c.moneyMax), c.reward) << c.money << " on " << c.moneyMax;
    }
}

TEST(MenuFinishTest, PayoutSplitsIntoCoinsInSinglePrecisionAndNeverCreditsLess) {
    struct Case {
        float money;
        int moneyMax, count, value;
    };
    // A coin is worth a hundredth of moneyMax and the count is rounded up: 250 on 2000 is 12.5
    // coins of 20, so 13 coins pay 260. For 300 on 1000 the single-precision result lies just
    // above 30 and becomes 31. No money gives no coins and a value of 0.
    for (const Case& c : {Case{250, 2000, 13, 20}, Case{300, 1000, 31, 10}, Case{1000, 1000, 100, 10},
                          Case{3000, 1000, 300, 10}, Case{50, 100, 50, 1}, Case{0, 1000, 0, 0}}) {
        const MenuFinish::CoinSplit coins = MenuFinish::SplitCoins(c.money, c.moneyMax);
        EXPECT_EQ(coins.count, c.count) << c.money << " on " << c.moneyMax;
        EXPECT_EQ(coins.value, c.value) << c.money << " on " << c.moneyMax;
        EXPECT_GE(static_cast<float>(coins.count * coins.value), c.money);
    }
}

TEST(MenuFinishTest, PayoutOnAMapWithoutRewardScaleStillPaysAsOneCoin) {
    // A moneyMax of 0 would make each coin worth nothing, so the whole sum goes into a single
    // coin.
    const MenuFinish::CoinSplit coins = MenuFinish::SplitCoins(150, 0);
    EXPECT_EQ(coins.count, 1);
    EXPECT_EQ(coins.value, 150);
}

TEST(MenuFinishTest, UnlockGaugeIsFedOnlyOnTheNewestMapWhileAMapIsLeftToUnlock) {
    // The arguments are the newest unlocked map, the number of maps and the map played. With four
    // maps the last index is 3, so newest map 2 still has one to unlock and 3 has none.
    EXPECT_TRUE(MenuFinish::FeedsUnlock(0, 4, 0));
    EXPECT_TRUE(MenuFinish::FeedsUnlock(2, 4, 2));
    EXPECT_FALSE(MenuFinish::FeedsUnlock(2, 4, 1)) << "an older map replayed";
    EXPECT_FALSE(MenuFinish::FeedsUnlock(3, 4, 3)) << "every map already unlocked";
    EXPECT_FALSE(MenuFinish::FeedsUnlock(0, 1, 0));
}

TEST(MenuFinishTest, UnlockFillScalesFromTheBestRankDownToNothing) {
    struct Case {
        int maxPlayers, rank;
        bool quiz;
        float fill;
    };
    // 11 desks: c is 10 in Quiz and 9 in the majority mode.
    for (const Case& c : {Case{11, 1, true, 1.0f}, Case{11, 6, true, 0.5f}, Case{11, 10, true, 0.1f},
                          Case{11, 11, true, 0.0f}, Case{11, 1, false, 1.0f}, Case{11, 0, false, 10.0f / 9.0f},
                          Case{11, 9, false, 1.0f / 9.0f}, Case{11, 12, true, -0.1f}}) {
        EXPECT_NEAR(MenuFinish::UnlockFill(c.maxPlayers, c.rank, c.quiz), c.fill, 1e-6f)
            << "rank " << c.rank << (c.quiz ? " quiz" : " majority");
    }
}

TEST(MenuFinishTest, UnlockFillOnAMapWithTooFewDesksIsNothingRatherThanADivisionByZero) {
    // One desk in Quiz and two in the majority mode both bring c down to 0.
    EXPECT_EQ(MenuFinish::UnlockFill(1, 1, true), 0.0f);
    EXPECT_EQ(MenuFinish::UnlockFill(2, 1, false), 0.0f);
}

}

#include "ScreenHarness.h"
#include "content/DataManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "match/Game.h"

namespace {

using Orvanta::Game;
using screentest::ScreenHarness;

// The finish screen shown by the game controller entering Finish.
class MenuFinishScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.scene().CreateNode("DataManager")->AddComponent<Orvanta::DataManager>();
        engine::Node* gameNode = h.scene().CreateNode("Game");
        gameNode->SetActive(false);
        game = gameNode->AddComponent<Game>();
        engine::Node* node = h.Node("MenuFinish", gameNode);
        // Stays inactive through the setup; entering Finish is what shows it.
        node->SetActive(false);
        finish = node->AddComponent<MenuFinish>();
        finish->bNoThanks = h.Button("bNoThanks", node);
        finish->bClaim = h.Button("bClaim", node);
        finish->tRank = h.Text("tRank", node);
        finish->tMoney = h.Text("tMoney", node);
        finish->tMoneyClaim = h.Text("tMoneyClaim", node);
        game->menuFinish = finish;
        gameNode->SetActive(true);
        // Lets the controller take its first step before Finish is set, so that step cannot undo
        // it.
        h.Frames(1);
        game->SetState(Game::States::Finish);
        h.Frames(1);
    }

    ScreenHarness h;
    Game* game = nullptr;
    MenuFinish* finish = nullptr;
};

TEST_F(MenuFinishScreenTest, ShowsTheRankAndOffersTheClaimWhileAnAdvertisementIsReady) {
    EXPECT_TRUE(finish->GetNode()->ActiveSelf());
    EXPECT_EQ(finish->tRank->GetText(), "TOP 0");
    EXPECT_TRUE(finish->_canSeeAds);
    EXPECT_TRUE(finish->bClaim->interactable);
    EXPECT_TRUE(finish->bNoThanks->interactable);
    // The claim button follows the advertisement's readiness frame by frame, hence the single
    // frame before the check.
    h.ads().ready = false;
    h.Frames(1);
    EXPECT_FALSE(finish->bClaim->interactable);
}

TEST_F(MenuFinishScreenTest, DeclinePaysAfterTheInterstitialAndReturnsHomeTwoAndAHalfSecondsLater) {
    ASSERT_TRUE(finish->bNoThanks->Press());
    EXPECT_EQ(h.ads().interstitialShown, 1);
    EXPECT_FALSE(finish->bNoThanks->interactable);
    EXPECT_FALSE(finish->_canSeeAds);
    h.Seconds(2.4f);
    EXPECT_EQ(game->state(), Game::States::Finish);
    h.Seconds(0.2f);
    EXPECT_EQ(game->state(), Game::States::Home);
}

TEST_F(MenuFinishScreenTest, ClaimPaysHalfASecondAfterTheAdvertisementAndAFailedOneChangesNothing) {
    ASSERT_TRUE(finish->bClaim->Press());
    h.ads().Finish(false);
    EXPECT_TRUE(finish->_canSeeAds);
    EXPECT_TRUE(finish->bNoThanks->interactable);
    // The failed advertisement left both buttons usable, so the claim can be pressed again.
    finish->bClaim->Press();
    h.ads().Finish(true);
    EXPECT_FALSE(finish->bNoThanks->interactable);
    h.Frames(1);
    EXPECT_FALSE(finish->bClaim->interactable);
    // Half a second to the payout and 2.5 s to Home make 3 s, which this wait and the next one
    // bracket.
    h.Seconds(2.9f);
    EXPECT_EQ(game->state(), Game::States::Finish);
    h.Seconds(0.2f);
    EXPECT_EQ(game->state(), Game::States::Home);
}

}
