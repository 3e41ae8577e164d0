#pragma once
#include "framework/BaseManager.h"

namespace Orvanta::Playframe {

// The internet check: nothing to check on this system.
class NoInternetManager : public BaseManager {
    ENGINE_COMPONENT(NoInternetManager)
public:
    void CheckInternet() {}

    void Awake() override;
};

}
