/*
 * Creates tweens that animate a node's position, rotation or scale, plus free-standing value
 * tweens and delays. Each factory wraps reads and writes of its subject in lambdas, builds a
 * ValueTween or FunctionTween around them, and passes it through Register, which sets the target
 * and adds it to the TweenManager. The returned pointer can then be adjusted by the caller, as
 * Jump does with its ease. Node lambdas hold a Ref instead of the raw pointer.
 */
#include "engine/tween/NodeTweens.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "engine/tween/TweenManager.h"

namespace engine::tweens {

namespace {
// The target is set before the tween is handed over, because it is what links the tween to an
// object for Kill.
TweenPtr Register(TweenPtr tween, const Object* target) {
    tween->SetTarget(target);
    return TweenManager::Instance().Add(std::move(tween));
}

// Not clamped, so easing that overshoots 1 carries the value past its end and back.
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

TweenPtr Vec3(Node* node, std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
              const glm::vec3& to, float duration) {
    return Register(std::make_shared<ValueTween<glm::vec3>>(std::move(get), std::move(set), to, duration, Lerp), node);
}

// Shared by Rotate and LocalRotate; the flag picks which rotation is read and written. Angles are
// given in degrees.
TweenPtr Rotation(Node* node, bool local, const glm::vec3& euler, float duration, RotateMode mode) {
    // Shared pointers, because begin and apply are separate lambdas that capture by value: what
    // begin stores must be visible to apply.
    auto start = std::make_shared<glm::quat>();
    auto startEuler = std::make_shared<glm::vec3>();
    Ref<Node> ref(node);
    auto read = [ref, local] { return local ? ref->LocalRotation() : ref->Rotation(); };
    auto write = [ref, local](const glm::quat& q) {
        if (local) ref->SetLocalRotation(q);
        else ref->SetRotation(q);
    };
    const glm::quat end(glm::radians(euler));
    auto begin = [=] {
        *start = read();
        *startEuler = glm::degrees(glm::eulerAngles(*start));
    };
    auto apply = [=](float t) {
        if (!ref) return;
        // Interpolating the angles themselves keeps full turns, so going from 0 to 720 degrees
        // spins twice. Slerp takes the shorter arc between two orientations: a 270 degree target
        // is reached by turning 90 degrees the other way, and 360 does not move at all.
        if (mode == RotateMode::FastBeyond360) write(glm::quat(glm::radians(Lerp(*startEuler, euler, t))));
        else write(glm::slerp(*start, end, t));
    };
    return Register(std::make_shared<FunctionTween>(begin, apply, duration), node);
}
}

TweenPtr Move(Node* node, const glm::vec3& to, float duration) {
    Ref<Node> ref(node);
    return Vec3(node, [ref] { return ref->Position(); }, [ref](const glm::vec3& p) { ref->SetPosition(p); }, to,
                duration);
}

TweenPtr LocalMove(Node* node, const glm::vec3& to, float duration) {
    Ref<Node> ref(node);
    return Vec3(node, [ref] { return ref->LocalPosition(); },
                [ref](const glm::vec3& p) { ref->SetLocalPosition(p); }, to, duration);
}

// The axis indexes the vector, so it must be 0, 1 or 2.
TweenPtr MoveAxis(Node* node, int axis, float to, float duration) {
    Ref<Node> ref(node);
    return Register(std::make_shared<ValueTween<float>>(
                        [ref, axis] { return ref->Position()[axis]; },
                        [ref, axis](const float& v) {
                            // The position is read afresh at each write and one component
                            // replaced, so other tweens can move the remaining axes at the same
                            // time.
                            glm::vec3 p = ref->Position();
                            p[axis] = v;
                            ref->SetPosition(p);
                        },
                        to, duration, [](const float& a, const float& b, float t) { return a + (b - a) * t; }),
                    node);
}

TweenPtr LocalMoveAxis(Node* node, int axis, float to, float duration) {
    Ref<Node> ref(node);
    return Register(std::make_shared<ValueTween<float>>(
                        [ref, axis] { return ref->LocalPosition()[axis]; },
                        [ref, axis](const float& v) {
                            glm::vec3 p = ref->LocalPosition();
                            p[axis] = v;
                            ref->SetLocalPosition(p);
                        },
                        to, duration, [](const float& a, const float& b, float t) { return a + (b - a) * t; }),
                    node);
}

TweenPtr Rotate(Node* node, const glm::vec3& euler, float duration, RotateMode mode) {
    return Rotation(node, false, euler, duration, mode);
}

TweenPtr LocalRotate(Node* node, const glm::vec3& euler, float duration, RotateMode mode) {
    return Rotation(node, true, euler, duration, mode);
}

TweenPtr Scale(Node* node, const glm::vec3& to, float duration) {
    Ref<Node> ref(node);
    return Vec3(node, [ref] { return ref->LocalScale(); }, [ref](const glm::vec3& s) { ref->SetLocalScale(s); }, to,
                duration);
}

TweenPtr Scale(Node* node, float to, float duration) { return Scale(node, glm::vec3(to), duration); }

// Moves in a straight line to the target while adding parabolic hops to y. The start is captured
// in begin, so it need not be the position at creation.
TweenPtr Jump(Node* node, const glm::vec3& to, float power, int jumps, float duration, bool local) {
    Ref<Node> ref(node);
    auto start = std::make_shared<glm::vec3>();
    auto begin = [=] { *start = local ? ref->LocalPosition() : ref->Position(); };
    auto apply = [=](float t) {
        if (!ref) return;
        glm::vec3 p = Lerp(*start, to, t);
        // Fewer than one jump counts as one. The whole part of phase is the number of finished
        // hops, the fraction the progress within the current one.
        const float phase = t * static_cast<float>(jumps < 1 ? 1 : jumps);
        const float frac = phase - std::floor(phase);
        // The factor 4 makes each hop peak at exactly power. With power 2, two jumps and t = 0.25,
        // phase and frac are 0.5 and y rises by 2; at t = 1 frac is 0, so the node lands on the
        // target.
        p.y += power * 4.0f * frac * (1.0f - frac);
        if (local) ref->SetLocalPosition(p);
        else ref->SetPosition(p);
    };
    TweenPtr tween = Register(std::make_shared<FunctionTween>(begin, apply, duration), node);
    // Linear progress gives the hops equal length in time; a caller can still set another ease on
    // the result.
    tween->SetEase(Ease::Linear);
    return tween;
}

TweenPtr Float(float from, float to, float duration, std::function<void(float)> setter) {
    auto apply = [=](float t) { setter(from + (to - from) * t); };
    // No begin step is needed because the start value is given, and with no target the tween is
    // not tied to an object.
    return Register(std::make_shared<FunctionTween>(nullptr, apply, duration), nullptr);
}

TweenPtr Delay(float duration) {
    // Applies nothing; its duration is the whole effect.
    return Register(std::make_shared<FunctionTween>(nullptr, [](float) {}, duration), nullptr);
}

SequencePtr NewSequence() { return TweenManager::Instance().NewSequence(); }

int Kill(const Object* target, bool complete) { return TweenManager::Instance().Kill(target, complete); }

}
