/*
 * Keeps the coin label in step with the saved balance each frame, less the coins held back until
 * they land.
 */
#include "screens/MenuMoney.h"

#include <algorithm>
#include <climits>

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

void MenuMoney::HoldBack(int coins) { _heldBack += std::max(coins, 0); }

// Stops at zero, so revealing more than was held never shows coins beyond the balance.
void MenuMoney::Reveal(int coins) { _heldBack = std::max(_heldBack - std::max(coins, 0), 0); }

void MenuMoney::Update() {
    if (!tMoney || !dataManager()) return;
    // With 1000 saved and 200 held the label reads 800. The subtraction is done in long long so it
    // cannot overflow.
    const long long shown = static_cast<long long>(dataManager()->GetCoins()) - _heldBack;
    tMoney->SetText(OvIntegerExtensions::ToDisplay(static_cast<int>(std::max<long long>(shown, INT_MIN))));
}

}
