/*
 * Checks that pause and resume events around a match change neither its result nor its payout.
 * Each case sends its events first on the home screen and then during the match, and the test wins
 * the match, collects, and compares the saved level and coins with the finish screen's amount. The
 * cases include repeated pauses without a resume between them, and each one ends on a resume, so
 * the match is always won in a resumed game.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FlowHelpers.h"

using namespace flow;

namespace {

// When the window loses and regains focus around a won right-answer match.
struct PauseCase {
    const char* name;
    std::vector<bool> atHome;     // pause events sent on the home screen, in order
    std::vector<bool> inMatch;    // pause events sent in the match, one second apart
};

// GoogleTest finds this overload by argument lookup and prints the name in place of the raw bytes.
void PrintTo(const PauseCase& c, std::ostream* out) { *out << c.name; }

class FlowPause : public ::testing::TestWithParam<PauseCase> {
protected:
    void Send(bool paused) { game.Ok({{"cmd", "pause"}, {"paused", paused}}); }

    // Declared before the game, whose initializer uses its path; destruction runs in reverse, so
    // the directory outlives the game.
    TempDir data;
    FlowGame game{data.Path(), 7};
};

TEST_P(FlowPause, TheMatchEndsAndPaysAsWithoutThePause) {
    const PauseCase& c = GetParam();
    ASSERT_TRUE(game.Started());
    game.Step(1.0);
    for (bool paused : c.atHome) Send(paused);
    ASSERT_TRUE(game.StartMatch(Mode::Quiz));
    for (bool paused : c.inMatch) {
        game.Step(1.0);
        Send(paused);
    }
    ASSERT_TRUE(game.WinMatch());
    // The amount has to be read while the finish screen is up, before Collect moves on.
    const int base = AmountOf(game.Text("MenuFinish", "tMoney"));
    EXPECT_GT(base, 0);
    EXPECT_EQ(game.PrefInt("LEVEL1"), 2);
    ASSERT_TRUE(game.Collect(false));
    EXPECT_EQ(game.PrefInt("COINS1"), CreditedCoins(base, game.GetInt("AMap", "moneyMax")));
    EXPECT_EQ(game.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, FlowPause,
    ::testing::Values(PauseCase{"PausedAtHomeResumedInTheMatch", {true}, {false}},
                      PauseCase{"PausedAndResumedInTheMatch", {}, {true, false}},
                      PauseCase{"PausedTwiceAtHomeResumedTwiceInTheMatch", {true, true}, {false, false}},
                      PauseCase{"SeveralPausesInTheMatch", {}, {true, false, true, false, true, false}},
                      PauseCase{"PausedAtHomeResumedAndPausedAgainInTheMatch", {true}, {false, true, false}}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

}
