#include "framework/HouseAdDialog.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(HouseAdDialog)

void HouseAdDialog::Visit(engine::FieldVisitor& v) {
    v.Field("tMessage", tMessage);
    v.Field("bAccept", bAccept);
    v.Field("bDecline", bDecline);
    v.Field("bClose", bClose);
}

void HouseAdDialog::Start() {
    // The buttons are made with the dialog; the keys follow them: Escape declines or closes,
    // Enter closes the view, the left and right keys take the left and right answers.
    engine::Input::TakeAllKeys(this);
    const auto press = [](const engine::Ref<engine::Button>& button) {
        return [button] {
            if (button) button->Press();
        };
    };
    if (bClose) {
        engine::Input::SetKeyHandler(engine::Key::Back, this, press(bClose));
        engine::Input::SetKeyHandler(engine::Key::Main, this, press(bClose));
    }
    if (bAccept) engine::Input::SetKeyHandler(engine::Key::Answer1, this, press(bAccept));
    if (bDecline) {
        engine::Input::SetKeyHandler(engine::Key::Answer2, this, press(bDecline));
        engine::Input::SetKeyHandler(engine::Key::Back, this, press(bDecline));
    }
}

void HouseAdDialog::Answer(bool accepted) {
    const auto answer = std::move(onAnswer);
    onAnswer = nullptr;
    if (engine::Scene* scene = GetNode()->GetScene()) scene->Destroy(GetNode());
    if (answer) answer(accepted);
}

}
