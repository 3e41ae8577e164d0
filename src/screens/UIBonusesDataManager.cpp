/*
 * Keeps each power-up count in the saved data under its own key, with 0 standing for a missing
 * one.
 */
#include "screens/UIBonusesDataManager.h"

#include <algorithm>

#include "framework/ADataManager.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(UIBonusesDataManager)

using Playframe::ADataManager;

void UIBonusesDataManager::InitBonus(const std::string& k, int nb) {
    // Writes only when the key is absent, so a count already spent is not refilled.
    if (!ADataManager::HasKey(BONUS + k)) ADataManager::SetInt(BONUS + k, nb);
}

int UIBonusesDataManager::GetBonus(const std::string& k) { return ADataManager::GetInt(BONUS + k, 0); }

void UIBonusesDataManager::AddBonus(const std::string& k, int nb) { ADataManager::SetInt(BONUS + k, GetBonus(k) + nb); }

void UIBonusesDataManager::ConsumeBonus(const std::string& k) {
    ADataManager::SetInt(BONUS + k, std::max(GetBonus(k) - 1, 0));
}

}
