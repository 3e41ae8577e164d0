#pragma once
#include "match/AMap.h"

namespace Orvanta {

// Eliminates with a fall animation played through the button-press state; the contestant
// then stays lying on rendering layer 9.
class MapAnimation : public AMap {
    ENGINE_COMPONENT(MapAnimation)
public:
    static constexpr int LAYER_LYING = 9;

    engine::Asset clipLose;
    engine::Asset clipIdle;

    static void PlayerLoseStatic(Game* game, const std::vector<Player*>& pls, const engine::Asset& clipLose,
                                 const engine::Asset& clipIdle);
    void PlayersLose(const std::vector<Player*>& pls) override;
    void Visit(engine::FieldVisitor& v) override;
};

}
