/*
 * Computer contestants' answers are checked in two ways: statistically, by drawing many answer
 * sets from the map's ias object, and in time, by scheduling presses and stepping the scene until
 * they land. A contestant counts as waiting while its answer is -1 and it is not shielded, and
 * that state decides who Answers and AnswersCheat will ask. Both calls return the longest delay
 * they scheduled, but an answer appears only when the press clip reaches its event, so the tests
 * wait longer than the returned value.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "MatchScene.h"
#include "contestants/IAs.h"
#include "contestants/Player.h"
#include "engine/time/Scheduler.h"
#include "match/AMap.h"
#include "match/Game.h"

using namespace Orvanta;

namespace {

// Fixes the right answer to 1 after the map is placed, so that the trials have a known target
// whatever question the map holds.
AMap* Crowd(MatchScene& s, int desks) {
    s.BuildAndStart();
    s.game->mode = Game::Mode::Quiz;
    AMap* map = s.PlaceMap(desks);
    map->answerRightId = 1;
    return map;
}

// An answer of -1 means that no press has landed yet, so a contestant whose press is merely
// scheduled is not counted.
int Answered(const std::vector<Player*>& players) {
    return static_cast<int>(std::count_if(players.begin(), players.end(), [](Player* p) { return p->answer != -1; }));
}

}

TEST(IAsTest, CrowdIsRightNineTimesInTen) {
    MatchScene s;
    AMap* map = Crowd(s, 1);
    constexpr int kTrials = 2000;
    constexpr int kCrowd = 10;
    int right = 0;
    for (int t = 0; t < kTrials; ++t)
        for (int a : map->ias->_Answers(kCrowd)) right += a == map->answerRightId ? 1 : 0;
    // 0.9, less the dissent of unanimous crowds (0.9^10 x 0.2 x 0.1): about 0.893, sd 0.002.
    const double share = static_cast<double>(right) / (kTrials * kCrowd);
    // With 20,000 draws the tolerance of 0.012 is about six standard deviations, wide enough for
    // chance yet narrow enough to notice a changed probability.
    EXPECT_NEAR(share, 0.893, 0.012);
}

// A single answer is trivially unanimous, so the one-in-five dissent applies to it as well. A
// right draw that is kept gives 0.9 x 0.8 = 0.72, a wrong draw that is flipped gives 0.1 x 0.2 =
// 0.02, and together they make 0.74.
TEST(IAsTest, LoneContestantIsRightWithProbabilitySeventyFourPercent) {
    MatchScene s;
    AMap* map = Crowd(s, 1);
    constexpr int kTrials = 20000;
    int right = 0;
    for (int t = 0; t < kTrials; ++t) {
        const std::vector<int> answers = map->ias->_Answers(1);
        ASSERT_EQ(answers.size(), 1u);
        right += answers[0] == map->answerRightId ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<double>(right) / kTrials, 0.74, 0.015);
}

TEST(IAsTest, UnanimousCrowdIsBrokenUpOneTimeInFive) {
    MatchScene s;
    AMap* map = Crowd(s, 1);
    constexpr int kTrials = 20000;
    int unanimous = 0;
    for (int t = 0; t < kTrials; ++t) {
        const std::vector<int> a = map->ias->_Answers(3);
        unanimous += a[0] == a[1] && a[1] == a[2] ? 1 : 0;
    }
    // Drawn unanimous with 0.9^3 + 0.1^3, then left so with 0.8.
    EXPECT_NEAR(static_cast<double>(unanimous) / kTrials, (0.729 + 0.001) * 0.8, 0.015);
    // A crowd of zero must give an empty list, although there is no answer to compare or to flip.
    EXPECT_TRUE(map->ias->_Answers(0).empty());
}

TEST(IAsTest, EveryWaitingContestantPressesWithinOneAndAHalfSeconds) {
    MatchScene s;
    AMap* map = Crowd(s, 10);
    const float longest = map->ias->Answers();
    EXPECT_GE(longest, 0.0f);
    EXPECT_LE(longest, 1.5f);
    EXPECT_EQ(Answered(s.Computers()), 0) << "nothing is pressed inside the call";
    s.Seconds(longest + 0.3f + 2 * MatchScene::kStep);  // the press event comes 0.3 s into the press clip
    EXPECT_EQ(Answered(s.Computers()), 10);
}

TEST(IAsTest, CurtainedAndAnsweredContestantsAreNeverAsked) {
    MatchScene s;
    AMap* map = Crowd(s, 4);
    std::vector<Player*> computers = s.Computers();
    computers[0]->isInvincible = true;
    computers[1]->answer = 0;
    const std::vector<Player*> waiting = map->ias->GetPlayersNotAnswered();
    // The waiting list comes back shuffled, so it is compared as a set.
    EXPECT_EQ(std::set<Player*>(waiting.begin(), waiting.end()), (std::set<Player*>{computers[2], computers[3]}));
    map->ias->Answers();
    s.Seconds(2.0f);
    EXPECT_EQ(computers[0]->answer, -1) << "the map treats it as safe";
    EXPECT_EQ(computers[1]->answer, 0);
}

TEST(IAsTest, NobodyWaitingSchedulesNothing) {
    MatchScene s;
    AMap* map = Crowd(s, 3);
    s.SetAnswers({0, 1, 0});
    // The count is taken after the answers are set, and comparing it afterwards shows that neither
    // call queued even an empty task. A returned delay of 0 alone would not prove that.
    const size_t pending = engine::Scheduler::Instance().Pending();
    EXPECT_EQ(map->ias->Answers(), 0.0f);
    EXPECT_EQ(map->ias->AnswersCheat(), 0.0f);
    EXPECT_EQ(engine::Scheduler::Instance().Pending(), pending);
}

TEST(IAsTest, WaitingOrderIsShuffled) {
    MatchScene s;
    AMap* map = Crowd(s, 8);
    std::set<std::vector<Player*>> orders;
    for (int i = 0; i < 10; ++i) orders.insert(map->ias->GetPlayersNotAnswered());
    // Ten fair shuffles of eight contestants would all agree with a chance of (1/40320)^9, so more
    // than one order is practically certain.
    EXPECT_GT(orders.size(), 1u);
}

TEST(IAsTest, HalfAnswerCheatAsksTheFirstHalfRoundedUp) {
    struct Case {
        int waiting;
        int asked;
    };
    for (const Case& c : {Case{5, 3}, Case{4, 2}, Case{1, 1}}) {
        MatchScene s;
        AMap* map = Crowd(s, c.waiting);
        const float longest = map->ias->AnswersCheat();
        EXPECT_GE(longest, 0.5f);
        EXPECT_LE(longest, 2.0f);
        // The earliest cheat delay is 0.5 s and the press clip adds 0.3 s, so nothing can have
        // landed at 0.45 s.
        s.Seconds(0.45f);
        EXPECT_EQ(Answered(s.Computers()), 0) << "no cheat press comes before 0.5 s";
        // This brings the total to 2.45 s, past the latest possible press at 2.0 + 0.3 = 2.3 s.
        // With five waiting, three have answered by now and two are left for the ordinary call
        // below.
        s.Seconds(2.0f);
        EXPECT_EQ(Answered(s.Computers()), c.asked) << c.waiting << " waiting";
        EXPECT_EQ(static_cast<int>(map->ias->GetPlayersNotAnswered().size()), c.waiting - c.asked);
        map->ias->Answers();
        s.Seconds(2.0f);
        EXPECT_EQ(Answered(s.Computers()), c.waiting) << "the rest answer when the map shows";
    }
}

TEST(IAsTest, ContestantStillPressingIsAskedAgain) {
    MatchScene s;
    AMap* map = Crowd(s, 1);
    Player* p = s.Computers()[0];
    // SetAnswer starts the press but leaves the answer at -1 until the clip's event. Two frames
    // are too short for that, so the contestant still belongs to the waiting list.
    p->SetAnswer(0);
    s.Frames(2);
    ASSERT_EQ(p->answer, -1) << "its press clip has not reached the button yet";
    EXPECT_EQ(map->ias->GetPlayersNotAnswered().size(), 1u);
}
