/*
 * Covers the ways out of the second-chance offer: rescued by a rewarded advertisement, declined,
 * timed out, or the advertisement closed early. SetUp loses the first question, so each test
 * begins with the offer just opened and its countdown at 5. A rescue returns to an open question
 * with the rank kept, while the other ways lead to the finish screen, checked by one shared
 * helper. The rank saved before the wrong answer is the reference for both.
 */
#include <gtest/gtest.h>

#include <set>

#include "FlowHelpers.h"

using namespace flow;

namespace {

// A wrong answer on the first question of a right-answer match: the second-chance offer opens.
class FlowSecondChance : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Started());
        game.Step(1.0);
        ASSERT_TRUE(game.StartMatch(Mode::Quiz));
        // Taken before the wrong answer, as later checks need the rank the player held then.
        rankBefore = game.Rank();
        sounds = game.SoundCount();
        ASSERT_EQ(game.PlayQuestion(false), Outcome::SecondChanceOffer);
        EXPECT_TRUE(game.Played("equal", sounds)) << "the lost question sounds before the offer";
        EXPECT_EQ(game.Text("UIRescue", "tNumber"), "5");
        EXPECT_EQ(game.GameState(), game_state::Playing);
        EXPECT_EQ(game.Rank(), rankBefore) << "a wrong answer freezes the question: nobody is eliminated";
    }

    bool EndsAtTheFinishScreen() {
        // Only a timeout returns false. A wrong rank or level is recorded as a failure, but the
        // helper still returns true.
        if (!game.WaitForGameState(game_state::Finish, 5.0)) return false;
        EXPECT_EQ(game.Text("MenuFinish", "tRank"), "TOP " + std::to_string(rankBefore));
        EXPECT_EQ(game.PrefInt("LEVEL1"), 2);
        return true;
    }

    TempDir data;
    FlowGame game{data.Path(), 11};
    int rankBefore = 0;
    size_t sounds = 0;
};

TEST_F(FlowSecondChance, TakenWithARewardedAdvertisementTheMatchGoesOn) {
    ASSERT_TRUE(game.WaitUntil([&] { return game.Interactable("UIRescue", "bYes"); }, 10.0, "the continue button"));
    // Marked before the press, so the question drawn at the start of the match is not mistaken for
    // the new one.
    const size_t log = game.LogCount();
    ASSERT_TRUE(game.Click("UIRescue", "bYes"));
    ASSERT_TRUE(game.WatchAd(true));
    game.Step(0.1);
    EXPECT_FALSE(game.Active("UIRescue"));
    EXPECT_EQ(game.GameState(), game_state::Playing);
    EXPECT_EQ(game.MapState(), map_state::Answering);
    EXPECT_EQ(game.PlayerAnswer(), -1) << "the player answers afresh";
    EXPECT_EQ(game.Rank(), rankBefore);
    bool newQuestion = false;
    for (const std::string& line : game.LogSince(log))
        newQuestion = newQuestion || line.rfind("[QUESTION NUMERO]", 0) == 0;
    EXPECT_TRUE(newQuestion) << "a new question is drawn";

    const Outcome next = game.PlayQuestion(true);
    // A right answer may also finish the match if it leaves nobody else, so both outcomes count as
    // playing on.
    EXPECT_TRUE(next == Outcome::NextQuestion || next == Outcome::MatchOver);
    EXPECT_EQ(game.GameState(), game_state::Playing) << "the rescued player plays on";
    // Looks for the key itself, since a read with a default could not show that nothing was
    // written.
    EXPECT_EQ(game.ReadPrefs().count("LEVEL1"), 0u) << "no match has finished";
}

TEST_F(FlowSecondChance, TheOfferUnderTheAdvertisementTakesNoPress) {
    ASSERT_TRUE(game.WaitUntil([&] { return game.Interactable("UIRescue", "bYes"); }, 10.0, "the continue button"));
    game.Step(2.5);  // the decline button has grown in
    ASSERT_TRUE(game.Click("UIRescue", "bYes"));
    ASSERT_TRUE(game.WaitUntil([&] { return game.AdShown(); }, 3.0, "the rewarded advertisement"));
    // The decline button had already grown in, so the refusal comes from the advertisement above
    // it and not from a button still hidden.
    EXPECT_FALSE(game.Click("UIRescue", "bNoThanks"));
    EXPECT_TRUE(game.Active("UIRescue"));
    ASSERT_TRUE(game.WatchAd(true));
    game.Step(0.1);
    EXPECT_FALSE(game.Active("UIRescue"));
    EXPECT_EQ(game.GameState(), game_state::Playing) << "the reward rescued the player";
    EXPECT_EQ(game.MapState(), map_state::Answering);
}

TEST_F(FlowSecondChance, DeclinedTheMatchEndsAndTheFinishScreenFollowsTwoSecondsLater) {
    game.Step(2.5);  // the decline button grows in after 2 s
    ASSERT_TRUE(game.Click("UIRescue", "bNoThanks"));
    // Read right after the click, before any further step, so the wait is measured from the
    // decline itself.
    const double declinedAt = game.RealTime();
    EXPECT_FALSE(game.Active("UIRescue"));
    EXPECT_EQ(game.GameState(), game_state::WillFinish);
    ASSERT_TRUE(game.WaitForGameState(game_state::Finish, 5.0));
    EXPECT_NEAR(game.RealTime() - declinedAt, 2.0, 0.15) << "rank 4 or worse waits 2 s before the finish screen";
    ASSERT_TRUE(EndsAtTheFinishScreen());
}

TEST_F(FlowSecondChance, LeftToTimeOutTheCountdownRunsFromFiveToZeroAndTheMatchEnds) {
    const double shownAt = game.RealTime();
    std::set<std::string> numbers;
    // A sample every 0.25 s catches each number several times, as each stays for about a second.
    // The 8 s limit ends the loop if the offer never closes.
    while (game.Active("UIRescue") && game.RealTime() - shownAt < 8.0) {
        numbers.insert(game.Text("UIRescue", "tNumber"));
        game.Step(0.25);
    }
    // Comparing whole sets also rejects a number outside 0 to 5, such as a negative one at the
    // end.
    EXPECT_EQ(numbers, (std::set<std::string>{"0", "1", "2", "3", "4", "5"}));
    // The tolerance covers the sampling step, as the closing can be noticed up to 0.25 s late.
    EXPECT_NEAR(game.RealTime() - shownAt, 6.0, 0.3) << "the offer closes about 5.99 s after it opened";
    ASSERT_TRUE(EndsAtTheFinishScreen());
}

TEST_F(FlowSecondChance, AnAdvertisementClosedBeforeItsRewardRestartsTheOffer) {
    ASSERT_TRUE(game.WaitUntil([&] { return game.Interactable("UIRescue", "bYes"); }, 10.0, "the continue button"));
    // Uses up part of the first countdown, so that the 5 read after the advertisement shows a
    // restart.
    game.Step(2.0);
    ASSERT_TRUE(game.Click("UIRescue", "bYes"));
    ASSERT_TRUE(game.WatchAd(false));
    EXPECT_TRUE(game.Active("UIRescue"));
    EXPECT_EQ(game.Text("UIRescue", "tNumber"), "5") << "a full countdown again";
    EXPECT_EQ(game.GameState(), game_state::Playing);
    // Had the first countdown merely resumed, 2 s + 4 s would pass its 5.99 s and the offer would
    // be gone. The restarted one has about 2 s left, within the 3 s allowed below.
    game.Step(4.0);
    EXPECT_TRUE(game.Active("UIRescue")) << "the restarted countdown has time left";
    ASSERT_TRUE(game.WaitUntil([&] { return !game.Active("UIRescue"); }, 3.0, "the offer to time out"));
    ASSERT_TRUE(EndsAtTheFinishScreen());
}

}
