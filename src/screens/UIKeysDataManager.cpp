/*
 * Each change reads the saved count, limits the result and writes it back.
 */
#include "screens/UIKeysDataManager.h"

#include <algorithm>

#include "framework/ADataManager.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(UIKeysDataManager)

using Playframe::ADataManager;

int UIKeysDataManager::GetKeys() { return ADataManager::GetInt(KEYS, 0); }

void UIKeysDataManager::AddKey() { ADataManager::SetInt(KEYS, std::min(GetKeys() + 1, MAX_KEY)); }

// With 2 keys held, adding 3 stores 3 and adding -1 stores 1.
void UIKeysDataManager::AddKeys(int nb) { ADataManager::SetInt(KEYS, std::clamp(GetKeys() + nb, 0, MAX_KEY)); }

void UIKeysDataManager::RemoveKey() { ADataManager::SetInt(KEYS, std::max(GetKeys() - 1, 0)); }

}
