/*
 * Runs one contestant, from loading the model to answering, idling, winning and being eliminated.
 * A normal answer takes two steps: SetAnswer stores the choice and triggers the press animation,
 * and ActionPushed later makes it count and passes it to the desk. LoadCharacter has to run first,
 * since the animation calls go through the animator manager it creates and do nothing before that.
 * Idle clips are changed by a timer that re-arms itself until the contestant is dying.
 */
#include "contestants/Player.h"

#include "content/ResourcesManager.h"
#include "contestants/Actions.h"
#include "contestants/Desk.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/NodeTweens.h"
#include "framework/SoundManager.h"
#include "match/AnimatorManager.h"
#include "screens/UIKeys.h"
#include "util/OvNodeExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(Player)

const int Player::A_PUSHBUTTON1 = engine::Animator::StringToHash("PushButton1");
const int Player::A_PUSHBUTTON2 = engine::Animator::StringToHash("PushButton2");
const int Player::A_WINSTEP = engine::Animator::StringToHash("WinStep");
const int Player::A_WINGAME = engine::Animator::StringToHash("WinGame");
const int Player::A_IDLESWITCH = engine::Animator::StringToHash("IdleSwitch");

namespace {

constexpr float kShowAnswersDelay = 1.0f;
constexpr float kTurnTime = 1.0f;
constexpr float kIdleBlendTime = 0.5f;
constexpr float kIdleRetryMin = 5.0f;
constexpr float kIdleRetryMax = 20.0f;
constexpr float kIdleExtraMax = 10.0f;
constexpr const char* kIdleTimer = "ChangeIdle";
const glm::vec3 kKeyPosition{0.0f, 3.5f, 0.0f};
constexpr float kKeyFloatHeight = 3.75f;
constexpr float kKeyFloatTime = 1.0f;
constexpr float kKeySpinTime = 6.0f;

void PlaySound(const std::string& name, float volume) {
    if (Playframe::SoundManager* sound = OvBehaviour::soundManager()) sound->PlayEffect(name, volume, "", 0.03f);
}

// An empty or unloadable clip counts as 0 seconds long.
float ClipLength(const engine::Asset& clip) {
    const engine::ClipPtr loaded = clip.Empty() ? nullptr : engine::AnimationClip::Load(clip.path);
    return loaded ? loaded->length : 0.0f;
}

}

void Player::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("desk", desk);
    v.Field("answer", answer);
    v.Field("character", character);
    v.Field("animatorManager", animatorManager);
    v.Field("isDying", isDying);
    v.Field("isIa", isIa);
    v.Field("isInvincible", isInvincible);
    v.Field("key", key);
    v.Field("_willAnswer", _willAnswer);
}

AMap* Player::Map() const { return GetNode()->GetComponentInParent<AMap>(); }

engine::Animator* Player::GetAnimator() const { return animatorManager ? animatorManager->animator.Get() : nullptr; }

void Player::ChangeClip(const std::string& slot, const engine::Asset& clip) {
    if (animatorManager) animatorManager->ChangeClip(slot, clip);
}

void Player::PlayClip(const std::string& slot, const engine::Asset& clip, int trigger) {
    // The clip goes into its slot before the trigger fires, so the triggered state starts with the
    // new clip.
    ChangeClip(slot, clip);
    if (engine::Animator* animator = GetAnimator()) animator->SetTrigger(trigger);
}

// The caller must have set isIa and desk already. If the model can't be loaded, the placeholder
// stays in place and the desk is still reset, so it looks ready for a question.
void Player::LoadCharacter() {
    engine::Node* placeholder = OvNodeExtensions::GetChildNodeByName(GetNode(), "Character", true);
    if (!RESOURCESMANAGER) return;
    const engine::Asset model = isIa ? RESOURCESMANAGER->GetRandomCharacter() : RESOURCESMANAGER->GetPlayerCharacter();
    engine::Node* loaded = engine::Template::Instantiate(model, GetNode());
    if (!loaded) {
        engine::Log::Error("[PLAYER] " + GetNode()->Name() + " has no character model (\"" + model.path + "\")");
        if (desk) desk->Reset();
        return;
    }
    character = loaded;
    // Holds the new model's bodies kinematic from the start, so physics doesn't pull the limbs
    // away from the animation.
    ActivateRagdoll(false);
    if (placeholder) {
        // The placeholder supplies the model's position and rotation, so it may be destroyed only
        // after both are copied.
        loaded->SetPosition(placeholder->Position());
        loaded->SetLocalRotation(placeholder->LocalRotation());
    }
    if (desk) desk->Reset();
    if (placeholder) GetNode()->GetScene()->Destroy(placeholder);
    animatorManager = loaded->AddComponent<AnimatorManager>();
    if (engine::Animator* animator = GetAnimator()) animator->GetNode()->AddComponent<Actions>();
    // Comes last because choosing an idle clip needs the animator manager added above.
    ChangeIdle();
}

// A shielded contestant gets the map's right answer whatever index was asked for, and it counts at
// once without a press animation. For the others, answer keeps its old value until ActionPushed
// runs.
void Player::SetAnswer(int answerIndex) {
    if (isInvincible) {
        const AMap* map = Map();
        _willAnswer = map ? map->answerRightId : answerIndex;
        ActionPushed();
        return;
    }
    _willAnswer = answerIndex;
    if (!RESOURCESMANAGER) return;
    if (answerIndex != 0) PlayClip("PushButton2", RESOURCESMANAGER->GetRandomPushButton2(), A_PUSHBUTTON2);
    else PlayClip("PushButton1", RESOURCESMANAGER->GetRandomPushButton1(), A_PUSHBUTTON1);
}

void Player::ActionPushed() {
    answer = _willAnswer;
    // For a shielded contestant the answer is stored, but the desk keeps its look and no press is
    // heard.
    if (!isInvincible) {
        if (desk) desk->SetAnswer(_willAnswer);
        PlaySound(SOUND_PRESS_BUTTON, 1.0f);
    }
    // Just the human's press leads to the reveal, 1 second later, which leaves time to see the
    // desk change.
    if (isIa) return;
    InvokeCallback(kShowAnswersDelay, [this] {
        if (AMap* map = Map()) map->RevealPlayerAnswer();
    });
}

// Sets the answer and the desk directly, with no animation, sound, shield check or scheduled
// reveal.
void Player::SetAnswerForce(int answerIndex) {
    answer = answerIndex;
    if (desk) desk->SetAnswer(answerIndex);
}

// Makes a half turn while the map is showing and turns back for answering; other states leave the
// rotation alone.
void Player::MapStateUpdate(AMap::States state) {
    if (state == AMap::States::Showing) engine::tweens::LocalRotate(GetNode(), glm::vec3(0.0f, 180.0f, 0.0f), kTurnTime);
    else if (state == AMap::States::Answering) engine::tweens::LocalRotate(GetNode(), glm::vec3(0.0f), kTurnTime);
}

void Player::ChangeIdle() {
    if (isDying) return;
    auto again = [this] { ChangeIdle(); };
    const AMap* map = Map();
    // While the map is showing, the idle clip is left alone and the timer just tries again after 5
    // to 20 seconds.
    if (map && map->state() == AMap::States::Showing) {
        engine::Scheduler::Instance().StartTimer(this, kIdleTimer, engine::Random::Range(kIdleRetryMin, kIdleRetryMax),
                                                 again);
        return;
    }
    if (!RESOURCESMANAGER) return;
    const engine::Asset clip = RESOURCESMANAGER->GetRandomAnimIdle();
    if (clip.Empty()) return;
    ChangeIdleSmart(clip);
    const float length = ClipLength(clip);
    // Waiting at least the clip's length lets it play through once: a 3 second clip is replaced
    // after 3 to 13 seconds.
    engine::Scheduler::Instance().StartTimer(this, kIdleTimer, engine::Random::Range(length, length + kIdleExtraMax),
                                             again);
}

void Player::ChangeIdleSmart(const engine::Asset& clip) {
    PlayClip("IdleSwitch", clip, A_IDLESWITCH);
    // The clip plays through the IdleSwitch slot first. The Idle slot keeps its old clip for
    // another half second, so it isn't swapped at the moment the switch is triggered.
    InvokeCallback(kIdleBlendTime, [this, clip] { ChangeClip("Idle", clip); });
}

void Player::AddKey() {
    if (!RESOURCESMANAGER) return;
    engine::Node* loaded = engine::Template::Instantiate(RESOURCESMANAGER->key, GetNode());
    if (!loaded) return;
    key = loaded;
    loaded->SetLocalPosition(kKeyPosition);
    // Bobs between heights 3.5 and 3.75 without end, as a loop count of -1 repeats forever.
    engine::tweens::LocalMoveAxis(loaded, 1, kKeyFloatHeight, kKeyFloatTime)->SetLoops(-1, engine::LoopType::Yoyo);
    if (engine::Node* rotation = OvNodeExtensions::GetChildNodeByName(loaded, "KeyRotation", true)) {
        // A rotation to 360 degrees ends where it began, so it needs the mode that allows full
        // turns. Linear easing and restarting make successive turns join without a pause.
        engine::tweens::LocalRotate(rotation, glm::vec3(0.0f, 360.0f, 0.0f), kKeySpinTime,
                                    engine::RotateMode::FastBeyond360)
            ->SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Restart);
    }
}

void Player::SetIsDying() {
    if (key && GAME && GAME->uiKeys) GAME->uiKeys->AddKey(key.Get());
    // From here on ChangeIdle stops renewing its timer, and Invincibility::SetDesk no longer
    // shields this contestant.
    isDying = true;
}

// Uses up the desk's protection: the first call returns true and drops the shell, and the next
// returns false unless protection was given again.
bool Player::BreakShield() {
    if (!desk || !desk->isProtected) return false;
    desk->SetProtected(false);
    return true;
}

void Player::WinStep() {
    // Applause and the win sound are kept for the human, while the animation plays for computer
    // contestants too.
    if (!isIa) {
        PlaySound("applaud", 0.3f);
        PlaySound(SOUND_WIN_STEP, 1.0f);
    }
    if (RESOURCESMANAGER) PlayClip("WinStep", RESOURCESMANAGER->GetRandomWinStep(), A_WINSTEP);
}

void Player::WinGame() {
    if (!isIa) PlaySound("applaud", 0.6f);
    if (RESOURCESMANAGER) PlayClip("WinGame", RESOURCESMANAGER->GetRandomWinGame(), A_WINGAME);
}

void Player::SetEnable(bool e) {
    isInvincible = false;
    if (engine::Animator* animator = GetAnimator()) animator->SetEnabled(e);
    SetEnabled(e);
    if (desk) desk->Lose();
}

void Player::Reset() {
    // The curtain's protection ends with the question, so it has to be granted again for the next
    // one.
    isInvincible = false;
    answer = -1;
    if (desk) desk->Reset();
}

void Player::ActivateRagdoll(bool value) {
    if (!character) return;
    // Kinematic bodies ignore forces and follow the animation; clearing the flag hands the limbs
    // to physics.
    for (engine::Rigidbody* body : character->GetComponentsInChildren<engine::Rigidbody>(true)) body->isKinematic = !value;
}

}
