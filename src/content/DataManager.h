#pragma once
#include <string>

#include "match/OvBehaviour.h"

namespace Orvanta {

// The game's save data: every operation reads or writes the save store directly.
class DataManager : public OvBehaviour {
    ENGINE_COMPONENT(DataManager)
public:
    static inline const std::string PSEUDO = "PSEUDO";
    static inline const std::string LEVEL = "LEVEL";
    static inline const std::string NUMCHARACTER = "NUMCHARACTER";
    static inline const std::string NUM_MAP = "NUM_MAP";
    static inline const std::string UNLOCK_MAP = "UNLOCK_MAP";
    static inline const std::string COINS = "COINS";
    static constexpr int DEFAULT_LEVEL = 1;

    int GetLevel() const;
    int NextLevel();
    std::string GetPseudo() const;
    void SetPseudo(const std::string& pseudo);
    int GetNumCharacter() const;
    void SetNumCharacter(int num);
    void UnlockNumCharacter(int num);
    // Character 0 is owned on every device: the query stores it before reading.
    bool IsUnlockNumCharacter(int num);
    int GetNumMap() const;
    void NextNumMap();
    void SetUnlockMapFill(float num);
    float GetUnlockMapFill() const;
    int GetCoins() const;
    void AddCoins(int coins);
};

}
