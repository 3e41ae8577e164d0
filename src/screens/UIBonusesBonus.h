#pragma once
#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"
#include "screens/UIBonuses.h"

namespace engine {
class Button;
class Node;
class Text;
}

namespace Orvanta {

// One power-up button: its picture, its count or the advertisement badge, and its name.
class UIBonusesBonus : public OvBehaviour {
    ENGINE_COMPONENT(UIBonusesBonus)
public:
    engine::Ref<BonusResource> resource;
    engine::Ref<UIBonuses> uiBonuses;
    engine::Ref<engine::Button> bt;
    engine::Ref<engine::Node> imageAds;
    engine::Ref<engine::Text> tNumber;
    engine::Ref<engine::Text> tName;

    void UpdateIHM();

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void ShowName();
};

}
