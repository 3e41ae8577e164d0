/*
 * Exercises the three power-ups, next, half and reload, in both match modes. Launch brings a game
 * to its first open question, Use presses one power-up and checks its cost and sound, and the
 * tests then look at what the effect did to the question, the crowd and the camera. Much of it
 * depends on timing: a press is charged and takes effect only after the pop-in, and until then the
 * answers and the power-up itself refuse presses.
 */
#include <gtest/gtest.h>

#include "FlowHelpers.h"

using namespace flow;
using nlohmann::json;

namespace {

constexpr double kPopIn = 0.5;  // a power-up takes effect when its picture has popped in

// The game is created in Launch and not with the fixture, so that a test can first seed its own
// stock of power-ups.
class FlowPowerUps : public ::testing::TestWithParam<Mode> {
protected:
    void Launch(const Prefs& seeded = {}) {
        if (!seeded.empty()) SeedPrefs(data.Path(), seeded);
        game = std::make_unique<FlowGame>(data.Path(), 3);
        ASSERT_TRUE(game->Started());
        game->Step(1.0);
        ASSERT_TRUE(game->StartMatch(GetParam()));
        // The tests start from an open question; a power-up pressed earlier would meet a different
        // state.
        ASSERT_TRUE(game->WaitUntil([&] { return game->Interactable("MenuGame", "bAnswer1"); }, 5.0,
                                    "the first question"));
    }

    // Presses the power-up `key` and waits until it has taken effect.
    bool Use(const std::string& key) {
        const std::string button = game->PowerUpButton(key);
        if (button.empty()) return false;
        // The stock is saved per key, so "half" reads BONUShalf1. Both it and the sound count are
        // taken before the tap, as the checks below compare against them.
        const int count = game->PrefInt("BONUS" + key + "1");
        sounds = game->SoundCount();
        if (!game->ClickAt(button)) {
            ADD_FAILURE() << "the power-up " << key << " refused the tap";
            return false;
        }
        EXPECT_EQ(game->PrefInt("BONUS" + key + "1"), count) << "spent only once the picture has popped in";
        // Stops 0.05 s after the effect is due. Tests that measure time from the effect have to
        // count that margin.
        game->Step(kPopIn + 0.05);
        EXPECT_EQ(game->PrefInt("BONUS" + key + "1"), count - 1);
        EXPECT_TRUE(game->Played("uibonuses-bonus", sounds));
        return true;
    }

    // The computer contestants' Player nodes.
    std::vector<std::string> Computers() {
        std::vector<std::string> paths;
        const std::string players = game->PathOf("AMap", "_players");
        const json tree = game->Ok({{"cmd", "tree"}, {"path", players}, {"depth", 1}});
        for (const json& desk : tree["tree"]["children"])
            paths.push_back(players + "/" + desk["name"].get<std::string>() + "/playerPos/Player");
        return paths;
    }

    int ComputersAnswered() {
        int answered = 0;
        // An answer of -1 means the contestant has not answered yet. The tree is read again on
        // each call, so the count is current.
        for (const std::string& path : Computers())
            if (game->GetAt(path, "Player", "answer") != -1) ++answered;
        return answered;
    }

    bool QuestionEnabled() {
        return game->Interactable("MenuGame", "bAnswer1") && game->Interactable("MenuGame", "bAnswer2");
    }

    TempDir data;
    std::unique_ptr<FlowGame> game;
    size_t sounds = 0;
};

TEST_P(FlowPowerUps, NextSkipsTheQuestionToTheReveal) {
    Launch();
    EXPECT_EQ(game->TextAt(game->PowerUpButton("next") + "/../tNumber"), "1") << "a fresh install holds one";
    ASSERT_TRUE(Use("next"));
    EXPECT_EQ(game->MapState(), map_state::Showing);
    EXPECT_FALSE(QuestionEnabled());
    game->Step(1.0);
    if (GetParam() == Mode::Quiz) {
        EXPECT_EQ(game->PlayerAnswer(), game->RightAnswer()) << "the player is given the right answer";
    } else {
        EXPECT_EQ(game->PlayerAnswer(), -1) << "the majority mode leaves the player's answer alone";
    }
    // The reveal gets a limit of its own, so a stuck reveal is reported apart from a next question
    // that never comes.
    ASSERT_TRUE(game->WaitUntil([&] { return game->MapState() != map_state::Showing; }, 10.0, "the answers to be in"));
    // Each poll dismisses the death button during an execution. Leaving the Playing state also
    // ends the wait, so a match that ended wrongly fails at the checks below without using up the
    // 20 s.
    ASSERT_TRUE(game->WaitUntil(
        [&] {
            if (game->MapState() == map_state::Execution) game->Click("DeathButton", "bDeathOff");
            return game->MapState() == map_state::Answering || game->GameState() != game_state::Playing;
        },
        20.0, "the next question"));
    EXPECT_FALSE(game->Active("UIRescue")) << "a skipped question is not lost";
    EXPECT_EQ(game->GameState(), game_state::Playing);
}

TEST_P(FlowPowerUps, AnEmptyPowerUpOffersTwoForARewardedAdvertisement) {
    Launch({{"BONUSnext1", 0}});
    const std::string button = game->PowerUpButton("next");
    ASSERT_FALSE(button.empty());
    EXPECT_TRUE(game->ActiveAt(button + "/../imageAds"));
    EXPECT_FALSE(game->ActiveAt(button + "/../tNumber"));
    // The tap can only lead to an advertisement once one is loaded, so the test waits for that
    // first.
    ASSERT_TRUE(game->WaitRewardedReady());
    ASSERT_TRUE(game->ClickAt(button));
    ASSERT_TRUE(game->WatchAd(true));
    EXPECT_EQ(game->PrefInt("BONUSnext1"), 2);
    EXPECT_EQ(game->TextAt(button + "/../tNumber"), "2");
    EXPECT_FALSE(game->ActiveAt(button + "/../imageAds"));
    EXPECT_EQ(game->MapState(), map_state::Answering) << "the advertisement itself uses nothing";
}

TEST_P(FlowPowerUps, HalfLetsHalfTheCrowdAnswerThenGivesTheQuestionBack) {
    Launch();
    const int computers = static_cast<int>(Computers().size());
    ASSERT_TRUE(Use("half"));
    EXPECT_FALSE(QuestionEnabled());
    EXPECT_EQ(game->MapState(), map_state::Answering);
    game->Step(0.5);
    // Half a second in, some computers must still be without an answer; the exact count is checked
    // when the question is back.
    EXPECT_LT(ComputersAnswered(), computers);
    ASSERT_TRUE(game->WaitUntil([&] { return QuestionEnabled(); }, 5.0, "the question back"));
    // Integer division rounds up here: 10 computers give 11 / 2 = 5, and 9 give 10 / 2 = 5.
    EXPECT_EQ(ComputersAnswered(), (computers + 1) / 2) << "half of those still to answer, rounded up";
    EXPECT_EQ(game->PlayQuestion(true), Outcome::NextQuestion);
}

TEST_P(FlowPowerUps, HalfWithNobodyLeftToAnswerGivesTheQuestionBackAfterTwoSeconds) {
    Launch({{"BONUShalf1", 9}});
    const int computers = static_cast<int>(Computers().size());
    // Each use takes half of those left, rounded up, so 10 computers go 10, 5, 2, 1, 0 in four
    // uses. The seeded nine leave enough for the extra use below.
    for (int use = 0; use < 9 && ComputersAnswered() < computers; ++use) {
        ASSERT_TRUE(Use("half"));
        ASSERT_TRUE(game->WaitUntil([&] { return QuestionEnabled(); }, 5.0, "the question back"));
    }
    ASSERT_EQ(ComputersAnswered(), computers);
    ASSERT_TRUE(Use("half"));
    EXPECT_FALSE(QuestionEnabled());
    // Use returned 0.05 s after the effect, so the two checks fall at about 1.85 s and 2.15 s, on
    // either side of the 2 s limit.
    game->Step(1.8);
    EXPECT_FALSE(QuestionEnabled());
    game->Step(0.3);
    EXPECT_TRUE(QuestionEnabled()) << "nobody was asked: back 2 s after the effect";
    EXPECT_EQ(game->MapState(), map_state::Answering);
}

TEST_P(FlowPowerUps, ReloadDrawsANewQuestionAndClearsEveryAnswer) {
    Launch();
    ASSERT_TRUE(Use("half"));
    ASSERT_TRUE(game->WaitUntil([&] { return QuestionEnabled(); }, 5.0, "the question back"));
    // Without an answer already given, the check that reload clears them would prove nothing.
    ASSERT_GT(ComputersAnswered(), 0);
    const size_t log = game->LogCount();
    ASSERT_TRUE(Use("reload"));
    bool drawn = false;
    // rfind with position 0 matches only at the start of the line, so this is a prefix test.
    for (const std::string& line : game->LogSince(log)) drawn = drawn || line.rfind("[QUESTION NUMERO]", 0) == 0;
    EXPECT_TRUE(drawn) << "a new question is drawn";
    EXPECT_EQ(ComputersAnswered(), 0);
    EXPECT_EQ(game->PlayerAnswer(), -1);
    EXPECT_EQ(game->MapState(), map_state::Answering);
    EXPECT_TRUE(QuestionEnabled());
    EXPECT_EQ(game->PlayQuestion(true), Outcome::NextQuestion);
}

TEST_P(FlowPowerUps, PressesRepeatedDuringThePopInGiveOneEffectForOneUnit) {
    // One unit of each, so a second charge could not go unnoticed as part of a larger stock.
    Launch({{"BONUSreload1", 1}, {"BONUShalf1", 1}});
    const int computers = static_cast<int>(Computers().size());
    const std::string half = game->PowerUpButton("half");
    ASSERT_TRUE(game->ClickAt(half));
    // The extra presses come 0.1 s and 0.2 s after the first, well inside the 0.5 s pop-in, and
    // each must be refused.
    for (int press = 0; press < 2; ++press) {
        game->Step(0.1);
        EXPECT_FALSE(game->ClickAt(half)) << "press " << press + 2;
    }
    // The answers are disabled from the press onwards, so this wait cannot end before the effect
    // has run.
    ASSERT_TRUE(game->WaitUntil([&] { return QuestionEnabled(); }, 5.0, "the question back"));
    EXPECT_EQ(game->PrefInt("BONUShalf1"), 0);
    EXPECT_EQ(ComputersAnswered(), (computers + 1) / 2) << "one peek at the crowd";

    const std::string reload = game->PowerUpButton("reload");
    const size_t log = game->LogCount();
    ASSERT_TRUE(game->ClickAt(reload));
    for (int press = 0; press < 2; ++press) {
        game->Step(0.1);
        EXPECT_FALSE(game->ClickAt(reload)) << "press " << press + 2;
    }
    // Together with the two steps of 0.1 s this reaches 0.7 s after the press, past the pop-in.
    game->Step(kPopIn);
    int drawn = 0;
    // Counts the draws where a flag would do for one, because a second question drawn by a
    // repeated press has to show.
    for (const std::string& line : game->LogSince(log)) drawn += line.rfind("[QUESTION NUMERO]", 0) == 0 ? 1 : 0;
    EXPECT_EQ(drawn, 1) << "one new question";
    EXPECT_EQ(game->PrefInt("BONUSreload1"), 0);
    EXPECT_EQ(game->TextAt(reload + "/../tNumber"), "0");
}

TEST_P(FlowPowerUps, AnAnswerCannotBePressedDuringThePopInAndCountsAfterIt) {
    Launch();
    ASSERT_TRUE(game->ClickAt(game->PowerUpButton("reload")));
    game->Step(0.1);
    EXPECT_FALSE(QuestionEnabled());
    EXPECT_FALSE(game->Click("MenuGame", "bAnswer2"));
    // 0.6 s after the press in total, so the pop-in is over and the new question takes answers.
    game->Step(kPopIn);
    ASSERT_TRUE(QuestionEnabled()) << "the new question is open";
    ASSERT_TRUE(game->Click("MenuGame", "bAnswer2"));
    ASSERT_TRUE(game->WaitForMapState(map_state::Showing, 5.0));
    // Answers are numbered from zero, so bAnswer2 is 1.
    EXPECT_EQ(game->PlayerAnswer(), 1) << "the press after the pop-in is the player's answer";
}

// The camera after each power-up, as after a pressed answer: back at rest for a reveal, zoomed on
// the player while the question is open.
TEST_P(FlowPowerUps, TheCameraFollowsEachPowerUpAsItFollowsAnAnswer) {
    Launch();
    const auto zoomed = [&] { return game->Get("Cam", "isZoomed") == true; };
    ASSERT_TRUE(zoomed()) << "a question zooms on the player";
    ASSERT_TRUE(Use("reload"));
    // The camera is checked 0.6 s after each effect, which gives a wrong change of view time to
    // show.
    game->Step(0.6);
    EXPECT_TRUE(zoomed()) << "a new question keeps the close view";

    ASSERT_TRUE(Use("half"));
    game->Step(0.6);
    EXPECT_FALSE(zoomed()) << "the player turns to the crowd in the wide view";
    ASSERT_TRUE(game->WaitUntil([&] { return QuestionEnabled(); }, 5.0, "the question back"));
    game->Step(0.6);
    EXPECT_TRUE(zoomed()) << "the question back, the close view back";

    ASSERT_TRUE(Use("next"));
    // The wide view may come at any point of the next 2.5 s, so this polls where the steps above
    // use a fixed delay.
    EXPECT_TRUE(game->WaitUntil([&] { return !zoomed(); }, 2.5, "the wide view for the reveal"));
    EXPECT_NE(game->MapState(), map_state::Answering);
}

INSTANTIATE_TEST_SUITE_P(FlowEachMode, FlowPowerUps, ::testing::Values(Mode::ThisOrThat, Mode::Quiz),
                         [](const ::testing::TestParamInfo<Mode>& info) { return ModeName(info.param); });

}
