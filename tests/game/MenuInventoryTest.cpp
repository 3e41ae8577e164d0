/*
 * Checks the character shop: which buttons and texts it offers for the focused character, and what
 * buying, choosing and watching an advertisement do to the save. The fixture wires an Inventory to
 * its MenuInventory and runs a first frame, which opens the menu. Tests then set the coins, focus
 * a character for one frame, press a button and read the save data. Purchases are saved during the
 * press, while the buttons change on the following frame.
 */
#include <gtest/gtest.h>

#include "ScreenHarness.h"
#include "content/DataManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/Inventory.h"
#include "screens/MenuInventory.h"
#include "screens/PlayerInfo.h"

using Orvanta::DataManager;
using Orvanta::Inventory;
using Orvanta::MenuInventory;
using Orvanta::PlayerInfo;
using screentest::ScreenHarness;

namespace {

class MenuInventoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = h.scene().CreateNode("DataManager")->AddComponent<DataManager>();
        engine::Node* shopNode = h.scene().CreateNode("Inventory");
        shopNode->SetActive(false);
        shop = shopNode->AddComponent<Inventory>();
        shop->trash = h.scene().CreateNode("trash", shopNode);

        engine::Node* menuNode = h.Node("MenuInventory", shopNode);
        // The fixture does not switch this node back on: the menu is opened by the shop itself,
        // once the shop is active and has run a frame.
        menuNode->SetActive(false);
        menu = menuNode->AddComponent<MenuInventory>();
        for (auto* field : {&menu->bBack, &menu->bSelect, &menu->bBuy, &menu->bRight, &menu->bLeft, &menu->bAddCoins})
            *field = h.Button("Button", menuNode);
        menu->tAddCoins = h.Text("tAddCoins", menuNode);
        menu->tCharacterName = h.Text("tCharacterName", menuNode);
        menu->tCharacterNoMoney = h.Text("tCharacterNoMoney", menuNode);
        shop->menuInventory = menu;
        shopNode->SetActive(true);
        h.Frames(1);  // the shop's first run shows its interface
    }
    PlayerInfo* Character(int index, int price) {
        auto* info = h.scene().CreateNode("Character" + std::to_string(index))->AddComponent<PlayerInfo>();
        info->index = index;
        info->price = price;
        info->skinName = "CHARACTER_" + std::to_string(index);
        return info;
    }
    // The menu reads focusedPlayer during its frame, so one has to pass before the buttons and
    // texts match the new character.
    void Focus(PlayerInfo* info) {
        shop->focusedPlayer = info;
        h.Frames(1);
    }
    // Reads the button's own flag, whatever the state of its parents.
    bool Shown(const engine::Ref<engine::Button>& b) const { return b->GetNode()->ActiveSelf(); }

    ScreenHarness h;
    DataManager* data = nullptr;
    Inventory* shop = nullptr;
    MenuInventory* menu = nullptr;
};

TEST_F(MenuInventoryTest, FreshInstallOwnsAndWearsTheFirstCharacter) {
    // The price of 100 with no coins shows that character 0 is owned from the start and not
    // bought; "Owned" takes the place of the price.
    Focus(Character(0, 100));
    EXPECT_TRUE(Shown(menu->bSelect));
    EXPECT_FALSE(menu->bSelect->interactable) << "already the chosen one";
    EXPECT_FALSE(Shown(menu->bBuy));
    EXPECT_EQ(menu->tCharacterNoMoney->GetText(), "Owned");
    EXPECT_EQ(menu->tCharacterName->GetText(), "CHARACTER_0");
}

TEST_F(MenuInventoryTest, CharacterPricedAtTheBalanceIsBoughtAndChosen) {
    data->AddCoins(2500);
    // The price equals the balance exactly, so this checks that 2500 coins are enough for 2500 and
    // leave 0.
    PlayerInfo* character = Character(3, 2500);
    Focus(character);
    EXPECT_TRUE(Shown(menu->bBuy));
    EXPECT_TRUE(menu->bBuy->interactable);
    EXPECT_EQ(menu->tCharacterNoMoney->GetText(), "2,500");
    ASSERT_TRUE(menu->bBuy->Press());
    EXPECT_EQ(data->GetCoins(), 0);
    EXPECT_TRUE(data->IsUnlockNumCharacter(3));
    EXPECT_EQ(data->GetNumCharacter(), 3);
    // Ownership is already saved; the frame swaps the buy button for a select button, disabled
    // because buying also chose the character.
    h.Frames(1);
    EXPECT_FALSE(Shown(menu->bBuy));
    EXPECT_TRUE(Shown(menu->bSelect));
    EXPECT_FALSE(menu->bSelect->interactable);
}

TEST_F(MenuInventoryTest, UnaffordableCharacterCannotBeBoughtOrChosen) {
    // One coin short of the price, the nearest balance that must be refused.
    data->AddCoins(2499);
    PlayerInfo* character = Character(4, 2500);
    Focus(character);
    EXPECT_FALSE(menu->bBuy->interactable);
    // Goes past the disabled button, so Selected() has to refuse by itself and leave coins,
    // ownership and choice untouched.
    character->Selected();
    EXPECT_EQ(data->GetCoins(), 2499);
    EXPECT_FALSE(data->IsUnlockNumCharacter(4));
    EXPECT_EQ(data->GetNumCharacter(), 0);
}

TEST_F(MenuInventoryTest, OwnedCharacterIsChosenWithoutPaying) {
    data->UnlockNumCharacter(2);
    // 100 coins would cover the price of 50, so an unchanged balance proves that an owned
    // character costs nothing to choose.
    data->AddCoins(100);
    Focus(Character(2, 50));
    EXPECT_TRUE(menu->bSelect->interactable);
    menu->bSelect->Press();
    EXPECT_EQ(data->GetNumCharacter(), 2);
    EXPECT_EQ(data->GetCoins(), 100);
}

TEST_F(MenuInventoryTest, AdvertisementRewardGrowsByTenThousandPerVisit) {
    EXPECT_EQ(menu->tAddCoins->GetText(), "+10,000");
    h.Frames(1);
    menu->bAddCoins->Press();
    // A finished advertisement pays the amount on the label, then raises the label by 10,000.
    // Here: 0 + 10,000, then an unfinished one that changes neither coins nor label, then +
    // 20,000, giving 30,000 and a label of +30,000.
    h.ads().Finish(true);
    EXPECT_EQ(data->GetCoins(), 10000);
    EXPECT_EQ(menu->tAddCoins->GetText(), "+20,000");
    menu->bAddCoins->Press();
    h.ads().Finish(false);
    EXPECT_EQ(data->GetCoins(), 10000);
    menu->bAddCoins->Press();
    h.ads().Finish(true);
    EXPECT_EQ(data->GetCoins(), 30000);
    EXPECT_EQ(menu->tAddCoins->GetText(), "+30,000");
    // Hiding and showing the menu begins a new visit, which puts the reward back to 10,000 and
    // leaves the coins alone.
    menu->GetNode()->SetActive(false);
    menu->GetNode()->SetActive(true);
    EXPECT_EQ(menu->tAddCoins->GetText(), "+10,000");
}

TEST_F(MenuInventoryTest, HidingTheShopEmptiesItsTrash) {
    // Puts a leftover node under trash, standing for whatever the shop has parked there, and
    // counts again one frame after the shop is hidden.
    h.scene().CreateNode("Effect", shop->trash.Get());
    shop->GetNode()->SetActive(false);
    h.Frames(1);
    EXPECT_EQ(shop->trash->ChildCount(), 0u);
}

}
