/*
 * Follows the unlock of the second map across two matches and a restart. A lost match fills part
 * of the gauge, a won one completes it, and the home screen then draws attention to the new map
 * until it is shown. Saved values and displayed ones are checked side by side, and the steps
 * depend on each other: the second match needs the first one's partial gauge, and the restart
 * needs the store both left behind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FlowHelpers.h"

using namespace flow;
using nlohmann::json;

namespace {

class FlowMapUnlock : public ::testing::Test {
protected:
    void Launch() {
        game = std::make_unique<FlowGame>(data.Path(), 7);
        ASSERT_TRUE(game->Started());
        game->Step(1.0);
    }

    // A part of the finish screen's unlock gauge.
    std::string Gauge(const std::string& part) {
        // The gauge's component holds the node path of each part, so the result is a path for
        // TextAt or ActiveAt. A part that is not a string gives an empty path.
        const json path = game->GetAt(game->PathOf("MenuFinish", "unlockCharacter"), "UnlockMap", part);
        return path.is_string() ? path.get<std::string>() : "";
    }

    json NextButtonColor() { return game->GetAt(game->PathOf("MenuHome", "bNext"), "Image", "color"); }

    TempDir data;
    std::unique_ptr<FlowGame> game;
};

TEST_F(FlowMapUnlock, TheGaugeFillsByRankUnlocksTheNextMapAndTheNextButtonPulsesUntilTheMapIsShown) {
    Launch();
    const int maps = 6;
    ASSERT_TRUE(game->StartMatch(Mode::Quiz));
    const int desks = 11;  // the first map: ten computer desks and the player's
    ASSERT_TRUE(game->PlayUntilRank(6));
    const int rank = game->Rank();
    ASSERT_TRUE(game->LoseAndDecline());
    // With 11 desks this is (11 - rank) / 10: rank 6 fills 0.5, rank 1 the whole gauge and rank 11
    // nothing. The rank is read from the game, so the expected value follows the place actually
    // reached.
    const double fill = static_cast<double>(desks - 1 - rank + 1) / (desks - 1);
    EXPECT_NEAR(game->PrefFloat("UNLOCK_MAP1"), fill, 1e-6) << "rank " << rank;
    game->Step(2.5);
    // The label rounds down. The small term keeps a product a hair under a whole number, such as
    // 49.9999999, from being expected as 49%.
    EXPECT_EQ(game->TextAt(Gauge("tFill")), std::to_string(static_cast<int>(std::floor(fill * 100.0 + 1e-6))) + "%");
    EXPECT_FALSE(game->ActiveAt(Gauge("fxReward")));
    ASSERT_TRUE(game->Collect(false));
    EXPECT_EQ(game->PrefInt("NUM_MAP1"), 0);
    EXPECT_EQ(game->Get("MenuHome", "newMap"), false);

    ASSERT_TRUE(game->StartMatch(Mode::Quiz));
    ASSERT_TRUE(game->WinMatch());
    // Read before the unlock effect, because the stored gauge is back at 0 once the effect has
    // shown. From a first fill of 0.5, a win's 1.0 would make 1.5 without the cap.
    EXPECT_DOUBLE_EQ(game->PrefFloat("UNLOCK_MAP1"), 1.0) << "a win fills the rest, capped at the whole gauge";
    const size_t sounds = game->SoundCount();
    ASSERT_TRUE(game->WaitUntil([&] { return game->ActiveAt(Gauge("fxReward")); }, 3.0, "the unlock effect"));
    EXPECT_TRUE(game->Played("uiunlock-unlock", sounds));
    EXPECT_EQ(game->TextAt(Gauge("tFill")), "100%");
    EXPECT_EQ(game->PrefInt("NUM_MAP1"), 1);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_DOUBLE_EQ(game->PrefFloat("UNLOCK_MAP1", -1.0), 0.0);
    EXPECT_EQ(game->Get("MenuHome", "newMap"), true);
    ASSERT_TRUE(game->Collect(false));

    const json white = json::array({1.0, 1.0, 1.0, 1.0});
    bool reddened = false;
    // Ten samples over half a second, since a single one could fall where the pulse is near white.
    // Index 1 is the green channel, which drops as the colour turns red.
    for (int i = 0; i < 10; ++i) {
        game->Step(0.05);
        const json color = NextButtonColor();
        reddened = reddened || (color.is_array() && color != white && color[1].get<double>() < 0.9);
    }
    EXPECT_TRUE(reddened) << "the next button pulses towards red";
    EXPECT_EQ(game->GetInt("Game", "numMap"), 0) << "the played map is still shown";
    ASSERT_TRUE(game->Click("MenuHome", "bNext"));
    game->Step(0.5);
    EXPECT_EQ(game->GetInt("Game", "numMap"), 1);
    EXPECT_EQ(game->Get("MenuHome", "newMap"), false);
    EXPECT_EQ(NextButtonColor(), white) << "the pulse stops on the new map";
    EXPECT_TRUE(game->Active("MenuHome", "bQuiz"));
    EXPECT_FALSE(game->Active("MenuHome", "iLock"));
    EXPECT_EQ(game->Text("MenuHome", "tMoney"), "2,000");

    ASSERT_TRUE(game->Click("MenuHome", "bNext"));
    game->Step(0.2);
    EXPECT_EQ(game->GetInt("Game", "numMap"), 2);
    EXPECT_FALSE(game->Active("MenuHome", "bQuiz")) << "map 2 is still locked";
    EXPECT_FALSE(game->Active("MenuHome", "bThisOrThat"));
    EXPECT_TRUE(game->Active("MenuHome", "iLock"));
    EXPECT_EQ(game->Text("MenuHome", "tMoney"), "3,500") << "a locked map still shows what it pays";
    // Three clicks, for i = 2, 3 and 4, lead from map 2 to map 5, the last of the six.
    for (int i = 2; i < maps - 1; ++i) ASSERT_TRUE(game->Click("MenuHome", "bNext"));
    game->Step(0.2);
    EXPECT_FALSE(game->Interactable("MenuHome", "bNext")) << "the last map";
    EXPECT_EQ(game->Quit(), 0);

    // Launch reuses the same data directory, so the new game reads what the first one saved. The
    // assignment builds the new game before destroying the old one, which is why Quit comes first.
    Launch();
    EXPECT_EQ(game->GetInt("Game", "numMap"), 1) << "a restart shows the newest unlocked map";
    EXPECT_EQ(game->Get("MenuHome", "newMap"), false);
    EXPECT_TRUE(game->Interactable("MenuHome", "bPrevious"));
}

}
