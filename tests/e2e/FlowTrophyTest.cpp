#include <gtest/gtest.h>

#include "FlowHelpers.h"

using namespace flow;

namespace {

const std::string kThisOrThatSlot = "UITrophiesDataManager:RANK-0-01";
const std::string kQuizSlot = "UITrophiesDataManager:RANK-0-11";

struct TrophyCase {
    const char* name;
    Mode mode;
    int storedBefore;  // best rank already saved for the mode on the first map, 0 for none
    int loseAtRank;    // play right answers down to this rank, then lose; 0: win the match
    int storedAfter;   // 0: no trophy saved
};

class FlowTrophies : public ::testing::TestWithParam<TrophyCase> {};

// A top-three finish records the rank for the map and mode, a better one later upgrades it,
// a worse one never replaces it; the other mode's slot is left alone.
TEST_P(FlowTrophies, AFinishRecordsTheBestRankOfItsModeOnly) {
    const TrophyCase& c = GetParam();
    TempDir data;
    const std::string slot = c.mode == Mode::Quiz ? kQuizSlot : kThisOrThatSlot;
    const std::string other = c.mode == Mode::Quiz ? kThisOrThatSlot : kQuizSlot;
    Prefs seeded{{other, 2}};
    if (c.storedBefore > 0) seeded[slot] = c.storedBefore;
    SeedPrefs(data.Path(), seeded);

    FlowGame game(data.Path(), 7);
    ASSERT_TRUE(game.Started());
    game.Step(1.0);
    ASSERT_TRUE(game.StartMatch(c.mode));
    const size_t sounds = game.SoundCount();
    if (c.loseAtRank > 0) {
        ASSERT_TRUE(game.PlayUntilRank(c.loseAtRank));
        ASSERT_EQ(game.Rank(), c.loseAtRank) << "pick another seed: this one skips the rank";
        ASSERT_TRUE(game.LoseAndDecline());
    } else {
        ASSERT_TRUE(game.WinMatch());
        ASSERT_EQ(game.Rank(), 1);
    }
    const bool podium = game.Rank() <= 3;
    EXPECT_EQ(game.Played("uitrophies-trophyInGame", sounds), podium);

    const Prefs after = game.ReadPrefs();
    if (c.storedAfter == 0) {
        EXPECT_EQ(after.count(slot), 0u);
    } else {
        ASSERT_EQ(after.count(slot), 1u);
        EXPECT_EQ(after.at(slot), c.storedAfter);
    }
    EXPECT_EQ(after.at(other), 2) << "the other mode keeps its trophy";
}

INSTANTIATE_TEST_SUITE_P(
    FlowRanks, FlowTrophies,
    ::testing::Values(TrophyCase{"LastRankRecordsNothing", Mode::Quiz, 0, 11, 0},
                      TrophyCase{"FirstSilver", Mode::Quiz, 0, 2, 2},
                      TrophyCase{"BronzeUpgradedToSilver", Mode::Quiz, 3, 2, 2},
                      TrophyCase{"GoldNeverDowngraded", Mode::Quiz, 1, 2, 1},
                      TrophyCase{"SilverUpgradedToGold", Mode::Quiz, 2, 0, 1},
                      TrophyCase{"MajorityWinGold", Mode::ThisOrThat, 3, 0, 1}),
    [](const ::testing::TestParamInfo<TrophyCase>& info) { return std::string(info.param.name); });

}
