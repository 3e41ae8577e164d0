// The game killed at any moment after a match's finish screen appears keeps the match's coins: the
// base amount is saved as the screen shows, a granted claim as it is granted, and the flying
// coins only show what is saved. Each case plays a match to the finish screen, goes on to one
// moment of the payout, kills the game with SIGKILL and reads the store it left.
#include <gtest/gtest.h>

#include <string>

#include "FlowHelpers.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

using namespace flow;

namespace {

struct KillMoment {
    const char* name;
    bool claim;          // claims through a rewarded advertisement instead of declining
    double afterChoice;  // seconds played after the choice; negative: killed before choosing
};

void PrintTo(const KillMoment& moment, std::ostream* out) { *out << moment.name; }

class FlowPayoutKillTest : public ::testing::TestWithParam<KillMoment> {};

TEST_P(FlowPayoutKillTest, AKillLosesNoCoinOfTheMatch) {
    const KillMoment& moment = GetParam();
    TempDir data;
    FlowGame::FinishOffer offer;
    {
        FlowGame game(data.Path(), 11);
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(game.LoseAQuizMatch(offer));
        ASSERT_GT(offer.base, 0);
        if (moment.afterChoice >= 0.0) {
            if (moment.claim) {
                ASSERT_TRUE(game.WaitUntil([&] { return game.Interactable("MenuFinish", "bClaim"); }, 10.0,
                                           "the claim button"));
                ASSERT_TRUE(game.Click("MenuFinish", "bClaim"));
                ASSERT_TRUE(game.WatchAd(true));
            } else {
                ASSERT_TRUE(game.Click("MenuFinish", "bNoThanks"));
                if (game.AdShown()) {
                    ASSERT_TRUE(game.WatchAd(false));
                }
            }
            if (moment.afterChoice > 0.0) game.Step(moment.afterChoice);
        }
        game.Kill();
    }
    engine::Log::SetEcho(false);
    engine::PrefsStore store;
    ASSERT_TRUE(store.Open(data.Path() + "/prefs.sqlite"));
    EXPECT_EQ(store.GetInt("LEVEL1", 1), 2);
    EXPECT_EQ(store.GetInt("COINS1", 0), CreditedCoins(moment.claim ? offer.claim : offer.base, offer.moneyMax));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, FlowPayoutKillTest,
    ::testing::Values(KillMoment{"OnTheFinishScreen", false, -1.0}, KillMoment{"AtTheDecline", false, 0.0},
                      KillMoment{"CoinsBursting", false, 0.6}, KillMoment{"CoinsFlying", false, 1.0},
                      KillMoment{"CoinsLanding", false, 1.9}, KillMoment{"BackHome", false, 3.0},
                      KillMoment{"ClaimGranted", true, 0.0}, KillMoment{"ClaimedCoinsFlying", true, 1.5}),
    [](const ::testing::TestParamInfo<KillMoment>& info) { return std::string(info.param.name); });

// The counter shows only what has landed: the old balance while the coins wait and fly, the whole
// payout once they are home.
TEST(FlowPayoutCounterTest, TheCounterFollowsTheCoinsWhileTheStoreHoldsThePayout) {
    TempDir data;
    SeedPrefs(data.Path(), {{"COINS1", 1000}});
    FlowGame game(data.Path(), 11);
    ASSERT_TRUE(game.Started());
    FlowGame::FinishOffer offer;
    ASSERT_TRUE(game.LoseAQuizMatch(offer));
    const int credited = CreditedCoins(offer.base, offer.moneyMax);
    game.Step(0.1);
    EXPECT_EQ(game.PrefInt("COINS1"), 1000 + credited);
    EXPECT_EQ(AmountOf(game.Text("MenuMoney", "tMoney")), 1000) << "nothing has flown yet";
    ASSERT_TRUE(game.Click("MenuFinish", "bNoThanks"));
    if (game.AdShown()) {
        ASSERT_TRUE(game.WatchAd(false));
    }
    game.Step(1.0);
    EXPECT_EQ(AmountOf(game.Text("MenuMoney", "tMoney")), 1000) << "the coins are on their way";
    ASSERT_TRUE(game.WaitForGameState(game_state::Home, 10.0));
    EXPECT_EQ(AmountOf(game.Text("MenuMoney", "tMoney")), 1000 + credited);
    EXPECT_EQ(game.PrefInt("COINS1"), 1000 + credited);
}

}
