/*
 * Eliminates contestants by playing a defeat clip and then lowering them. The wait is part of the
 * tween, so unlike a delayed callback hosted by Game this needs no Game instance. The animator
 * runs until the tween completes and is then switched off.
 */
#include "match/Map1.h"

#include "contestants/Player.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/tween/NodeTweens.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(Map1)

namespace {
constexpr float kSinkTimeMin = 2.0f;
constexpr float kSinkTimeMax = 3.0f;
}

void Map1::Visit(engine::FieldVisitor& v) {
    AMap::Visit(v);
    v.Field("animLose", animLose);
}

void Map1::PlayerLoseStatic(const std::vector<Player*>& pls, const engine::Asset& animLose) {
    for (Player* p : pls) {
        p->SetEnable(false);
        // The animator has to be on for the defeat clip to play, so it is enabled after the player
        // itself has been disabled.
        if (engine::Animator* animator = p->GetAnimator()) animator->SetEnabled(true);
        p->ChangeClip("Idle", animLose);
        const float duration = engine::Random::Range(kSinkTimeMin, kSinkTimeMax);
        // Axis 1 is y. With the 1 second delay and 2 to 3 seconds of movement, the animator stops
        // 3 to 4 seconds after the elimination.
        engine::tweens::LocalMoveAxis(p->GetNode(), 1, SINK_HEIGHT, duration)
            ->SetDelay(SINK_DELAY)
            .OnComplete([p = engine::Ref<Player>(p)] {
                if (!p) return;
                if (engine::Animator* animator = p->GetAnimator()) animator->SetEnabled(false);
            });
    }
}

void Map1::PlayersLose(const std::vector<Player*>& pls) { PlayerLoseStatic(pls, animLose); }

}
