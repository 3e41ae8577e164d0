#pragma once
#include "match/OvBehaviour.h"

namespace Orvanta {

// Removes its node once the longest main duration of its particle systems has passed.
class ParticlesDestroyer : public OvBehaviour {
    ENGINE_COMPONENT(ParticlesDestroyer)
public:
    void Awake() override;
};

}
