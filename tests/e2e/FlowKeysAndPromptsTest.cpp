// What a first-time player is told and can do: the roulette prompt, the knocked-out message, a key
// for every tap, the settings' states in words, the labels, and the music of each screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FlowHelpers.h"

using namespace flow;
using nlohmann::json;

namespace {

// Each test gets its own data directory and its own game with seed 11. The process is launched
// while the fixture is constructed, so SetUp only checks that it runs and gives it a second to
// settle. The helpers here add key presses and music queries to the player steps of FlowGame.
class FlowKeysAndPrompts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Started());
        game.Step(1.0);
    }

    // A key press as the keyboard sends it, then a few frames.
    void Key(const std::string& name) {
        // Sent through Ok, so a key command that is refused fails the test, unlike a refused tap.
        game.Ok({{"cmd", "key"}, {"key", name}});
        game.Step(0.1);
    }

    // The empty component makes GetAt read the node's own field. The result is an array of three
    // numbers, x first.
    json ScaleOf(const std::string& path) { return game.GetAt(path, "", "localScale"); }

    // Answers right until the elimination roulette is up; false when none came in ten questions.
    bool ReachRoulette() {
        // The question limit bounds the search. It stops on Execution without tapping, so the
        // caller finds the roulette still turning.
        for (int question = 0; question < 10; ++question) {
            if (!game.Answer(true)) return false;
            // A question that eliminates nobody ends without the roulette.
            if (game.WaitUntil([&] { return game.MapState() == map_state::Execution ||
                                            game.MapState() == map_state::End ||
                                            game.GameState() != game_state::Playing || game.Active("UIRescue"); },
                               15.0, "the end of the question") &&
                game.MapState() == map_state::Execution)
                return true;
            // The question ended without a roulette, so the next one must open before answering
            // again. The result is not needed here because a timeout records its own failure.
            game.WaitForMapState(map_state::Answering, 10.0);
        }
        return false;
    }

    // The source is looked up again on each call, so one that was replaced in between is followed.
    // No source gives "".
    std::string MusicClip() {
        const std::string source = game.PathOf("SoundManager", "_audioSourceMusics");
        return source.empty() ? "" : game.GetAt(source, "AudioSource", "clip").get<std::string>();
    }
    // False also when there is no source at all, so a false result alone does not prove that music
    // is playing.
    bool MusicPaused() {
        const std::string source = game.PathOf("SoundManager", "_audioSourceMusics");
        return !source.empty() && game.GetAt(source, "AudioSource", "_paused") == true;
    }

    // Must stay declared before game: members are built in order and game needs the path, and they
    // are destroyed in reverse, so the game goes before its directory.
    TempDir data;
    FlowGame game{data.Path(), 11};
};

// Follows one roulette through time, so the order of steps matters: prompt at rest, pulse after
// idling, key hint after a first key, and finally the stop.
TEST_F(FlowKeysAndPrompts, TheRoulettePromptComesWithTheRoulettePulsesWhenIdleAndGoesWithTheTap) {
    ASSERT_TRUE(game.StartMatch(Mode::ThisOrThat));
    ASSERT_TRUE(ReachRoulette());
    const std::string prompt = game.PathOf("DeathButton", "prompt");
    ASSERT_FALSE(prompt.empty());
    EXPECT_TRUE(game.ActiveAt(prompt));
    EXPECT_EQ(game.TextAt(prompt + "/tPrompt"), "Tap to stop!");
    EXPECT_EQ(ScaleOf(prompt), json({1.0, 1.0, 1.0}));
    // ReachRoulette polls in slices of 0.1 s, so the roulette may already have been up for a
    // moment; 1.5 s more still stays below two idle seconds.
    game.Step(1.5);
    EXPECT_EQ(ScaleOf(prompt), json({1.0, 1.0, 1.0})) << "no pulse before two idle seconds";
    // The largest of twelve samples is kept because a single one could catch the pulse near its
    // resting size. The samples run from 1.6 to 2.7 s, across the two-second mark.
    double largest = 1.0;
    for (int i = 0; i < 12; ++i) {
        game.Step(0.1);
        largest = std::max(largest, ScaleOf(prompt)[0].get<double>());
    }
    EXPECT_GT(largest, 1.05) << "the prompt pulses after two idle seconds";

    // The key that stops it shows once a key has been used (a key that does nothing here).
    const std::string hint = prompt + "/KeyHint/tKey";
    EXPECT_EQ(game.GetAt(hint, "Text", "enabled"), false) << "no key hint after taps only";
    Key("Left");
    // The hint needs a key press that leaves the roulette running, so this confirms that Left did
    // not stop it.
    EXPECT_EQ(game.MapState(), map_state::Execution);
    EXPECT_EQ(game.GetAt(hint, "Text", "enabled"), true);
    EXPECT_EQ(game.TextAt(hint), "Enter");

    Key("Return");
    EXPECT_FALSE(game.ActiveAt(prompt)) << "Enter stopped the roulette and the prompt went";
    EXPECT_FALSE(game.Active("DeathButton", "bDeathOff"));
}

// Answers against the majority until the player is knocked out, polling by hand in small slices.
// PlayQuestion would not do, since it runs on to the offer and past the message checked here.
TEST_F(FlowKeysAndPrompts, AKnockedOutPlayerReadsWhatTheMajorityChoseBeforeTheSecondChance) {
    ASSERT_TRUE(game.StartMatch(Mode::ThisOrThat));
    bool knockedOut = false;
    for (int question = 0; question < 8 && !knockedOut; ++question) {
        ASSERT_TRUE(game.WaitForMapState(map_state::Answering, 20.0));
        const int pressed = 1 - game.RightAnswer();
        ASSERT_TRUE(game.AnswerIndex(pressed));
        // The label of the answer that was not pressed is the majority's choice: pressing 0 means
        // reading the second label. It is read now, while this question is still on screen.
        const std::string majority = game.Text("MenuGame", pressed == 0 ? "tAnsewer2" : "tAnsewer1");
        for (double t = 0.0; t < 15.0; t += 0.1) {
            if (game.MapState() == map_state::End && game.Active("MenuGame", "tMessage")) {
                // "EQUAL" means a tie that knocks nobody out, so the outer loop goes on to another
                // question.
                knockedOut = game.Text("MenuGame", "tMessage") != "EQUAL";
                if (knockedOut) {
                    EXPECT_EQ(game.Text("MenuGame", "tMessage"), "Out! The majority chose " + majority);
                    EXPECT_FALSE(game.Active("UIRescue")) << "the message comes before the offer";
                }
                break;
            }
            // The roulette has to be stopped for the question to reach its end.
            if (game.MapState() == map_state::Execution && game.Active("DeathButton", "bDeathOff"))
                game.Click("DeathButton", "bDeathOff");
            game.Step(0.1);
        }
        // Waiting for the next question keeps the outer loop from finding the old one again.
        if (!knockedOut) game.WaitForMapState(map_state::Answering, 10.0);
    }
    ASSERT_TRUE(knockedOut) << "the player never sided with the minority";
    ASSERT_TRUE(game.WaitUntil([&] { return game.Active("UIRescue"); }, 3.0, "the second-chance offer"));
    EXPECT_FALSE(game.Active("MenuGame", "tMessage")) << "the message has gone when the offer opens";
}

// Walks through one table of key presses, then checks the keys of a running match. The same key
// does different things on different screens, so Q is tried in the settings, at home and in a
// match.
TEST_F(FlowKeysAndPrompts, EveryHomeActionHasAKey) {
    struct Step {
        const char* key;
        std::function<bool()> expected;
        const char* what;
    };
    const std::string settings = game.PathOf("SettingManager", "content");
    const std::string soundSwitch = game.PathOf("SettingManager", "bSoundEffect");
    // The order matters, as each entry starts from the screen the previous one left. The second
    // Right is pressed with the settings open and must leave the map at 0, and Q starts a match
    // only after Escape has closed them.
    const std::vector<Step> steps{
        {"W", [&] { return game.GameState() == game_state::Inventory; }, "W opens the shop"},
        {"Escape", [&] { return game.GameState() == game_state::Home; }, "Escape leaves it"},
        {"Right", [&] { return game.GetInt("Game", "numMap") == 1; }, "Right shows the next map"},
        {"Left", [&] { return game.GetInt("Game", "numMap") == 0; }, "Left the previous one"},
        {"M", [&] { return game.ActiveAt(settings); }, "M opens the settings"},
        {"Right", [&] { return game.GetInt("Game", "numMap") == 0; }, "keys do not reach the home screen below"},
        {"Q", [&] { return game.TextAt(soundSwitch + "/tState") == "OFF"; }, "Q switches the sounds off"},
        {"Q", [&] { return game.TextAt(soundSwitch + "/tState") == "ON"; }, "and on"},
        {"Escape", [&] { return !game.ActiveAt(settings); }, "Escape closes the settings"},
        {"Q", [&] { return game.GameState() == game_state::Playing && game.GetInt("Game", "mode") == 2; },
         "Q starts a Quiz match"},
    };
    for (const Step& step : steps) {
        Key(step.key);
        game.Step(0.2);
        // EXPECT lets the table run on after a miss, so a later failure may only follow from an
        // earlier one.
        EXPECT_TRUE(step.expected()) << step.what;
    }
    ASSERT_TRUE(game.WaitForMapState(map_state::Answering));
    game.Step(0.2);
    Key("Q");
    EXPECT_TRUE(game.Active("UIBonuses", "iTake")) << "Q takes the first power-up during a match";
    // Each power-up shows its own key beside its button.
    const std::vector<std::pair<std::string, std::string>> powerUps{{"next", "Q"}, {"half", "W"}, {"reload", "E"}};
    for (const auto& [powerUp, key] : powerUps) {
        const std::string button = game.PowerUpButton(powerUp);
        // Cutting at the last slash gives the button's parent, where the hint is a sibling:
        // "a/b/bt" leads to "a/b/KeyHint/tKey".
        EXPECT_EQ(game.TextAt(button.substr(0, button.rfind('/')) + "/KeyHint/tKey"), key) << powerUp;
    }
}

// A first match is started and left again, because an advertisement is needed at the start of the
// second one.
TEST_F(FlowKeysAndPrompts, AnAdvertisementTakesEveryKeyAndEscapeClosesItOnceItMay) {
    Key("Return");  // the first interstitial request of a run is refused: the match starts at once
    ASSERT_TRUE(game.WaitForGameState(game_state::Playing, 5.0));
    ASSERT_TRUE(game.WaitForMapState(map_state::Answering));
    Key("Escape");
    ASSERT_TRUE(game.WaitForGameState(game_state::Home, 5.0));
    // Without this wait the next Return could start a match with no advertisement.
    ASSERT_TRUE(game.WaitInterstitialDue());
    Key("Return");
    ASSERT_TRUE(game.AdShown());
    ASSERT_FALSE(game.Active("HouseAdOverlay", "bClose"));
    // Apart from Escape, these keys act on the home screen: they start a match, change the map,
    // open the shop or open the settings. A key that got through would therefore show in the
    // checks below.
    for (const char* key : {"Escape", "Return", "Right", "W", "M"}) {
        Key(key);
        EXPECT_TRUE(game.AdShown()) << key << " before the advertisement may close";
    }
    EXPECT_EQ(game.GetInt("Game", "numMap"), 0) << "no key reached the home screen";
    EXPECT_EQ(game.GameState(), game_state::Home);
    ASSERT_TRUE(game.WaitUntil([&] { return game.Active("HouseAdOverlay", "bClose"); }, 30.0, "the close button"));
    Key("Escape");
    EXPECT_FALSE(game.AdShown());
    // The Return pressed before the advertisement is what starts the match; no further key is
    // sent.
    EXPECT_TRUE(game.WaitForGameState(game_state::Playing, 2.0)) << "the match starts after the advertisement";
}

TEST_F(FlowKeysAndPrompts, TheSettingsSayOnOrOffInWordsAndPicturesUnderTheirNames) {
    const std::string music = game.PathOf("SettingManager", "bSoundMusic");
    ASSERT_TRUE(game.Click("MenuHome", "bSetting"));
    EXPECT_EQ(game.TextAt(music + "/tName"), "Music");
    EXPECT_EQ(game.TextAt(music + "/tState"), "ON");
    EXPECT_EQ(game.GetAt(music, "Image", "sprite"), "Sprites/UI/music_on");
    ASSERT_TRUE(game.ClickAt(music));
    EXPECT_EQ(game.TextAt(music + "/tState"), "OFF");
    EXPECT_EQ(game.GetAt(music, "Image", "sprite"), "Sprites/UI/music_off") << "the picture is struck through";

    // The words follow a language change at once.
    const std::string language = game.PathOf("SettingManager", "bLang");
    // Taps through the languages until the French name appears, at most four times, so the test
    // does not depend on their order.
    for (int i = 0; i < 4 && game.TextAt(music + "/tName") != "Musique"; ++i) ASSERT_TRUE(game.ClickAt(language));
    EXPECT_EQ(game.TextAt(music + "/tName"), "Musique");
    // The music was switched off above, so the French word for off also shows that changing the
    // language kept the setting.
    EXPECT_EQ(game.TextAt(music + "/tState"), "NON");
}

TEST_F(FlowKeysAndPrompts, TheHomeScreenLabelsTheBestRankCoinsAsTheFirstPlacePrize) {
    const std::string best = game.PathOf("MenuHome", "tMoney");
    ASSERT_FALSE(best.empty());
    // The label is a sibling of the amount, so its path is built from the amount's parent.
    EXPECT_EQ(game.TextAt(best.substr(0, best.rfind('/')) + "/tBest"), "1st place prize");
}

// Checks the clip and the pause flag at each change of screen. The first match starts without an
// advertisement, the second with one.
TEST_F(FlowKeysAndPrompts, HomeAndMatchHaveTheirOwnLoopsPausedUnderAdvertisementsAndFollowingTheSwitch) {
    EXPECT_EQ(MusicClip(), "Sounds/Musics/Music0");
    EXPECT_FALSE(MusicPaused());
    Key("Return");
    ASSERT_TRUE(game.WaitForGameState(game_state::Playing, 5.0));
    EXPECT_EQ(MusicClip(), "Sounds/Musics/Music1") << "a livelier loop during the match";
    ASSERT_TRUE(game.WaitForMapState(map_state::Answering));
    Key("Escape");
    ASSERT_TRUE(game.WaitForGameState(game_state::Home, 5.0));
    EXPECT_EQ(MusicClip(), "Sounds/Musics/Music0");

    Key("M");
    // With the settings open, W works the music switch instead of opening the shop.
    Key("W");
    EXPECT_TRUE(MusicPaused()) << "the music switch off";
    Key("W");
    EXPECT_FALSE(MusicPaused()) << "and on again";
    // The settings must be closed again, or the Return below would not reach the home screen.
    Key("Escape");

    ASSERT_TRUE(game.WaitInterstitialDue());
    Key("Return");
    ASSERT_TRUE(game.AdShown());
    EXPECT_TRUE(MusicPaused()) << "no music under an advertisement";
    ASSERT_TRUE(game.WatchAd(false));
    ASSERT_TRUE(game.WaitForGameState(game_state::Playing, 5.0));
    EXPECT_EQ(MusicClip(), "Sounds/Musics/Music1");
    // The loop must be running again after the advertisement, not just have the right clip.
    EXPECT_FALSE(MusicPaused());
}

// Needs two runs on one data directory: the first switches the music off, and the second starts
// with that setting saved.
TEST_F(FlowKeysAndPrompts, MusicSwitchedOnAfterAStartWithoutMusicStartsTheScreensLoop) {
    Key("M");
    Key("W");
    // The first game must have ended before another one opens the same directory, and exit code 0
    // shows that it finished normally.
    ASSERT_EQ(game.Quit(), 0);
    FlowGame again(data.Path(), 11);
    ASSERT_TRUE(again.Started());
    again.Step(1.0);
    EXPECT_EQ(again.PathOf("SoundManager", "_audioSourceMusics"), "") << "no music source while the music is off";
    ASSERT_TRUE(again.Click("MenuHome", "bSetting"));
    ASSERT_TRUE(again.Click("SettingManager", "bSoundMusic"));
    // The path is read again after the switch, because the source did not exist when it was asked
    // for above.
    const std::string source = again.PathOf("SoundManager", "_audioSourceMusics");
    ASSERT_FALSE(source.empty()) << "switching the music on starts the home loop";
    EXPECT_EQ(again.GetAt(source, "AudioSource", "clip"), "Sounds/Musics/Music0");
    EXPECT_EQ(again.GetAt(source, "AudioSource", "_paused"), false);
}

}
