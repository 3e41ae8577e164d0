/*
 * Maps the player's progress, name, unlocks and coins to keys of ADataManager, with each getter
 * passing its own default. Nothing is cached in members, so an increment is a read followed by a
 * write.
 */
#include "content/DataManager.h"

#include <algorithm>
#include <climits>

#include "framework/ADataManager.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(DataManager)

using Playframe::ADataManager;

namespace {
// The saved values are 32-bit: a sum past either end stays at that end instead of wrapping.
int SaturatedSum(int a, int b) {
    // Widening one operand makes the addition itself 64-bit, before the clamp: 2147483647 + 1
    // gives 2147483648, which is cut back to 2147483647.
    return static_cast<int>(std::clamp(static_cast<long long>(a) + b, static_cast<long long>(INT_MIN),
                                       static_cast<long long>(INT_MAX)));
}
}

int DataManager::GetLevel() const { return ADataManager::GetInt(LEVEL, DEFAULT_LEVEL); }

int DataManager::NextLevel() {
    const int level = SaturatedSum(GetLevel(), 1);
    ADataManager::SetInt(LEVEL, level);
    return level;
}

std::string DataManager::GetPseudo() const { return ADataManager::GetString(PSEUDO, "Player"); }

void DataManager::SetPseudo(const std::string& pseudo) { ADataManager::SetString(PSEUDO, pseudo); }

int DataManager::GetNumCharacter() const { return ADataManager::GetInt(NUMCHARACTER, 0); }

void DataManager::SetNumCharacter(int num) { ADataManager::SetInt(NUMCHARACTER, num); }

// Each character has its own entry, the key followed by its number: 3 is stored under
// "NUMCHARACTER3", apart from the plain "NUMCHARACTER" that holds the selected one.
void DataManager::UnlockNumCharacter(int num) { ADataManager::SetInt(NUMCHARACTER + std::to_string(num), 1); }

// Not const in effect: asking about any character writes the entry of character 0.
bool DataManager::IsUnlockNumCharacter(int num) {
    UnlockNumCharacter(0);
    return ADataManager::GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}

int DataManager::GetNumMap() const { return ADataManager::GetInt(NUM_MAP, 0); }

void DataManager::NextNumMap() { ADataManager::SetInt(NUM_MAP, GetNumMap() + 1); }

void DataManager::SetUnlockMapFill(float num) { ADataManager::SetFloat(UNLOCK_MAP, num); }

float DataManager::GetUnlockMapFill() const { return ADataManager::GetFloat(UNLOCK_MAP, 0.0f); }

int DataManager::GetCoins() const { return ADataManager::GetInt(COINS, 0); }

// A negative amount lowers the total; only the int limits bound it.
void DataManager::AddCoins(int coins) { ADataManager::SetInt(COINS, SaturatedSum(GetCoins(), coins)); }

}
