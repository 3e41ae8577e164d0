#pragma once
#include <string>

#include "match/OvBehaviour.h"

namespace Orvanta {

// Power-up counts, saved under "BONUS" followed by the power-up key; never below 0.
class UIBonusesDataManager : public OvBehaviour {
    ENGINE_COMPONENT(UIBonusesDataManager)
public:
    static inline const std::string BONUS = "BONUS";

    static void InitBonus(const std::string& k, int nb);
    static int GetBonus(const std::string& k);
    static void AddBonus(const std::string& k, int nb);
    static void ConsumeBonus(const std::string& k);
};

}
