/*
 * Checks how a map turns its contestants' answers into two shares and what follows from them:
 * ties, undefined shares, the forced answer and the move out of Showing. Each case builds its own
 * MatchScene and selects the majority mode before placing a code-built map. Most answers are then
 * written straight onto the contestants, so the shares can be read without waiting for an
 * animation. Only the last test puts the game in Playing and lets the crowd answer by itself.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "MatchScene.h"
#include "contestants/Desk.h"
#include "contestants/Player.h"
#include "match/AMap.h"
#include "match/Game.h"

using namespace Orvanta;

namespace {

struct ShareCase {
    const char* name;
    std::vector<int> computers;
    int player;
    std::vector<int> shielded;  // computer indices behind a curtain
    // A share is the side's count over the computers that are not shielded, plus 0.001 if the
    // player chose that side, minus 0.001 if not. With three against two and the player on 1, 3/5
    // and 2/5 become 0.599 and 0.401, so the nudge can settle a tie but not overturn a lead of
    // one.
    float share0;
    float share1;
};

// A majority-mode map of that many computer desks, with the game at Home.
AMap* Place(MatchScene& s, int desks) {
    s.BuildAndStart();
    s.game->mode = Game::Mode::ThisOrThat;
    return s.PlaceMap(desks);
}

}

TEST(MapSharesTest, PlayerChoiceOnlyBreaksTies) {
    const std::vector<ShareCase> cases = {
        {"crowd on 0, player on 1", {0, 0, 0, 0, 0}, 1, {}, 1.0f - 0.001f, 0.0f + 0.001f},
        {"three-three, player on 1", {0, 0, 0, 1, 1, 1}, 1, {}, 0.5f - 0.001f, 0.5f + 0.001f},
        {"three-two, player on 1", {0, 0, 0, 1, 1}, 1, {}, 0.6f - 0.001f, 0.4f + 0.001f},
        {"player unanswered", {0, 0, 1, 1}, -1, {}, 0.5f - 0.001f, 0.5f - 0.001f},
        {"shielded contestant left out", {0, 0, 1, 1}, 0, {3}, 2.0f / 3.0f + 0.001f, 1.0f / 3.0f - 0.001f},
        {"unanswered computers count in the total", {0, -1, -1, -1}, 0, {}, 0.25f + 0.001f, 0.0f - 0.001f},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        MatchScene fresh;
        AMap* m = Place(fresh, static_cast<int>(c.computers.size()));
        fresh.SetAnswers(c.computers);
        for (int i : c.shielded) fresh.Computers()[i]->isInvincible = true;
        fresh.Contestant()->answer = c.player;
        EXPECT_FLOAT_EQ(m->GetPercentAnswer0(), c.share0);
        EXPECT_FLOAT_EQ(m->GetPercentAnswer1(), c.share1);
    }
}

TEST(MapSharesTest, SixSplitEvenlyFavoursThePlayersSideByTwoThousandths) {
    MatchScene s;
    AMap* map = Place(s, 6);
    s.SetAnswers({0, 0, 0, 1, 1, 1});
    s.Contestant()->answer = 1;
    EXPECT_NEAR(map->GetPercentAnswer1() - map->GetPercentAnswer0(), 0.002f, 1e-6f);
}

TEST(MapSharesTest, NobodyPlayingGivesUndefinedSharesThatCompareAsATie) {
    MatchScene s;
    AMap* map = Place(s, 2);
    for (Player* p : s.Computers()) p->isInvincible = true;
    s.Contestant()->answer = 0;
    const float p0 = map->GetPercentAnswer0();
    const float p1 = map->GetPercentAnswer1();
    // With nobody left to count, the share is zero over zero. NaN is neither below nor above
    // anything, so both comparisons below are false and the round reads as a tie.
    EXPECT_TRUE(std::isnan(p0));
    EXPECT_FALSE(p0 < p1 || p0 > p1);
    EXPECT_FALSE(map->PlayerWinLose().has_value());
    EXPECT_EQ(map->IAWinLose(), 0);
}

TEST(MapSharesTest, AllAnsweredIgnoresShieldedAndHoldsForAnEmptyCrowd) {
    MatchScene s;
    AMap* map = Place(s, 3);
    s.SetAnswers({0, 1, -1});
    EXPECT_FALSE(map->IsAllIasAnswer());
    s.Computers()[2]->isInvincible = true;
    EXPECT_TRUE(map->IsAllIasAnswer());
    // Disabled contestants drop out of GetPlayers, and a crowd of none has nobody left to wait
    // for.
    for (Player* p : s.Computers()) p->SetEnable(false);
    EXPECT_TRUE(map->GetPlayers().empty());
    EXPECT_TRUE(map->IsAllIasAnswer());
}

TEST(MapSharesTest, UnansweredPlayerIsForcedToOneUnlessZeroIsStrictlyAhead) {
    struct Case {
        std::vector<int> computers;
        int forced;
    };
    // An unanswered player takes 0.001 off both sides, so two against two stays level at 0.499 and
    // falls to 1. Three zeros against one give 0.749 to 0.249, and the forced answer is 0.
    for (const Case& c : {Case{{0, 0, 1, 1}, 1}, Case{{0, 0, 0, 1}, 0}, Case{{0, 1, 1, 1}, 1}}) {
        MatchScene fresh;
        AMap* m = Place(fresh, 4);
        fresh.SetAnswers(c.computers);
        m->SetState(AMap::States::WillEnd);
        EXPECT_EQ(fresh.Contestant()->answer, c.forced);
        EXPECT_EQ(fresh.Contestant()->desk->answer, c.forced) << "the desk shows the forced answer";
    }
}

TEST(MapSharesTest, ShowingWaitsForTheGameToBePlaying) {
    MatchScene s;
    AMap* map = Place(s, 2);
    s.SetAnswers({0, 1});
    map->SetState(AMap::States::Showing);
    s.Frames(3);
    EXPECT_EQ(map->state(), AMap::States::Showing) << "the game is at Home";
}

TEST(MapSharesTest, ShowingMovesOnOnceEveryComputerHasAnswered) {
    MatchScene s;
    s.BuildAndStart();
    s.game->mode = Game::Mode::ThisOrThat;
    AMap* m = s.PlaceMap(4);
    s.game->SetState(Game::States::Playing);
    s.Contestant()->SetAnswer(0);
    // The press event comes 0.3 s in, the reveal 1 s later; the crowd answers within 1.5 s of it.
    s.Seconds(1.2f);
    EXPECT_EQ(m->state(), AMap::States::Answering);
    s.Seconds(0.3f);
    EXPECT_EQ(m->state(), AMap::States::Showing);
    // The reveal is due at 1.3 s and the last computer at 2.8 s; this step ends at 3.7 s.
    s.Seconds(2.2f);
    EXPECT_TRUE(m->IsAllIasAnswer());
    EXPECT_NE(m->state(), AMap::States::Showing);
}
