/*
 * Eliminates contestants with a fall clip, then switches them to a lying idle clip and another
 * layer. Both clips come from the map's fields, and the second step is a delayed callback hosted
 * by Game, timed by the length of the idle clip.
 */
#include "match/MapAnimation.h"

#include "contestants/Player.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/serial/FieldVisitor.h"
#include "util/OvNodeExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(MapAnimation)

void MapAnimation::Visit(engine::FieldVisitor& v) {
    AMap::Visit(v);
    v.Field("clipLose", clipLose);
    v.Field("clipIdle", clipIdle);
}

void MapAnimation::PlayerLoseStatic(Game* game, const std::vector<Player*>& pls, const engine::Asset& clipLose,
                                    const engine::Asset& clipIdle) {
    const engine::ClipPtr idle = clipIdle.Empty() ? nullptr : engine::AnimationClip::Load(clipIdle.path);
    // Half the idle clip's length: a 2 second clip gives 1 second. Without a clip the delay is 0,
    // yet the callback still runs from the frame loop and not inside this call.
    const float lyingDelay = idle ? idle->length * 0.5f : 0.0f;
    for (Player* p : pls) {
        p->SetEnable(false);
        if (engine::Animator* animator = p->GetAnimator()) animator->SetEnabled(true);
        p->PlayClip("PushButton1", clipLose, Player::A_PUSHBUTTON1);
        // clipIdle is captured by value because the callback runs after this call has returned,
        // when the reference parameter may no longer be valid.
        game->InvokeCallback(lyingDelay, [p = engine::Ref<Player>(p), clipIdle] {
            if (!p) return;
            p->ChangeClip("Idle", clipIdle);
            OvNodeExtensions::SetLayerRec(p->GetNode(), LAYER_LYING);
        });
    }
}

void MapAnimation::PlayersLose(const std::vector<Player*>& pls) {
    if (GAME) PlayerLoseStatic(GAME.Get(), pls, clipLose, clipIdle);
}

}
