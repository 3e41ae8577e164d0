/*
 * Builds a model per catalogue character and keeps track of the one in focus. Awake creates the
 * models, so they exist when Start refreshes the carousel and jumps to the saved character. From
 * then on the carousel's listener updates focusedPlayer, and disabling the node empties the trash.
 */
#include "screens/Inventory.h"

#include <glm/vec3.hpp>

#include "content/DataManager.h"
#include "content/ResourcesManager.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "engine/ui/CarouselSelector.h"
#include "screens/MenuInventory.h"
#include "screens/PlayerInfo.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(Inventory)

void Inventory::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("items", items);
    v.Field("trash", trash);
    v.Field("pfFxUnlockCharacter", pfFxUnlockCharacter);
    v.Field("menuInventory", menuInventory);
    v.Field("characterAnimatorInventory", characterAnimatorInventory);
    v.Field("selectorController", selectorController);
    v.Field("focusedPlayer", focusedPlayer);
    v.Field("_selector", _selector);
}

void Inventory::Awake() {
    OvBehaviour::Awake();
    _selector = GetNode()->GetComponentInChildren<engine::CarouselSelector>(true);
    InitItems();
}

void Inventory::InitItems() {
    // Existing children mean the models are already built, so a repeated call adds no duplicates.
    if (!items || items->ChildCount() > 0) return;
    ResourcesManager* resources = resourcesManager().Get();
    if (!resources) return;
    const auto& characters = resources->characters;
    for (size_t i = 0; i < characters.size(); ++i) {
        engine::Node* model = engine::Template::Instantiate(characters[i], items.Get());
        if (!model) continue;
        auto* info = model->GetComponentInChildren<PlayerInfo>(true);
        if (!info) continue;
        info->GetNode()->SetPosition(glm::vec3(2.0f, 0.0f, 0.0f));
        info->GetNode()->SetEulerAngles(glm::vec3(0.0f, MODEL_YAW, 0.0f));
        // The index is the position in the catalogue, which stays correct for this model even if
        // an earlier one could not be created.
        info->index = static_cast<int>(i);
        info->InitInventory(characterAnimatorInventory);
    }
}

void Inventory::Start() {
    selectorController = GetNode()->GetComponentInChildren<engine::CarouselSelector>(true);
    if (selectorController) {
        engine::Ref<Inventory> self(this);
        // The listener holds a Ref, so a focus event after this component is gone is ignored. An
        // item without a PlayerInfo leaves the focus as it was.
        selectorController->AddItemFocusedListener([self](engine::Node* item) {
            if (!self || !item) return;
            if (auto* info = item->GetComponentInChildren<PlayerInfo>(true)) self->focusedPlayer = info;
        });
    }
    if (items) items->SetActive(true);
    if (menuInventory) menuInventory->GetNode()->SetActive(true);
    const int chosen = dataManager()->GetNumCharacter();
    if (selectorController) {
        // The item list is refreshed before the jump, so the carousel knows the models created in
        // Awake.
        selectorController->RefreshItems();
        selectorController->Reset();
        selectorController->JumpTo(chosen);
    }
    // Sets the focus directly, without depending on the jump to raise a focus event. A saved
    // number outside the children is skipped: with 5 models, 0 to 4 are accepted.
    if (items && chosen >= 0 && static_cast<size_t>(chosen) < items->ChildCount())
        focusedPlayer = items->Child(static_cast<size_t>(chosen))->GetComponentInChildren<PlayerInfo>(true);
}

// Game deactivates this node on entering Home, so effects left in the trash are gone before the
// next visit.
void Inventory::OnDisable() { ClearTrash(); }

void Inventory::ClearTrash() {
    if (!trash) return;
    for (const auto& child : trash->Children()) GetNode()->GetScene()->Destroy(child.get());
}

}
