#pragma once
#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Image;
class Text;
}

namespace Orvanta {

// The always-visible coin counter; its icon is where the reward coins fly.
class MenuMoney : public OvBehaviour {
    ENGINE_COMPONENT(MenuMoney)
public:
    engine::Ref<engine::Text> tMoney;
    engine::Ref<engine::Image> iMoney;

    void Display();
    void Hide();

    void Visit(engine::FieldVisitor& v) override;
    void Update() override;
};

}
