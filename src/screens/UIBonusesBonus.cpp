/*
 * Drives one button of the power-up bar. Awake registers the starting stock, Start sets the
 * picture and name, and UpdateIHM redraws the count whenever the bar or OnEnable asks.
 */
#include "screens/UIBonusesBonus.h"

#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/ScreenServices.h"
#include "screens/UIBonusesDataManager.h"
#include "util/OvIntegerExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(UIBonusesBonus)

void UIBonusesBonus::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("resource", resource);
    v.Field("uiBonuses", uiBonuses);
    v.Field("bt", bt);
    v.Field("imageAds", imageAds);
    v.Field("tNumber", tNumber);
    v.Field("tName", tName);
}

void UIBonusesBonus::Awake() {
    OvBehaviour::Awake();
    // Gives the data manager this kind's default count, 1 unless content says otherwise.
    if (resource) UIBonusesDataManager::InitBonus(resource->key, resource->def);
}

void UIBonusesBonus::OnEnable() {
    // The button may be enabled before its references are set, in which case Start draws it later.
    if (uiBonuses && uiBonuses->bonusesDataManager && resource) UpdateIHM();
}

void UIBonusesBonus::Start() {
    if (!resource) return;
    if (bt) {
        if (auto* image = bt->GetComponent<engine::Image>()) {
            image->sprite = resource->imageBt;
            image->color = engine::Color::White();
        }
    }
    ShowName();
    // Translates the name again after a language change, as the label holds plain text and not the
    // key.
    ScreenServices::OnLanguageChange(this, [this] { ShowName(); });
    UpdateIHM();
}

void UIBonusesBonus::ShowName() {
    if (tName && resource) tName->SetText(ScreenServices::Translate(resource->name));
}

void UIBonusesBonus::UpdateIHM() {
    if (!resource || !uiBonuses) return;
    const int count = UIBonusesDataManager::GetBonus(resource->key);
    // An empty stock shows the advertisement badge only if the bar offers advertisements. With 3
    // units it shows 3, with 0 the badge, and with 0 and no offers the number 0.
    const bool showCount = count != 0 || uiBonuses->adsNumberRewards <= 0;
    if (imageAds) imageAds->SetActive(!showCount);
    if (tNumber) {
        tNumber->GetNode()->SetActive(showCount);
        tNumber->SetText(OvIntegerExtensions::ToDisplay(count));
    }
}

}
