#include <gtest/gtest.h>

#include "FlowHelpers.h"

using namespace flow;

namespace {

// A tap on a start button as soon as the home screen is back (the first frame after a match,
// or after browsing to another map) must start a match that can be played.
class FlowHomeScreen : public ::testing::Test {
protected:
    void Launch(const Prefs& seeded = {}) {
        if (!seeded.empty()) SeedPrefs(data.Path(), seeded);
        game = std::make_unique<FlowGame>(data.Path(), 11);
        ASSERT_TRUE(game->Started());
        game->Step(1.0);
    }

    void ExpectAPlayableMatch() {
        ASSERT_TRUE(game->Click("MenuHome", "bQuiz"));
        if (game->AdShown()) {
            ASSERT_TRUE(game->WatchAd(false));
        }
        game->Step(0.5);
        EXPECT_EQ(game->GameState(), game_state::Playing);
        EXPECT_EQ(game->MapState(), map_state::Answering) << "the first question is up";
        EXPECT_EQ(game->PlayQuestion(true), Outcome::NextQuestion);
    }

    TempDir data;
    std::unique_ptr<FlowGame> game;
};

TEST_F(FlowHomeScreen, ATapOnTheFirstFrameBackHomeStartsAPlayableMatch) {
    Launch();
    ASSERT_TRUE(game->StartMatch(Mode::Quiz));
    ASSERT_TRUE(game->LoseAndDecline());
    ASSERT_TRUE(game->Click("MenuFinish", "bNoThanks"));
    if (game->AdShown()) {
        ASSERT_TRUE(game->WatchAd(false));
    }
    ASSERT_TRUE(game->WaitUntil([&] { return game->GameState() == game_state::Home; }, 10.0, "home", 1.0 / 30.0));
    ExpectAPlayableMatch();
}

TEST_F(FlowHomeScreen, ATapRightAfterBrowsingToAnotherUnlockedMapStartsAPlayableMatch) {
    Launch({{"NUM_MAP1", 1}});
    ASSERT_EQ(game->GetInt("Game", "numMap"), 1);
    ASSERT_TRUE(game->Click("MenuHome", "bPrevious"));
    ExpectAPlayableMatch();
}

}
