/*
 * Drives the game's character shop from start to finish: coins and ownership are seeded into the
 * preferences, a game is launched on that folder, and buttons are clicked while simulated time is
 * stepped forward. Outcomes are read back from three places: the shop's labels and buttons, the
 * stored preferences, and the skin worn by the player's contestant in the current map. The fixture
 * keeps one data folder per test, so a second launch after quitting sees what the first one saved.
 * Seeding has to come before the launch, and reading a price before the purchase, since the label
 * changes afterwards.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FlowHelpers.h"

using namespace flow;
using nlohmann::json;

namespace {

class FlowShop : public ::testing::Test {
protected:
    // Can be called again in the same test to restart on the same data. The new game is
    // constructed before the assignment destroys the old one, so quit the running game first, or
    // two would share the folder.
    void Launch() {
        game = std::make_unique<FlowGame>(data.Path(), 9);
        ASSERT_TRUE(game->Started());
        game->Step(1.0);
    }

    // The shop names the character in front and shows its price, or "Owned".
    std::string FocusedName() { return game->Text("MenuInventory", "tCharacterName"); }
    // Meaningful only while the focused character is for sale; for an owned one the label holds a
    // word, not an amount.
    int FocusedPrice() { return AmountOf(game->Text("MenuInventory", "tCharacterNoMoney")); }

    bool Press(const std::string& button) {
        // A refused click returns before any time is stepped, so the focus stays where it was.
        if (!game->Click("MenuInventory", button)) return false;
        game->Step(0.5);  // the carousel turns to the next item
        return true;
    }

    // The character model the player's contestant wears in the current map.
    std::string Worn() {
        // Takes two hops: the player's component holds a reference to its character object as a
        // path, and that object's component holds the skin name. Without a reference the result is
        // empty, so a comparison fails with a readable message instead of a JSON type exception.
        const std::string path = game->PathOf("AMap", "player");
        const json character = game->GetAt(path, "Player", "character");
        if (!character.is_string()) return "";
        return game->GetAt(character.get<std::string>(), "PlayerInfo", "skinName").get<std::string>();
    }

    // Declared before the game so that it is destroyed after it: the folder outlives the process
    // that uses it.
    TempDir data;
    std::unique_ptr<FlowGame> game;
};

TEST_F(FlowShop, ABoughtCharacterIsChosenAndWornInTheNextMatchAndAfterARestart) {
    SeedPrefs(data.Path(), {{"COINS1", 1000}});
    Launch();
    EXPECT_EQ(game->Text("MenuMoney", "tMoney"), "1,000");
    EXPECT_EQ(Worn(), "CHARACTER_0");

    ASSERT_TRUE(game->Click("MenuHome", "bInventory"));
    game->Step(0.5);
    ASSERT_EQ(game->GameState(), game_state::Inventory);
    EXPECT_TRUE(game->Active("Inventory"));
    EXPECT_FALSE(game->Active("Game"));
    EXPECT_EQ(FocusedName(), "Bean") << "the shop opens on the chosen character";
    EXPECT_TRUE(game->Active("MenuInventory", "bSelect"));
    EXPECT_FALSE(game->Interactable("MenuInventory", "bSelect")) << "already chosen";
    EXPECT_FALSE(game->Active("MenuInventory", "bBuy"));
    EXPECT_EQ(game->Text("MenuInventory", "tCharacterNoMoney"), "Owned");
    EXPECT_FALSE(game->Interactable("MenuInventory", "bLeft")) << "the first character";

    ASSERT_TRUE(Press("bRight"));
    EXPECT_EQ(FocusedName(), "Bunny");
    // Kept now because the purchase replaces this label with "Owned"; the balance checks further
    // down need the number.
    const int price = FocusedPrice();
    EXPECT_EQ(price, 250) << "the price of the second character";
    EXPECT_TRUE(game->Active("MenuInventory", "bBuy"));
    EXPECT_TRUE(game->Interactable("MenuInventory", "bBuy"));
    EXPECT_FALSE(game->Active("MenuInventory", "bSelect"));

    // Marks the position in the sound log, so that the checks below count only what plays from the
    // purchase on.
    const size_t sounds = game->SoundCount();
    ASSERT_TRUE(game->Click("MenuInventory", "bBuy"));
    EXPECT_TRUE(game->Played("player-buy", sounds));
    EXPECT_FALSE(game->Played("player-select", sounds));
    // The buy sound comes with the click, the select sound 0.25 s later; 0.3 s is just enough to
    // pass that delay.
    game->Step(0.3);
    EXPECT_TRUE(game->Played("player-select", sounds)) << "a quarter second after the purchase";
    EXPECT_EQ(game->PrefInt("COINS1"), 1000 - price);
    // Two different kinds of value: this key is the owned flag of character 1, while the next one
    // holds the index of the chosen character. Choosing the first character back therefore stores
    // 0 there.
    EXPECT_EQ(game->PrefInt("NUMCHARACTER11"), 1) << "character 1 owned";
    EXPECT_EQ(game->PrefInt("NUMCHARACTER1"), 1) << "and chosen";
    EXPECT_TRUE(game->Active("MenuInventory", "bSelect"));
    EXPECT_FALSE(game->Interactable("MenuInventory", "bSelect"));
    EXPECT_EQ(game->Text("MenuInventory", "tCharacterNoMoney"), "Owned");

    ASSERT_TRUE(game->Click("MenuInventory", "bBack"));
    ASSERT_TRUE(game->WaitForGameState(game_state::Home, 2.0));
    EXPECT_FALSE(game->Active("Inventory"));
    ASSERT_TRUE(game->StartMatch(Mode::Quiz));
    EXPECT_EQ(Worn(), "CHARACTER_1") << "the player's contestant wears the chosen character";
    // Ends the first run before the relaunch, which must find the purchase in the saved data
    // alone.
    EXPECT_EQ(game->Quit(), 0);

    Launch();
    EXPECT_EQ(Worn(), "CHARACTER_1") << "the choice is kept";
    // 1000 - 250 gives 750, which the label shows without a separator; a remainder of 1,000 or
    // more would need the comma that std::to_string does not write.
    EXPECT_EQ(game->Text("MenuMoney", "tMoney"), std::to_string(1000 - price));
}

TEST_F(FlowShop, ACharacterBeyondTheBalanceCannotBeBoughtAndAnOwnedOneCanBeChosenBack) {
    SeedPrefs(data.Path(), {{"COINS1", 300}, {"NUMCHARACTER11", 1}, {"NUMCHARACTER1", 1}});
    Launch();
    EXPECT_EQ(Worn(), "CHARACTER_1");
    ASSERT_TRUE(game->Click("MenuHome", "bInventory"));
    game->Step(0.5);
    EXPECT_EQ(FocusedName(), "Bunny") << "the shop opens on the chosen character";

    ASSERT_TRUE(Press("bRight"));
    EXPECT_EQ(FocusedName(), "Sparky");
    // The rest of the test depends on this: with a price of 300 or less the buy button would
    // rightly be enabled.
    ASSERT_GT(FocusedPrice(), 300);
    EXPECT_TRUE(game->Active("MenuInventory", "bBuy"));
    EXPECT_FALSE(game->Interactable("MenuInventory", "bBuy"));
    EXPECT_FALSE(game->Click("MenuInventory", "bBuy"));
    EXPECT_EQ(game->PrefInt("COINS1"), 300);

    // Two steps back, from Sparky past Bunny to Bean.
    ASSERT_TRUE(Press("bLeft"));
    ASSERT_TRUE(Press("bLeft"));
    EXPECT_EQ(FocusedName(), "Bean");
    EXPECT_FALSE(game->Interactable("MenuInventory", "bLeft"));
    EXPECT_TRUE(game->Interactable("MenuInventory", "bSelect")) << "owned, not chosen";
    ASSERT_TRUE(game->Click("MenuInventory", "bSelect"));
    EXPECT_EQ(game->PrefInt("NUMCHARACTER1"), 0);
    EXPECT_EQ(game->PrefInt("COINS1"), 300) << "choosing an owned character costs nothing";
    ASSERT_TRUE(game->Click("MenuInventory", "bBack"));
    ASSERT_TRUE(game->StartMatch(Mode::ThisOrThat));
    EXPECT_EQ(Worn(), "CHARACTER_0");
}

TEST_F(FlowShop, TheCarouselStopsAtBothEndsAndAReopenedShopStaysWhereItWasLeft) {
    // Nothing is seeded here, so the first character is the chosen one and the balance later
    // consists of the reward alone.
    Launch();
    ASSERT_TRUE(game->Click("MenuHome", "bInventory"));
    game->Step(0.5);
    EXPECT_FALSE(game->Interactable("MenuInventory", "bLeft")) << "the first character";
    EXPECT_FALSE(game->Click("MenuInventory", "bLeft"));
    EXPECT_EQ(FocusedName(), "Bean");
    std::vector<std::string> names{FocusedName()};
    // The cap of 30 names ends the loop even if the right button never gets disabled; the expected
    // 12 characters take 11 presses.
    while (game->Interactable("MenuInventory", "bRight") && names.size() < 30) {
        ASSERT_TRUE(Press("bRight"));
        names.push_back(FocusedName());
    }
    EXPECT_EQ(names.size(), 12u) << "one step per character";
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "each shown once";
    EXPECT_FALSE(game->Click("MenuInventory", "bRight")) << "the last character";
    game->Step(0.5);
    EXPECT_EQ(FocusedName(), names.back());
    EXPECT_TRUE(game->Interactable("MenuInventory", "bLeft"));
    ASSERT_TRUE(Press("bLeft"));
    // With 12 names this is index 10, the last but one. The shop is left there on purpose, away
    // from both the chosen character and the end.
    EXPECT_EQ(FocusedName(), names[names.size() - 2]);
    EXPECT_TRUE(game->Interactable("MenuInventory", "bRight"));

    ASSERT_TRUE(game->WaitUntil([&] { return game->Interactable("MenuInventory", "bAddCoins"); }, 10.0,
                                "a rewarded advertisement"));
    ASSERT_TRUE(game->Click("MenuInventory", "bAddCoins"));
    ASSERT_TRUE(game->WatchAd(true));
    // The first reward pays 10,000, and the button then offers 20,000 for the next one.
    EXPECT_EQ(game->PrefInt("COINS1"), 10000);
    EXPECT_EQ(game->Text("MenuInventory", "tAddCoins"), "+20,000");

    ASSERT_TRUE(game->Click("MenuInventory", "bBack"));
    ASSERT_TRUE(game->WaitForGameState(game_state::Home, 2.0));
    game->Step(0.5);
    ASSERT_TRUE(game->Click("MenuHome", "bInventory"));
    game->Step(0.5);
    EXPECT_EQ(FocusedName(), names[names.size() - 2]) << "a second visit does not jump back to the chosen one";
    EXPECT_EQ(game->Text("MenuInventory", "tAddCoins"), "+10,000") << "the reward starts again";
    // One press from index 10 reaches index 11, which shows that the position itself was kept and
    // not just the displayed name.
    ASSERT_TRUE(Press("bRight"));
    EXPECT_FALSE(game->Interactable("MenuInventory", "bRight")) << "still the last character";
    EXPECT_EQ(game->Quit(), 0);
}

}
