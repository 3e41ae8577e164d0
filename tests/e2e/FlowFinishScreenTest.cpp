/*
 * Plays the finish screen of a lost quiz match along its two ways home: claiming the larger amount
 * for a rewarded advertisement, or declining and taking the base after an interstitial. SetUp
 * brings the game to that screen and keeps the offered amounts, which the tests compare with the
 * saved COINS1 row and the wallet text. The two can differ for a while, because the base is saved
 * when the screen shows but the wallet counts up only as coins land.
 */
#include <gtest/gtest.h>

#include "FlowHelpers.h"

using namespace flow;

namespace {

// A match lost on its first question (rank 11 of 11 on the first map) reaches the finish screen
// quickly: the screen offers 50 coins, or 150 for a rewarded advertisement.
class FlowFinishScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Started());
        FlowGame::FinishOffer offer;
        ASSERT_TRUE(game.LoseAQuizMatch(offer));
        moneyMax = offer.moneyMax;
        base = offer.base;
        claim = offer.claim;
        ASSERT_EQ(game.Text("MenuFinish", "tRank"), "TOP 11");
        ASSERT_EQ(base, 50) << "the last rank pays the minimum";
        // With a base of 50 the triple gives 150; the other term is larger only once moneyMax
        // reaches 1010, since 50 + 101 = 151.
        ASSERT_EQ(claim, std::max(3 * base, base + moneyMax / 10));
    }

    // Declared before game, which needs the path when it is built and must be gone before the
    // folder is removed.
    TempDir data;
    FlowGame game{data.Path(), 11};
    int moneyMax = 0, base = 0, claim = 0;
};

TEST_F(FlowFinishScreen, ClaimingWithARewardedAdvertisementWatchedToTheEndPaysTheLargerAmount) {
    ASSERT_TRUE(game.WaitUntil([&] { return game.Interactable("MenuFinish", "bClaim"); }, 10.0, "the claim button"));
    ASSERT_TRUE(game.Click("MenuFinish", "bClaim"));
    ASSERT_TRUE(game.AdShown());
    // Read with the advertisement already up, so the 3 s stepped next must not show in it.
    const double frozen = game.GameTime();
    game.Step(3.0);
    EXPECT_NEAR(game.GameTime(), frozen, 1e-6) << "game time stands still under the advertisement";
    ASSERT_TRUE(game.WatchAd(true));
    EXPECT_FALSE(game.Interactable("MenuFinish", "bNoThanks")) << "the claim took the payout";
    game.Step(0.1);
    EXPECT_FALSE(game.Interactable("MenuFinish", "bClaim"));

    ASSERT_TRUE(game.WaitForGameState(game_state::Home, 10.0));
    // Each coin is worth ceil(150 / count): the wallet gets at least the claimed amount.
    EXPECT_EQ(game.PrefInt("COINS1"), CreditedCoins(claim, moneyMax));
    EXPECT_GE(game.PrefInt("COINS1"), claim);
    EXPECT_EQ(AmountOf(game.Text("MenuMoney", "tMoney")), game.PrefInt("COINS1"));
}

TEST_F(FlowFinishScreen, AnAdvertisementClosedEarlyGrantsNothingAndDecliningPaysTheBaseAfterTheInterstitial) {
    ASSERT_TRUE(game.WaitUntil([&] { return game.Interactable("MenuFinish", "bClaim"); }, 10.0, "the claim button"));
    ASSERT_TRUE(game.Click("MenuFinish", "bClaim"));
    ASSERT_TRUE(game.WatchAd(false)) << "closed as soon as it may be, before the reward";
    game.Step(0.5);
    // The game stays on the finish screen, so the player can still choose either button.
    EXPECT_EQ(game.GameState(), game_state::Finish);
    EXPECT_EQ(game.PrefInt("COINS1"), base) << "only the base, saved as the screen showed";
    EXPECT_TRUE(game.Interactable("MenuFinish", "bNoThanks"));
    EXPECT_TRUE(game.WaitUntil([&] { return game.Interactable("MenuFinish", "bClaim"); }, 5.0,
                               "the claim offered again once an advertisement is ready"));

    // Without this wait the decline could go straight to the payout, and the checks below would
    // find no advertisement.
    ASSERT_TRUE(game.WaitInterstitialDue());
    // Taken before the click, so both Played checks look only at sounds from here on: no coin
    // during the interstitial, coins after it.
    const size_t sounds = game.SoundCount();
    ASSERT_TRUE(game.Click("MenuFinish", "bNoThanks"));
    EXPECT_FALSE(game.Interactable("MenuFinish", "bClaim"));
    EXPECT_FALSE(game.Interactable("MenuFinish", "bNoThanks"));
    ASSERT_TRUE(game.AdShown()) << "an interstitial comes before the payout";
    game.Step(3.0);
    EXPECT_EQ(game.Text("MenuMoney", "tMoney"), "0") << "no coin flies while the interstitial shows";
    EXPECT_FALSE(game.Played("coin", sounds));
    ASSERT_TRUE(game.WatchAd(false));

    ASSERT_TRUE(game.WaitForGameState(game_state::Home, 10.0));
    EXPECT_TRUE(game.Played("coin", sounds));
    // Still 50 after the coins have landed: the payout must not add the base saved earlier a
    // second time.
    EXPECT_EQ(game.PrefInt("COINS1"), base);
    EXPECT_EQ(game.Text("MenuMoney", "tMoney"), "50");
    EXPECT_EQ(game.PrefInt("LEVEL1"), 2) << "a lost match advances the level too";
}

}
