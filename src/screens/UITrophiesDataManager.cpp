/*
 * Keeps trophy ranks as integers in the framework's data store, under a key made of prefix, map
 * and slot, so the key of map 3, slot 1 ends in "3-1".
 */
#include "screens/UITrophiesDataManager.h"

#include "framework/ADataManager.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(UITrophiesDataManager)

using Playframe::ADataManager;

std::string UITrophiesDataManager::Key(int map, int trophy) {
    return RANK + std::to_string(map) + "-" + std::to_string(trophy);
}

int UITrophiesDataManager::Trophy(int map, int trophy) { return ADataManager::GetInt(Key(map, trophy), 0); }

void UITrophiesDataManager::TrophySet(int map, int trophy, int rank) { ADataManager::SetInt(Key(map, trophy), rank); }

void UITrophiesDataManager::UnlockAB(int map, int rank, int mode) {
    const int stored = Trophy(map, mode);
    // Lower is better: over a stored 2, rank 1 is written and rank 3 is not.
    if (rank >= 1 && (stored == 0 || rank < stored)) TrophySet(map, mode, rank);
}

std::array<int, 2> UITrophiesDataManager::TrophysAB(int map) { return {Trophy(map, 0), Trophy(map, 1)}; }

}
