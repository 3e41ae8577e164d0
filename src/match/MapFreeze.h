#pragma once
#include "match/AMap.h"

namespace Orvanta {

// Eliminates by freezing: a frozen material, an optional effect and a bounce.
class MapFreeze : public AMap {
    ENGINE_COMPONENT(MapFreeze)
public:
    static constexpr float MAX_DELAY = 0.5f;

    engine::Asset mat;
    engine::Asset pfFx;  // may be empty

    static void PlayerLoseStatic(Game* game, const std::vector<Player*>& pls, const engine::Asset& mat,
                                 const engine::Asset& pfFx);
    void PlayersLose(const std::vector<Player*>& pls) override;
    void Visit(engine::FieldVisitor& v) override;
};

}
