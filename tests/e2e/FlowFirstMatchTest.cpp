/*
 * Plays the first match of a new player from the home screen to the payout and back, once per game
 * mode. The test follows the saved rows and the visible texts side by side, because level and
 * coins are saved when the finish screen shows while the wallet text changes only during the
 * payout.
 */
#include <gtest/gtest.h>

#include "FlowHelpers.h"

using namespace flow;

namespace {

// Holds no state; the parameter picks the mode, and each run builds its own folder and game.
class FlowFirstMatch : public ::testing::TestWithParam<Mode> {};

// A fresh install plays its first match in the mode, wins it, declines the larger amount and
// goes home with the base amount in the wallet and the level one higher.
TEST_P(FlowFirstMatch, WinsToTheFinishScreenAndGoesHomeWithTheCoinsAndTheNextLevel) {
    TempDir data;
    FlowGame game(data.Path(), 7);
    ASSERT_TRUE(game.Started());
    game.Step(1.0);
    Prefs fresh = game.ReadPrefs();
    // No row at all, rather than a row holding 0.
    EXPECT_EQ(fresh.count("COINS1"), 0u);
    EXPECT_EQ(fresh.count("LEVEL1"), 0u);
    EXPECT_EQ(game.Text("MenuMoney", "tMoney"), "0");

    ASSERT_TRUE(game.StartMatch(GetParam()));
    EXPECT_EQ(game.GetInt("AMap", "_state"), map_state::Answering);
    EXPECT_TRUE(game.Active("MenuGame"));
    EXPECT_FALSE(game.Active("MenuHome"));
    ASSERT_TRUE(game.WinMatch());

    const int rank = game.Rank();
    const int moneyMax = game.GetInt("AMap", "moneyMax");
    EXPECT_LE(rank, 1) << "a won match ends with at most one computer contestant beside the player";
    EXPECT_EQ(game.Text("MenuFinish", "tRank"), "TOP " + std::to_string(rank));
    const int base = AmountOf(game.Text("MenuFinish", "tMoney"));
    const int claim = AmountOf(game.Text("MenuFinish", "tMoneyClaim"));
    if (rank == 1) {
        EXPECT_EQ(base, moneyMax) << "rank 1 pays the map's best-rank coins";
    }
    // At rank 1 the base equals moneyMax, so the triple wins: 200 would give max(600, 220) = 600.
    EXPECT_EQ(claim, std::max(3 * base, base + moneyMax / 10));
    EXPECT_EQ(game.PrefInt("LEVEL1"), 2) << "the finish screen comes after the level advanced";
    EXPECT_EQ(game.PrefInt("COINS1"), CreditedCoins(base, moneyMax)) << "the base is saved as the screen shows";
    EXPECT_EQ(game.Text("MenuMoney", "tMoney"), "0") << "and shown as its coins land";

    ASSERT_TRUE(game.Collect(false));
    EXPECT_EQ(game.PrefInt("COINS1"), CreditedCoins(base, moneyMax));
    // Together with the check above, this means that rounding up the worth of each coin adds
    // nothing to the base here.
    EXPECT_EQ(game.PrefInt("COINS1"), base);
    EXPECT_EQ(AmountOf(game.Text("MenuMoney", "tMoney")), base);
    // Going home must not advance the level a second time.
    EXPECT_EQ(game.PrefInt("LEVEL1"), 2);
    EXPECT_TRUE(game.Active("MenuHome"));
    EXPECT_FALSE(game.Active("MenuFinish"));
    EXPECT_EQ(game.MapState(), 0) << "home builds a fresh map";
    EXPECT_EQ(game.Quit(), 0);
}

// The mode's name becomes the test name's suffix, so a failure shows which mode broke.
INSTANTIATE_TEST_SUITE_P(FlowEachMode, FlowFirstMatch, ::testing::Values(Mode::ThisOrThat, Mode::Quiz),
                         [](const ::testing::TestParamInfo<Mode>& info) { return ModeName(info.param); });

}
