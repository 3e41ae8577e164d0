#pragma once
#include <array>
#include <string>

#include "match/OvBehaviour.h"

namespace Orvanta {

// Best rank per map and question-mode slot (0 none, 1 best); a rank only ever improves.
class UITrophiesDataManager : public OvBehaviour {
    ENGINE_COMPONENT(UITrophiesDataManager)
public:
    static inline const std::string RANK = "UITrophiesDataManager:RANK-";

    static std::string Key(int map, int trophy);
    static int Trophy(int map, int trophy);
    static void TrophySet(int map, int trophy, int rank);
    static void UnlockAB(int map, int rank, int mode);
    static std::array<int, 2> TrophysAB(int map);
};

}
