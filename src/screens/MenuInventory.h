/*
 * Declares the shop screen component: scene references to its buttons and labels, the sound and
 * coin amount for the reward, and the lifecycle hooks that drive them. AddCoins and ShowReward are
 * private, so code outside the class cannot start the coin reward through them.
 */
#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Button;
class Text;
}

namespace Orvanta {

// The shop's buttons and labels: browse, buy, choose, and coins for an advertisement.
class MenuInventory : public OvBehaviour {
    ENGINE_COMPONENT(MenuInventory)
public:
    static constexpr int COINS = 10000;
    static inline const std::string SOUND_COIN = "coin";

    engine::Ref<engine::Button> bBack;
    engine::Ref<engine::Button> bSelect;
    engine::Ref<engine::Button> bBuy;
    engine::Ref<engine::Button> bRight;
    engine::Ref<engine::Button> bLeft;
    engine::Ref<engine::Button> bAddCoins;
    engine::Ref<engine::Text> tAddCoins;
    engine::Ref<engine::Text> tCharacterName;
    engine::Ref<engine::Text> tCharacterNoMoney;
    // Starts at COINS, so an instance keeps 10000 until something sets another value.
    int _coins = COINS;

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void AddCoins();
    void ShowReward();
};

}
