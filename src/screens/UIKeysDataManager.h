#pragma once
#include <string>

#include "match/OvBehaviour.h"

namespace Orvanta {

// The saved key count, always kept within 0..MAX_KEY.
class UIKeysDataManager : public OvBehaviour {
    ENGINE_COMPONENT(UIKeysDataManager)
public:
    static constexpr int MAX_KEY = 3;
    static inline const std::string KEYS = "KEYS";

    static int GetKeys();
    static void AddKey();
    static void AddKeys(int nb);
    static void RemoveKey();
};

}
