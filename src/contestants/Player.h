#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"
#include "match/AMap.h"
#include "match/OvBehaviour.h"

namespace engine {
class Animator;
class Node;
}

namespace Orvanta {

class AnimatorManager;
class Desk;

// One contestant: the human player's or a computer one. An answer request only starts the
// press animation; the answer counts when the animation's "ActionPushed" event arrives.
class Player : public OvBehaviour {
    ENGINE_COMPONENT(Player)
public:
    static inline const std::string SOUND_WIN_STEP = "player-winStep";
    static inline const std::string SOUND_PRESS_BUTTON = "player-pressButton";
    static const int A_PUSHBUTTON1;
    static const int A_PUSHBUTTON2;
    static const int A_WINSTEP;
    static const int A_WINGAME;
    static const int A_IDLESWITCH;

    engine::Ref<Desk> desk;
    int answer = -1;
    engine::Ref<engine::Node> character;
    engine::Ref<AnimatorManager> animatorManager;
    bool isDying = false;
    bool isIa = false;
    bool isInvincible = false;
    engine::Ref<engine::Node> key;

    void LoadCharacter();
    void SetAnswer(int answerIndex);
    void ActionPushed();
    void SetAnswerForce(int answerIndex);
    void MapStateUpdate(AMap::States state);
    void Reset();
    void AddKey();
    bool BreakShield();
    void SetIsDying();
    void WinStep();
    void WinGame();
    void SetEnable(bool e);
    void ActivateRagdoll(bool value);
    void ChangeIdle();
    void ChangeIdleSmart(const engine::Asset& clip);

    // The map this contestant stands on.
    AMap* Map() const;
    // The model's animator; null before the model is loaded.
    engine::Animator* GetAnimator() const;
    // Puts clip into the animator slot and fires the trigger.
    void PlayClip(const std::string& slot, const engine::Asset& clip, int trigger);
    void ChangeClip(const std::string& slot, const engine::Asset& clip);

    void Visit(engine::FieldVisitor& v) override;

private:
    int _willAnswer = -1;
};

}
