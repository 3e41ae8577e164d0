/*
 * Holds the look of one map's trophies and hands it to the views, which read the model, colours
 * and shader names back through their reference to this component. SetTrophy stores the map and
 * model and then rebuilds the views. Unlock and GetTrophys pass the map number on to the static
 * data manager, where the ranks are kept.
 */
#include "screens/UITrophies.h"

#include "engine/serial/FieldVisitor.h"
#include "match/Game.h"
#include "screens/ScreenServices.h"
#include "screens/UITrophiesDataManager.h"
#include "screens/UITrophiesTrophy.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(UITrophies)

void UITrophies::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("pfTrophy", pfTrophy);
    v.Field("zoom", zoom);
    v.Field("colorBronze", colorBronze);
    v.Field("colorSilver", colorSilver);
    v.Field("colorGold", colorGold);
    v.Field("materialBlack", materialBlack);
    v.Field("trophy1", trophy1);
    v.Field("trophy2", trophy2);
    v.Field("trophy3", trophy3);
    v.Field("trophiesDataManager", trophiesDataManager);
    v.Field("shaderStandard", shaderStandard);
    v.Field("shaderUnlit", shaderUnlit);
    v.Field("numMap", numMap);
}

void UITrophies::Awake() {
    OvBehaviour::Awake();
    if (trophy3) trophy3->GetNode()->SetActive(false);
}

void UITrophies::SetTrophy(int map, const engine::Asset& trophy) {
    // Both fields are set before the rebuild, because the views read pfTrophy while generating.
    pfTrophy = trophy;
    numMap = map;
    EditorGenerate();
}

void UITrophies::EditorGenerate() {
    for (const auto& view : {trophy1, trophy2, trophy3})
        if (view) view->EditorGenerate();
}

void UITrophies::Unlock(int rank) {
    // Slots count from 0 and the mode from 1: mode 2 writes slot 1, the second value of
    // GetTrophys.
    UITrophiesDataManager::UnlockAB(numMap, rank, static_cast<int>(game()->mode) - 1);
}

void UITrophies::PlayInGameSound() { ScreenServices::PlaySound(SOUND_INGAME); }

std::array<int, 2> UITrophies::GetTrophys() const { return UITrophiesDataManager::TrophysAB(numMap); }

bool UITrophies::IsWon(int rank) { return rank >= 1 && rank <= 3; }

engine::Color UITrophies::ColorOf(int rank) const {
    switch (rank) {
        case 1: return colorGold;
        case 2: return colorSilver;
        case 3: return colorBronze;
        default: return engine::Color::Black();
    }
}

}
