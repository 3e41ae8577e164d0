#pragma once
#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Image;
class Text;
}

namespace Orvanta {

// The always-visible coin counter; its icon is where the reward coins fly. A payout is saved
// before its coins fly: the counter holds those coins back and shows each as it lands.
class MenuMoney : public OvBehaviour {
    ENGINE_COMPONENT(MenuMoney)
public:
    engine::Ref<engine::Text> tMoney;
    engine::Ref<engine::Image> iMoney;

    void Display();
    void Hide();
    // Coins already in the saved balance that the counter shows only once they land.
    void HoldBack(int coins);
    void Reveal(int coins);

    void Visit(engine::FieldVisitor& v) override;
    void Update() override;

private:
    int _heldBack = 0;
};

}
