#include "framework/HouseAdDialog.h"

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

void HouseAdDialog::Answer(bool accepted) {
    const auto answer = std::move(onAnswer);
    onAnswer = nullptr;
    if (engine::Scene* scene = GetNode()->GetScene()) scene->Destroy(GetNode());
    if (answer) answer(accepted);
}

}
