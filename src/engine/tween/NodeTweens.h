#pragma once
#include <functional>

#include <glm/vec3.hpp>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class Node;

enum class RotateMode { Fast, FastBeyond360 };

// Tweens on a node's transform; each is aimed at the node, so it dies with it.
namespace tweens {

TweenPtr Move(Node* node, const glm::vec3& to, float duration);
TweenPtr LocalMove(Node* node, const glm::vec3& to, float duration);
TweenPtr MoveAxis(Node* node, int axis, float to, float duration);       // world, axis 0 x, 1 y, 2 z
TweenPtr LocalMoveAxis(Node* node, int axis, float to, float duration);
TweenPtr Rotate(Node* node, const glm::vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr LocalRotate(Node* node, const glm::vec3& eulerDegrees, float duration,
                     RotateMode mode = RotateMode::Fast);
TweenPtr Scale(Node* node, const glm::vec3& to, float duration);
TweenPtr Scale(Node* node, float to, float duration);
TweenPtr Jump(Node* node, const glm::vec3& to, float power, int jumps, float duration, bool local = false);
// A float driven from one value to another, for anything without its own tween.
TweenPtr Float(float from, float to, float duration, std::function<void(float)> setter);
// Waits, then completes: a timer that can join a sequence.
TweenPtr Delay(float duration);
SequencePtr NewSequence();
int Kill(const Object* target, bool complete = false);

}

}
