/*
 * Declares the character display: the models stand below items, short-lived objects go below
 * trash, and focusedPlayer follows the carousel.
 */
#pragma once
#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"
#include "match/OvBehaviour.h"

namespace engine {
class CarouselSelector;
class Node;
}

namespace Orvanta {

class MenuInventory;
class PlayerInfo;

// The character shop's scene area: builds the character models once and drives the carousel.
class Inventory : public OvBehaviour {
    ENGINE_COMPONENT(Inventory)
public:
    // Degrees around the y axis, applied to each model when it is built.
    static constexpr float MODEL_YAW = 160.0f;

    engine::Ref<engine::Node> items;
    engine::Ref<engine::Node> trash;
    engine::Asset pfFxUnlockCharacter;
    engine::Ref<MenuInventory> menuInventory;
    engine::Asset characterAnimatorInventory;
    engine::Ref<engine::CarouselSelector> selectorController;
    // Set in Start from the saved character, then by the carousel's focus events.
    engine::Ref<PlayerInfo> focusedPlayer;
    engine::Ref<engine::CarouselSelector> _selector;

    void InitItems();
    void ClearTrash();

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDisable() override;
};

}
