/*
 * Moves a curtain from desk to desk and shields the contestant it lands on. An animation event or
 * a direct call leads to SetDesk, which marks the contestant at once and then starts a chain of
 * tweens: the curtain lifts, the whole object jumps, and the curtain drops again. The steps are
 * linked by completion callbacks that hold weak references, so the chain ends quietly if the
 * shield or the desk disappears.
 */
#include "contestants/Invincibility.h"

#include "contestants/Desk.h"
#include "contestants/Player.h"
#include "engine/core/Random.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/tween/NodeTweens.h"
#include "match/AMap.h"
#include "match/Game.h"
#include "util/OvNodeExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(Invincibility)

namespace {

constexpr float kShowAnswersDelay = 1.0f;
constexpr float kJumpPower = 10.0f;
constexpr float kJumpTime = 0.75f;
constexpr float kUpTurnTime = 0.6f;
constexpr float kUpScaleY = 0.08f;
constexpr float kUpScaleTime = 0.5f;
constexpr float kDownTurnTime = 2.0f;
constexpr float kDropShare = 0.9f;
constexpr float kDropTime = 0.4f;
constexpr float kSettleTime = 1.3f;

// A tween of the node's local vertical scale, from one value to another.
engine::TweenPtr ScaleY(engine::Node* node, float from, float to, float duration) {
    // The tween holds a reference instead of the raw node, so a step that runs after the node is
    // gone does nothing. Horizontal scale is read back and kept.
    engine::Ref<engine::Node> target(node);
    auto tween = engine::tweens::Float(from, to, duration, [target](float y) {
        if (!target) return;
        glm::vec3 scale = target->LocalScale();
        scale.y = y;
        target->SetLocalScale(scale);
    });
    tween->SetTarget(node);
    return tween;
}

}

void Invincibility::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("fullCurtain", fullCurtain);
    v.Field("fxSleep", fxSleep);
    v.Field("_curtain", _curtain);
    v.Field("_defaultScaleY", _defaultScaleY);
}

void Invincibility::Awake() {
    OvBehaviour::Awake();
    _curtain = OvNodeExtensions::GetChildNodeByNameRec(fullCurtain.Get(), "_curtain", true);
    // The resting height has to be taken before a tween squashes the curtain, because each drop
    // ends at this value.
    if (_curtain) _defaultScaleY = _curtain->LocalScale().y;
    if (fullCurtain) fullCurtain->SetActive(false);
    if (fxSleep) fxSleep->SetActive(false);
}

// Returns true just for the event it handles; other names are reported as not handled.
bool Invincibility::OnAnimationEvent(const std::string& name) {
    if (name != EVENT_CHANGE_PLAYER) return false;
    ChangePlayer();
    return true;
}

AMap* Invincibility::Map() const { return GetNode()->GetComponentInParent<AMap>(); }

void Invincibility::ChangePlayer() {
    const AMap* map = Map();
    if (!map || map->invincibility < 1 || !GAME || GAME->state() != Game::States::Playing) return;
    // Drawing among the desks whose contestant is not shielded yet is the same uniform choice
    // as redrawing until one is found, and ends even when every contestant is shielded.
    std::vector<Desk*> free;
    // A desk with nobody seated also counts as free.
    for (Desk* desk : map->GetDesks()) {
        const Player* seated = desk->GetPlayer();
        if (!seated || !seated->isInvincible) free.push_back(desk);
    }
    if (free.empty()) return;
    SetDesk(free[engine::Random::Range(0, static_cast<int>(free.size()))]);
}

void Invincibility::SetDesk(Desk* desk) {
    if (!desk) return;
    Player* p = desk->GetPlayer();
    const bool shields = p && !p->isDying;
    // The flag is set before the curtain moves, so the contestant is already protected during the
    // flight. A dying contestant gets the curtain but no protection.
    if (shields) p->isInvincible = true;
    MoveCurtainUp(true, [self = engine::Ref<Invincibility>(this), target = engine::Ref<Desk>(desk)] {
        if (self && target) self->Hop(target.Get());
    });
    // A shielded human needs no press, so the reveal is scheduled here, 1 second after the call.
    // That is before the curtain lands, at about 0.5 + 0.75 = 1.25 seconds.
    if (!shields || p->isIa) return;
    InvokeCallback(kShowAnswersDelay, [this] {
        if (AMap* map = Map()) map->RevealPlayerAnswer();
    });
}

void Invincibility::Hop(Desk* desk) {
    engine::tweens::Jump(GetNode(), desk->GetNode()->Position(), kJumpPower, 1, kJumpTime)
        ->SetEase(engine::Ease::InOutCirc)
        .OnComplete([self = engine::Ref<Invincibility>(this)] {
            if (self) self->MoveCurtainUp(false, nullptr);
        });
}

void Invincibility::MoveCurtainUp(bool up, std::function<void()> action) {
    if (!_curtain) {
        // With no curtain to animate, the action runs immediately, so the jump still takes place.
        if (action) action();
        return;
    }
    engine::Node* curtain = _curtain.Get();
    if (up) {
        if (fxSleep) fxSleep->SetActive(false);
        engine::tweens::LocalRotate(curtain, glm::vec3(0.0f, 60.0f, 0.0f), kUpTurnTime)->SetEase(engine::Ease::OutElastic);
        auto scale = ScaleY(curtain, curtain->LocalScale().y, kUpScaleY, kUpScaleTime);
        scale->SetEase(engine::Ease::Linear);
        // The action waits for the 0.5 second squash, not for the 0.6 second turn, so the jump
        // begins while the turn is finishing.
        if (action) scale->OnComplete(std::move(action));
        return;
    }
    if (fxSleep) fxSleep->SetActive(true);
    engine::tweens::LocalRotate(curtain, glm::vec3(0.0f), kDownTurnTime)->SetEase(engine::Ease::OutElastic);
    auto drop = ScaleY(curtain, curtain->LocalScale().y, kDropShare * _defaultScaleY, kDropTime);
    drop->SetEase(engine::Ease::Linear);
    // The start height is given explicitly because this tween is built before the drop has run;
    // reading the node here would return the squashed height. With a resting height of 1, the
    // curtain goes from 0.08 to 0.9 in 0.4 seconds, then springs to 1 in another 1.3.
    auto settle = ScaleY(curtain, kDropShare * _defaultScaleY, _defaultScaleY, kSettleTime);
    settle->SetEase(engine::Ease::OutElastic);
    auto sequence = engine::tweens::NewSequence();
    sequence->Append(drop).Append(settle);
    sequence->SetTarget(curtain);
    if (action) sequence->OnComplete(std::move(action));
}

}
