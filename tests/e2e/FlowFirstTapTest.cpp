/*
 * Taps a button in the same frame its screen appears and checks that the tap counts. Between the
 * change of state and the tap no time may be stepped, so the roulette test advances with
 * FramesUntil, which stops on the exact frame its condition turns true.
 */
#include <gtest/gtest.h>

#include "FlowHelpers.h"

using namespace flow;

namespace {

constexpr double kFrame = 1.0 / 30.0;

// A tap in the very frame a screen appears, with no frame for it to settle.
class FlowFirstTap : public ::testing::Test {
protected:
    // Single frames until the condition holds (at most `seconds`).
    bool FramesUntil(const std::function<bool()>& condition, double seconds) {
        // The condition is tested before each step, so one that already holds costs no frame.
        for (double t = 0.0; t < seconds; t += kFrame) {
            if (condition()) return true;
            game.Step(kFrame);
        }
        // Covers the last frame stepped by the loop.
        return condition();
    }

    TempDir data;
    FlowGame game{data.Path(), 7};
};

TEST_F(FlowFirstTap, AnAnswerTappedInTheFrameTheMatchStartsCounts) {
    ASSERT_TRUE(game.Started());
    game.Step(1.0);
    ASSERT_TRUE(game.Click("MenuHome", "bQuiz"));  // the first interstitial of a run is refused
    ASSERT_EQ(game.GameState(), game_state::Playing);
    ASSERT_TRUE(game.Click("MenuGame", "bAnswer2"));
    EXPECT_FALSE(game.Interactable("MenuGame", "bAnswer1")) << "the press locked the question";
    ASSERT_TRUE(game.WaitForMapState(map_state::Showing, 5.0));
    // Answers count from 0, so bAnswer2 is answer 1.
    EXPECT_EQ(game.PlayerAnswer(), 1);
}

TEST_F(FlowFirstTap, TheRouletteTappedInTheFrameItAppearsStops) {
    ASSERT_TRUE(game.Started());
    game.Step(1.0);
    ASSERT_TRUE(game.StartMatch(Mode::Quiz));
    for (int question = 0; question < 10 && game.MapState() != map_state::Execution; ++question) {
        ASSERT_TRUE(game.Answer(true));
        // The game has to leave Answering first; otherwise the next wait would end at once on the
        // same question. After that, Execution means somebody was eliminated and Answering means
        // the next question.
        ASSERT_TRUE(FramesUntil([&] { return game.MapState() != map_state::Answering; }, 5.0));
        ASSERT_TRUE(FramesUntil(
            [&] { return game.MapState() == map_state::Execution || game.MapState() == map_state::Answering; },
            20.0));
    }
    ASSERT_EQ(game.MapState(), map_state::Execution) << "no question eliminated anybody";
    ASSERT_TRUE(game.Active("DeathButton", "bDeathOff"));
    ASSERT_TRUE(game.Click("DeathButton", "bDeathOff"));
    EXPECT_FALSE(game.Active("DeathButton", "bDeathOff")) << "the tap stopped the roulette";
    // 2.5 s leaves half a second beyond the elimination's 2 s.
    EXPECT_TRUE(game.WaitForMapState(map_state::End, 2.5)) << "the elimination runs its 2 s";
}

}
