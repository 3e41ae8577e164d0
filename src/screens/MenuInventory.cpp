/*
 * Connects the shop's buttons and keys to the inventory's carousel and to the character in focus.
 * The buttons only pass requests on: the carousel moves, the focused PlayerInfo handles selecting
 * and buying, and Update reads the outcome back to refresh labels and buttons. The rewarded coins
 * are handled here, with an amount in _coins that grows with each advertisement watched.
 */
#include "screens/MenuInventory.h"

#include "content/DataManager.h"
#include "engine/input/Input.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/CarouselSelector.h"
#include "engine/ui/Text.h"
#include "match/Game.h"
#include "screens/Inventory.h"
#include "screens/PlayerInfo.h"
#include "screens/ScreenServices.h"
#include "util/OvIntegerExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(MenuInventory)

namespace {

void PressButton(const engine::Ref<engine::Button>& button) {
    if (button) button->Press();
}

}

void MenuInventory::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("bBack", bBack);
    v.Field("bSelect", bSelect);
    v.Field("bBuy", bBuy);
    v.Field("bRight", bRight);
    v.Field("bLeft", bLeft);
    v.Field("bAddCoins", bAddCoins);
    v.Field("tAddCoins", tAddCoins);
    v.Field("tCharacterName", tCharacterName);
    v.Field("tCharacterNoMoney", tCharacterNoMoney);
    v.Field("_coins", _coins);
}

void MenuInventory::Awake() {
    OvBehaviour::Awake();
    bBack->AddListener([this] {
        if (game()) game()->SetState(Game::States::Home);
    });
    bSelect->AddListener([this] {
        if (inventory() && inventory()->focusedPlayer) inventory()->focusedPlayer->Selected();
    });
    // Buying makes the same call as selecting, so telling them apart is left to the focused
    // PlayerInfo; Update shows one button or the other by ownership.
    bBuy->AddListener([this] {
        if (inventory() && inventory()->focusedPlayer) inventory()->focusedPlayer->Selected();
    });
    bRight->AddListener([this] {
        if (inventory() && inventory()->selectorController) inventory()->selectorController->Next();
    });
    bLeft->AddListener([this] {
        if (inventory() && inventory()->selectorController) inventory()->selectorController->Previous();
    });
    bAddCoins->AddListener([this] { AddCoins(); });
    // Holds until Update finds a character in focus and decides by ownership.
    bSelect->GetNode()->SetActive(true);
    bBuy->GetNode()->SetActive(false);
}

void MenuInventory::OnEnable() {
    // Starts over at the base amount each time the screen is enabled, undoing the growth from
    // AddCoins.
    _coins = COINS;
    ShowReward();
    engine::Input::SetKeyHandler(engine::Key::Back, this, [this] { PressButton(bBack); });
    engine::Input::SetKeyHandler(engine::Key::Answer1, this, [this] { PressButton(bLeft); });
    engine::Input::SetKeyHandler(engine::Key::Answer2, this, [this] { PressButton(bRight); });
    engine::Input::SetKeyHandler(engine::Key::Main, this, [this] {
        // Update shows only one of the two, so the main key acts on the visible one.
        PressButton(bBuy->GetNode()->ActiveSelf() ? bBuy : bSelect);
    });
    engine::Input::SetKeyHandler(engine::Key::Action1, this, [this] { PressButton(bAddCoins); });
}

void MenuInventory::ShowReward() {
    if (tAddCoins) tAddCoins->SetText("+" + OvIntegerExtensions::ToDisplay(_coins));
}

void MenuInventory::Update() {
    bAddCoins->interactable = ScreenServices::IsRewardedReady();
    Inventory* shop = inventory().Get();
    if (shop && shop->selectorController) {
        const int current = shop->selectorController->CurrentIndex();
        // With 5 entries the right button goes off at index 4, the left one at index 0.
        bRight->interactable = current < shop->selectorController->Count() - 1;
        bLeft->interactable = current > 0;
    }
    // With nothing in focus, the labels and buttons below keep their last state.
    if (!shop || !shop->focusedPlayer) return;
    PlayerInfo* focused = shop->focusedPlayer.Get();
    const bool owned = focused->IsOwned();
    bBuy->interactable = focused->CanBuy();
    bBuy->GetNode()->SetActive(!owned);
    bSelect->GetNode()->SetActive(owned);
    bSelect->interactable = !focused->IsSelected();
    tCharacterNoMoney->SetText(owned ? ScreenServices::Translate("Owned")
                                     : OvIntegerExtensions::ToDisplay(focused->price));
    tCharacterName->SetText(ScreenServices::Translate(focused->skinName));
}

void MenuInventory::AddCoins() {
    engine::Ref<MenuInventory> self(this);
    ScreenServices::ShowRewarded([self](bool done) {
        if (!done || !self) return;
        // Pays the amount on the label before raising it. If COINS were 50, successive
        // advertisements would pay 50, 100 and 150 until the screen is enabled again.
        self->dataManager()->AddCoins(self->_coins);
        ScreenServices::PlaySound(SOUND_COIN);
        self->_coins += COINS;
        self->ShowReward();
    });
}

}
