#pragma once
#include "match/AMap.h"

namespace Orvanta {

// Eliminates with a defeat animation, then the contestant sinks below its desk.
class Map1 : public AMap {
    ENGINE_COMPONENT(Map1)
public:
    static constexpr float SINK_HEIGHT = -2.5f;
    static constexpr float SINK_DELAY = 1.0f;

    engine::Asset animLose;

    static void PlayerLoseStatic(const std::vector<Player*>& pls, const engine::Asset& animLose);
    void PlayersLose(const std::vector<Player*>& pls) override;
    void Visit(engine::FieldVisitor& v) override;
};

}
