/*
 * A question's outcome is worked out here from prepared answers, without waiting for presses or
 * animations. Ask builds a scene from a Question, then the tests either call PlayerWinLose and
 * IAWinLose one after the other or let ResolutionStep choose the next state. The player's fate is
 * settled first, since it decides whether computers are eliminated at all. Losing computers are
 * marked as dying, and those marks in turn drive the rank and the end of the match.
 */
#include <optional>

#include <gtest/gtest.h>

#include "MatchScene.h"
#include "contestants/Desk.h"
#include "contestants/Player.h"
#include "match/AMap.h"
#include "match/Game.h"

using namespace Orvanta;

namespace {

using Fate = std::optional<bool>;
// A fate has three values: true when the player has won the match, false when the player is out,
// and no value when the match goes on or the question is tied.
constexpr Fate kUndecided = std::nullopt;

// Positions in curtained and protectedDesks index into computers, so they must stay below its
// size. The two differ in effect: a curtained contestant is not a loser at all, while a protected
// desk uses itself up in place of its contestant.
struct Question {
    Game::Mode mode;
    std::vector<int> computers;  // answers in desk order
    int player;
    bool playerShielded = false;
    std::vector<int> curtained = {};  // computers behind a curtain shield
    std::vector<int> protectedDesks = {};
};

// A map set up with the answers of one question, the game at Home, the framework running.
AMap* Ask(MatchScene& s, const Question& q) {
    s.StartFramework();
    s.BuildAndStart();
    s.game->mode = q.mode;
    AMap* map = s.PlaceMap(static_cast<int>(q.computers.size()));
    map->answerRightId = 0;
    // The rank depends on the mode and on who is standing, so it is brought up to date before a
    // test reads it.
    map->UpdateRank();
    s.SetAnswers(q.computers);
    const std::vector<Player*> computers = s.Computers();
    for (int i : q.curtained) computers[i]->isInvincible = true;
    for (int i : q.protectedDesks) computers[i]->desk->SetProtected(true);
    // The player's answer is written separately because SetAnswers covers just the computers.
    s.Contestant()->answer = q.player;
    s.Contestant()->isInvincible = q.playerShielded;
    return map;
}

int Dying(const MatchScene& s) {
    int dying = 0;
    for (Player* p : s.Computers()) dying += p->isDying ? 1 : 0;
    return dying;
}

}

// The outcome table of a question: the player's fate, who is marked dying, the sound, the next state.
TEST(MapResolutionTest, OutcomeTable) {
    // The losers and dying counts differ when a desk is protected. For answers 0, 0, 0, 1, 1 with
    // desk 3 protected, two computers lose but one is marked dying, because the desk absorbs the
    // other loss.
    struct Case {
        const char* name;
        Question q;
        Fate fate;
        int losers;  // the count IAWinLose reports
        int dying;
        bool equalSound;
        AMap::States next;
    };
    using M = Game::Mode;
    using S = AMap::States;
    // In the majority cases the computers' votes are counted first and the player matters on an
    // even split. With 0, 0, 0, 1, 1 and a player on 1, the player loses; counting that vote too
    // would have made it three against three. With 0, 0, 1, 1 the player's 0 turns the two
    // computers on 1 into losers, and no answer from the player leaves a tie.
    const std::vector<Case> cases = {
        {"majority: player in the minority freezes the question", {M::ThisOrThat, {0, 0, 0, 1, 1}, 1}, false, 0, 0, false,
         S::End},
        {"majority: even split, player unanswered is a tie", {M::ThisOrThat, {0, 0, 1, 1}, -1}, kUndecided, 0, 0, true,
         S::End},
        {"majority: minority held by nobody", {M::ThisOrThat, {0, 0, 0, 0, 0}, 0}, kUndecided, 0, 0, true, S::End},
        {"majority: even split, player breaks the tie", {M::ThisOrThat, {0, 0, 1, 1}, 0}, kUndecided, 2, 2, false,
         S::Execution},
        {"majority: shielded player in the minority survives", {M::ThisOrThat, {0, 0, 0, 1, 1}, 1, true}, kUndecided,
         2, 2, false, S::Execution},
        {"majority: curtained contestants are never eliminated", {M::ThisOrThat, {0, 0, 0, 1, 1}, 0, false, {3}},
         kUndecided, 1, 1, false, S::Execution},
        {"majority: protected desk absorbs the loss", {M::ThisOrThat, {0, 0, 0, 1, 1}, 0, false, {}, {3}}, kUndecided,
         2, 1, false, S::Execution},
        {"majority: only loser protected, roulette eliminates nobody", {M::ThisOrThat, {0, 0, 0, 0, 1}, 0, false, {}, {4}},
         kUndecided, 1, 0, false, S::Execution},
        {"majority: one contestant left beside the player wins", {M::ThisOrThat, {0}, 0}, true, 0, 0, false, S::End},
        {"quiz: every computer right", {M::Quiz, {0, 0, 0}, 0}, kUndecided, 0, 0, false, S::End},
        {"quiz: wrong and unanswered computers lose", {M::Quiz, {0, 1, -1, 0}, 0}, kUndecided, 2, 2, false,
         S::Execution},
        {"quiz: player wrong", {M::Quiz, {0, 1, 0}, 1}, false, 0, 0, false, S::End},
        {"quiz: player unanswered is wrong", {M::Quiz, {0, 1, 0}, -1}, false, 0, 0, false, S::End},
        {"quiz: shielded wrong player is safe", {M::Quiz, {0, 1, 0}, 1, true}, kUndecided, 1, 1, false, S::Execution},
        {"quiz: protected desk breaks instead", {M::Quiz, {0, 1, 0}, 0, false, {}, {1}}, kUndecided, 1, 0, false,
         S::Execution},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Each case runs in two scenes because resolving changes state: it marks contestants
            // as dying and breaks desk protection. Running ResolutionStep on the first scene would
            // start from a question that is already resolved.
            MatchScene s;
            AMap* map = Ask(s, c.q);
            EXPECT_EQ(map->PlayerWinLose(), c.fate);
            // This call comes after PlayerWinLose, and the table expects 0 here once the player is
            // out, even in the quiz case where one computer is wrong too.
            EXPECT_EQ(map->IAWinLose(), c.losers);
            EXPECT_EQ(Dying(s), c.dying);
            EXPECT_EQ(map->Loosers().size(), static_cast<size_t>(c.dying));
        }
        MatchScene s;
        AMap* map = Ask(s, c.q);
        map->ResolutionStep();
        EXPECT_EQ(map->state(), c.next);
        EXPECT_EQ(Dying(s), c.fate.has_value() ? 0 : c.dying);
        EXPECT_EQ(s.CountSound("equal"), c.equalSound ? 1u : 0u);
    }
}

TEST(MapResolutionTest, ABrokenProtectionIsGoneForTheNextLoss) {
    MatchScene s;
    AMap* map = Ask(s, {Game::Mode::Quiz, {0, 1, 0}, 0, false, {}, {1}});
    Desk* desk = s.Computers()[1]->desk.Get();
    // The first loss reports one loser but spends the protection, so nobody is marked. The same
    // wrong answer then counts again on the second call and marks the contestant.
    EXPECT_EQ(map->IasLoseQuiz(), 1);
    EXPECT_FALSE(desk->isProtected);
    EXPECT_FALSE(s.Computers()[1]->isDying);
    EXPECT_EQ(map->IasLoseQuiz(), 1);
    EXPECT_TRUE(s.Computers()[1]->isDying);
}

TEST(MapResolutionTest, RankCountsTheContestantsStillStanding) {
    struct Case {
        Game::Mode mode;
        std::vector<int> computers;
        int rankBefore;
        int rankAfter;
    };
    // Quiz counts the player as well as the computers, so five computers give rank 6, and two
    // losers bring it to 4. The other mode counts computers alone, so the same answers go from 5
    // to 3.
    for (const Case& c : {Case{Game::Mode::Quiz, {0, 1, 1, 0, 0}, 6, 4}, Case{Game::Mode::ThisOrThat, {0, 1, 1, 0, 0}, 5, 3},
                          Case{Game::Mode::Quiz, {1, 1}, 3, 1}, Case{Game::Mode::ThisOrThat, {0, 1}, 2, 1}}) {
        MatchScene s;
        AMap* map = Ask(s, {c.mode, c.computers, 0});
        EXPECT_EQ(map->GetRank(), c.rankBefore);
        map->IAWinLose();
        EXPECT_EQ(map->GetRank(), c.rankAfter);
    }
}

TEST(MapResolutionTest, LastLosersInQuizWinTheMatch) {
    MatchScene s;
    AMap* map = Ask(s, {Game::Mode::Quiz, {1, 1}, 0});
    // Eliminating the computers has to come first. With both wrong, the rank falls from 3 to 1 and
    // nobody is left to beat, which is what makes the following PlayerWinLose return a win.
    ASSERT_EQ(map->IAWinLose(), 2);
    EXPECT_EQ(map->GetRank(), 1);
    EXPECT_TRUE(map->WillFinish());
    EXPECT_EQ(map->PlayerWinLose(), Fate(true));
    EXPECT_EQ(s.CountSound("applaud"), 1u) << "the player's match-won celebration";
}

TEST(MapResolutionTest, WillFinishByMode) {
    struct Case {
        Game::Mode mode;
        int standing;
        bool finished;
    };
    for (const Case& c : {Case{Game::Mode::Quiz, 0, true}, Case{Game::Mode::Quiz, 1, false},
                          Case{Game::Mode::ThisOrThat, 1, true}, Case{Game::Mode::ThisOrThat, 0, true},
                          Case{Game::Mode::ThisOrThat, 2, false}}) {
        MatchScene s;
        AMap* map = Ask(s, {c.mode, {0, 0, 0}, 0});
        // Marks the computers from index standing upwards, so exactly that many of the three
        // remain. Quiz needs all of them gone, while the other mode already finishes with one
        // left.
        for (int i = c.standing; i < 3; ++i) s.Computers()[i]->SetIsDying();
        EXPECT_EQ(map->WillFinish(), c.finished);
    }
}
