/*
 * Plays a quiz match in English, switches the language twice from the settings, and checks that
 * texts already on screen and texts shown later both follow. The fixture seeds the store, starts
 * the game on it, and reads names and messages from the running game's nodes. One launch serves
 * the whole test, so a changed text cannot come from a restart.
 */
#include <gtest/gtest.h>

#include <string>

#include "FlowHelpers.h"

using namespace flow;

namespace {

// The language chosen in the settings reaches every text on screen at once, and the next match.
class FlowLanguage : public ::testing::Test {
protected:
    void Launch() {
        // Seeded before the game is built, so that it starts from these values. 1270 is large
        // enough to need a thousands separator, which differs in each of the three languages
        // visited.
        SeedPrefs(data.Path(), {{"LANGUAGE1", std::string("EN")}, {"COINS1", 1270}});
        game = std::make_unique<FlowGame>(data.Path(), 5);
        ASSERT_TRUE(game->Started());
        game->Step(1.0);
    }

    std::string PowerUpName(const std::string& key) {
        const std::string button = game->PowerUpButton(key);
        return button.empty() ? "" : game->TextAt(button + "/../NamePill/tName");
    }

    // The round's message of the next question answered right ("WIN" or "EQUAL" in the language).
    std::string NextRoundMessage() {
        // Needs messagePath set beforehand. The text is copied in the same poll that finds it
        // active, so a message that soon disappears is still caught; a timeout returns an empty
        // string.
        if (!game->Answer(true)) return "";
        std::string message;
        game->WaitUntil(
            [&] {
                if (game->ActiveAt(messagePath)) message = game->TextAt(messagePath);
                return !message.empty();
            },
            15.0, "the round's message", 1.0 / 30.0);
        return message;
    }

    TempDir data;
    std::unique_ptr<FlowGame> game;
    std::string messagePath;
};

TEST_F(FlowLanguage, ALanguageChangeReachesEveryTextAtOnce) {
    Launch();
    messagePath = game->PathOf("MenuGame", "tMessage");
    const std::string banner = "OVManager/HouseAdBanner/Strip/tBanner";
    EXPECT_EQ(game->Text("MenuMoney", "tMoney"), "1,270");
    EXPECT_EQ(game->TextAt(banner), "Orvanta Games - more quizzes soon");

    ASSERT_TRUE(game->StartMatch(Mode::Quiz));
    EXPECT_EQ(PowerUpName("next"), "Skip");
    EXPECT_EQ(NextRoundMessage(), "WIN");
    // The predicate acts as well as checks: it dismisses the death button during an execution, and
    // the wait ends once the back button accepts a click.
    ASSERT_TRUE(game->WaitUntil(
        [&] {
            if (game->MapState() == map_state::Execution && game->Active("DeathButton", "bDeathOff"))
                game->Click("DeathButton", "bDeathOff");
            return game->Click("MenuGame", "bBack");
        },
        10.0, "the back button"));
    if (game->AdShown()) { ASSERT_TRUE(game->WatchAd(false)); }
    ASSERT_TRUE(game->WaitForGameState(game_state::Home));

    ASSERT_TRUE(game->Click("MenuHome", "bSetting"));
    EXPECT_EQ(game->TextAt("OVManager/SettingCanvas/Content/Panel/tTitle"), "Settings");
    ASSERT_TRUE(game->Click("SettingManager", "bLang"));  // the languages in order: DE, EN, ES, FR
    EXPECT_EQ(game->TextAt("OVManager/SettingCanvas/Content/Panel/tTitle"), "Ajustes");
    EXPECT_EQ(game->TextAt(banner), "Orvanta Games - más quiz muy pronto");
    EXPECT_EQ(PowerUpName("next"), "Saltar") << "the power-up bar from the last match";
    // The balance is compared one frame later, while the texts above are read straight after the
    // click.
    game->Step(1.0 / 30.0);
    EXPECT_EQ(game->Text("MenuMoney", "tMoney"), "1.270");
    ASSERT_TRUE(game->Click("SettingManager", "bLang"));
    game->Step(1.0 / 30.0);
    EXPECT_EQ(game->Text("MenuMoney", "tMoney"), "1\u00a0270");
    EXPECT_EQ(game->TextAt(banner), "Orvanta Games - d'autres quiz bientôt");
    ASSERT_TRUE(game->Click("SettingManager", "bClose"));

    ASSERT_TRUE(game->StartMatch(Mode::Quiz));
    EXPECT_EQ(PowerUpName("half"), "Espionner");
    EXPECT_EQ(NextRoundMessage(), "GAGNÉ");
}

}
