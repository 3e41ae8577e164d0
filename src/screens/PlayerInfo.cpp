/*
 * Runs one shop character, from its price check to its animations. InitInventory prepares a model
 * for the shop and makes the carousel call Focused. Selected is the path for choosing: it buys the
 * character if needed, plays the feedback and stores the choice. Coins, ownership and the chosen
 * character live in the data manager, so this class keeps no copy of them.
 */
#include "screens/PlayerInfo.h"

#include "content/DataManager.h"
#include "content/ResourcesManager.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "engine/ui/CarouselItem.h"
#include "match/AnimatorManager.h"
#include "screens/Inventory.h"
#include "screens/ScreenServices.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(PlayerInfo)

const int PlayerInfo::A_SELECTED = engine::Animator::StringToHash("Selected");
const int PlayerInfo::A_HIT = engine::Animator::StringToHash("Hit");
const int PlayerInfo::A_FOCUSED = engine::Animator::StringToHash("Focused");

void PlayerInfo::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("skinName", skinName);
    v.Field("price", price);
    v.Field("index", index);
    v.Field("animatorManager", animatorManager);
}

// A balance equal to the price is enough: 100 coins buy a character priced at 100.
bool PlayerInfo::CanBuy() const { return dataManager()->GetCoins() >= price; }

bool PlayerInfo::IsOwned() const { return dataManager()->IsUnlockNumCharacter(index); }

bool PlayerInfo::IsSelected() const { return dataManager()->GetNumCharacter() == index; }

// Does not check balance or ownership itself, so the caller must do so first, as Selected does.
// With 250 coins and a price of 100, 150 remain.
void PlayerInfo::Buy() {
    ScreenServices::PlaySound(SOUND_BUY);
    Inventory* shop = inventory().Get();
    if (shop && shop->trash && !shop->pfFxUnlockCharacter.Empty()) {
        if (engine::Node* fx = engine::Template::Instantiate(shop->pfFxUnlockCharacter, shop->trash.Get())) {
            fx->SetPosition(GetNode()->Position());
            // The callback runs later, so it holds a reference and tests it in case the effect has
            // already gone.
            engine::Ref<engine::Node> effect(fx);
            InvokeCallback(UNLOCK_FX_TIME, [effect] {
                if (effect) effect->GetScene()->Destroy(effect.Get());
            });
        }
    }
    dataManager()->AddCoins(-price);
    dataManager()->UnlockNumCharacter(index);
}

void PlayerInfo::Selected() {
    const bool wasOwned = IsOwned();
    if (!wasOwned) {
        // A refused purchase leaves before any sound, animation or saved choice changes.
        if (!CanBuy()) return;
        Buy();
    }
    // After a purchase this follows the buy sound by a quarter of a second, so the two do not
    // start together.
    InvokeCallback(SELECT_SOUND_DELAY, [] { ScreenServices::PlaySound(SOUND_SELECT); });
    if (animatorManager) {
        // The clip is swapped before Play so that the state starts with the newly picked one.
        animatorManager->ChangeClip("Selected", resourcesManager()->GetRandomWinStep());
        if (animatorManager->animator) animatorManager->animator->Play("Selected");
    }
    dataManager()->SetNumCharacter(index);
}

void PlayerInfo::Focused() {
    if (!animatorManager) return;
    animatorManager->ChangeClip("Focused", resourcesManager()->GetRandomAnimIdle());
    animatorManager->TriggerOnlyOn("Idle", A_FOCUSED);
}

void PlayerInfo::InitInventory(const engine::Asset& controller) {
    engine::Node* model = GetNode();
    // Kinematic bodies are not moved by gravity or collisions, so the model keeps its pose in the
    // shop. Passing true includes inactive children.
    for (engine::Rigidbody* body : model->GetComponentsInChildren<engine::Rigidbody>(true)) body->isKinematic = true;
    animatorManager = model->AddComponent<AnimatorManager>();
    animatorManager->SetAnimator(controller);
    auto* item = model->AddComponent<engine::CarouselItem>();
    // Without a skin name the carousel shows the node's own name.
    item->itemName = skinName.empty() ? model->Name() : skinName;
    engine::Ref<PlayerInfo> self(this);
    item->AddFocusedListener([self] {
        if (self) self->Focused();
    });
}

}
