#pragma once
#include <string>

#include "framework/BaseManager.h"

namespace Orvanta::Playframe {

// A/B tests: the player's group, forced by the configuration or drawn once from its samples.
class ABTestingManager : public BaseManager {
    ENGINE_COMPONENT(ABTestingManager)
public:
    std::string GetPlayerSample() const;

    void Awake() override;

private:
    void AssignSample() const;
};

}
