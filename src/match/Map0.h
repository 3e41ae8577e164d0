#pragma once
#include "match/AMap.h"

namespace Orvanta {

// Eliminates with a confetti burst and a ragdoll launch.
class Map0 : public AMap {
    ENGINE_COMPONENT(Map0)
public:
    static constexpr float MAX_DELAY = 0.3f;

    engine::Asset fxDeathConfettis;

    static void PlayerLoseStatic(Game* game, const std::vector<Player*>& pls, const engine::Asset& fxDeathConfettis);
    void PlayersLose(const std::vector<Player*>& pls) override;
    void Visit(engine::FieldVisitor& v) override;
};

}
