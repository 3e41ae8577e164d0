#include "screens/MenuMoney.h"

#include "content/DataManager.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "util/OvIntegerExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(MenuMoney)

void MenuMoney::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("tMoney", tMoney);
    v.Field("iMoney", iMoney);
}

void MenuMoney::Display() { GetNode()->SetActive(true); }

void MenuMoney::Hide() { GetNode()->SetActive(false); }

void MenuMoney::Update() {
    if (tMoney && dataManager()) tMoney->SetText(OvIntegerExtensions::ToDisplay(dataManager()->GetCoins()));
}

}
