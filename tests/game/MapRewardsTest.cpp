/*
 * The reward for a final rank is checked first as plain arithmetic and then as shown by a placed
 * map and the ranking strip. ComputeRangePow derives a decay factor from the top prize and the
 * number of desks, and MoneyByRank divides the prize by that factor once per rank below the first,
 * rounding down to steps of 50. The map stores its own factor on creation, and the strip takes its
 * texts and position from the map while the game is playing.
 */
#include <gtest/gtest.h>

#include "MatchScene.h"
#include "contestants/Player.h"
#include "match/AMap.h"
#include "match/Game.h"
#include "screens/UIRanking.h"

using namespace Orvanta;

namespace {
// Ordered from rank 1 downwards, so rank r is found at index r - 1. Rank 2 gives 1000 / 1.13 =
// 884.9, rounded down to 850, and rank 3 gives 783.1, rounded down to 750.
const std::vector<int> kWorkedRewards = {1000, 850, 750, 650, 600, 500, 450, 400, 350, 300,
                                         250,  250, 200, 200, 150, 150, 100, 100, 100, 50};
}

TEST(MapRewardsTest, WorkedExampleThousandCoinsTwentyDesks) {
    const float rangePow = AMap::ComputeRangePow(1000, 20);
    EXPECT_NEAR(rangePow, 1.13f, 1e-4f);
    for (int rank = 1; rank <= 20; ++rank)
        EXPECT_EQ(AMap::MoneyByRank(rank, 1000, rangePow), kWorkedRewards[rank - 1]) << "rank " << rank;
}

TEST(MapRewardsTest, MapComputesItsDecayFromItsDesksWhenCreated) {
    MatchScene s;
    s.BuildAndStart();
    AMap* map = s.PlaceMap(20);
    EXPECT_EQ(map->moneyMax, 1000);
    EXPECT_NEAR(map->rangePow, 1.13f, 1e-4f);
    EXPECT_EQ(map->GetMoneyByRank(2), 850);
    EXPECT_EQ(map->GetMoneyByRank(0), 1100) << "rank 0 pays moneyMax x rangePow, rounded down to 50";
}

TEST(MapRewardsTest, DefaultHundredCoinsStopsAtOnePointZeroOne) {
    for (int desks : {2, 5, 20, 100}) {
        const float rangePow = AMap::ComputeRangePow(100, desks);
        EXPECT_NEAR(rangePow, 1.01f, 1e-4f) << desks << " desks";
        EXPECT_EQ(AMap::MoneyByRank(1, 100, rangePow), 100);
        // Dividing 100 by 1.01 gives 99.0, which rounds down to 50, so the second rank already
        // receives the minimum whatever the number of desks.
        for (int rank = 2; rank <= desks; ++rank) EXPECT_EQ(AMap::MoneyByRank(rank, 100, rangePow), 50);
    }
}

TEST(MapRewardsTest, DecayIsCappedJustAboveTwo) {
    const float rangePow = AMap::ComputeRangePow(1000000, 3);
    EXPECT_GT(rangePow, 2.0f);
    EXPECT_LT(rangePow, 2.02f);
    // Two divisions by about 2.01 still leave roughly 247,000 of the million for rank 3, so with a
    // capped factor the last rank does not come down to the minimum.
    EXPECT_GT(AMap::MoneyByRank(3, 1000000, rangePow), AMap::MIN_COINS) << "the cap leaves the last rank above 50";
}

TEST(MapRewardsTest, RewardIsAlwaysAMultipleOfFiftyAndNeverBelowIt) {
    // The prizes include 0 and 49, which would round down to nothing without the floor. Rank 0 and
    // ranks beyond the number of desks are covered too, as the function gets no upper limit.
    for (int moneyMax : {0, 49, 100, 777, 1000, 2500}) {
        for (float rangePow : {1.0f, 1.13f, 2.01f}) {
            for (int rank = 0; rank <= 120; ++rank) {
                const int coins = AMap::MoneyByRank(rank, moneyMax, rangePow);
                ASSERT_GE(coins, AMap::MIN_COINS);
                ASSERT_EQ(coins % AMap::MIN_COINS, 0);
            }
        }
    }
}

TEST(MapRewardsTest, RankingStripListsTheRewardsFromTheWorstRankUp) {
    struct Case {
        Game::Mode mode;
        std::vector<std::string> elements;
    };
    const std::vector<std::string> quiz = {"50",  "100", "100", "100", "150", "150", "200", "200", "250", "250",
                                           "300", "350", "400", "450", "500", "600", "650", "750", "850", "1,000"};
    // The strip of the other mode is one entry shorter: it lacks the rank 20 reward and starts
    // with the 100 of rank 19.
    const std::vector<std::string> majority(quiz.begin() + 1, quiz.end());
    for (const Case& c : {Case{Game::Mode::Quiz, quiz}, Case{Game::Mode::ThisOrThat, majority}}) {
        MatchScene s;
        s.BuildAndStart();
        s.game->mode = c.mode;
        s.PlaceMap(20);
        s.game->SetState(Game::States::Playing);
        EXPECT_EQ(s.ranking->elements, c.elements);
    }
}

TEST(MapRewardsTest, RankingStripFollowsTheRankWhilePlaying) {
    MatchScene s;
    s.BuildAndStart();
    s.game->mode = Game::Mode::Quiz;
    AMap* map = s.PlaceMap(4);
    s.game->SetState(Game::States::Playing);
    s.Frames(1);
    EXPECT_EQ(map->GetRank(), 5);
    // The strip position is the rank less one: four computers and the player give rank 5 and
    // position 4. After one elimination and an UpdateRank, the next frame moves it to 3.
    EXPECT_EQ(s.ranking->pos, 4);
    s.Computers()[0]->SetIsDying();
    map->UpdateRank();
    s.Frames(1);
    EXPECT_EQ(s.ranking->pos, 3);
}
