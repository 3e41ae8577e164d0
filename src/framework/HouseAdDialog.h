#pragma once
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Text;
}

namespace Orvanta::Playframe {

// A house-ads dialog: a message and either an accept/decline pair (consent) or a close button (debug view).
class HouseAdDialog : public engine::Component {
    ENGINE_COMPONENT(HouseAdDialog)
public:
    engine::Ref<engine::Text> tMessage;
    engine::Ref<engine::Button> bAccept;
    engine::Ref<engine::Button> bDecline;
    engine::Ref<engine::Button> bClose;

    std::function<void(bool accepted)> onAnswer;

    void Answer(bool accepted);

    void Visit(engine::FieldVisitor& v) override;
    void Start() override;
};

}
