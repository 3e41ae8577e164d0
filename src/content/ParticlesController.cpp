/*
 * Runs one reward coin from a hidden start to its landing. Start hides the node and delays
 * Activate, which chains a burst, a pause and a flight; the end of that sequence calls Land, which
 * destroys the node. The value is revealed on destruction rather than in Land, so a coin removed
 * midway still reaches the counter.
 */
#include "content/ParticlesController.h"

#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "framework/SoundManager.h"
#include "framework/VibrationManager.h"
#include "match/Game.h"
#include "screens/MenuMoney.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(ParticlesController)

void ParticlesController::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("value", value);
}

void ParticlesController::Start() {
    GetNode()->SetActive(false);
    // A delay tween aimed at the coin: it runs while the node is hidden, where a named timer
    // of the engine would be held.
    engine::tweens::Delay(engine::Random::Range(EXPLOSION_MIN_START, EXPLOSION_MAX_START))
        ->SetTarget(this)
        .OnComplete([self = engine::Ref<ParticlesController>(this)] {
            // The reference is tested when the delay ends, so nothing happens if the coin has gone
            // by then.
            if (self) self->Activate();
        });
}

void ParticlesController::Activate() {
    engine::Node* node = GetNode();
    node->SetActive(true);
    const auto spin = static_cast<float>(engine::Random::Range(0, 360));
    node->SetEulerAngles(glm::vec3(0.0f, 0.0f, spin));
    // Burst, pause and flight last between 0.4 + 0.5 + 0.5 = 1.4 and 1.5 seconds, the start delay
    // not included.
    const float burstTime = engine::Random::Range(EXPLOSION_MIN_SPEED, EXPLOSION_MAX_SPEED);
    const auto distance = static_cast<float>(engine::Random::Range(EXPLOSION_MIN_RANGE, EXPLOSION_MAX_RANGE));
    Effects();
    // Read after the spin is applied: the node's own up axis is what gives the burst its random
    // direction.
    const glm::vec3 up = node->Rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
    const Game* game = GAME.Get();
    const engine::Image* icon = game && game->menuMoney ? game->menuMoney->iMoney.Get() : nullptr;
    // Taken once, before the burst, so the flight doesn't follow a counter that moves later.
    // Without a counter icon the coin flies back to where it started.
    const glm::vec3 target = icon ? icon->GetNode()->Position() : node->Position();
    auto burst = engine::tweens::Move(node, node->Position() + distance * up, burstTime);
    burst->SetEase(engine::Ease::InSine);
    auto flight = engine::tweens::Move(node, target, TARGET_SPEED);
    flight->SetEase(engine::Ease::OutSine);
    auto sequence = engine::tweens::NewSequence();
    sequence->Append(burst).AppendInterval(EXPLOSION_TO_TARGET_TIME).Append(flight);
    sequence->SetTarget(node);
    sequence->OnComplete([self = engine::Ref<ParticlesController>(this)] {
        if (self) self->Land();
    });
}

void ParticlesController::Land() {
    Effects();
    GetNode()->GetScene()->Destroy(GetNode());
}

void ParticlesController::OnDestroyNotQuitting() {
    const Game* game = GAME.Get();
    if (game && game->menuMoney) game->menuMoney->Reveal(value);
}

void ParticlesController::Effects() {
    if (Playframe::SoundManager* sound = soundManager()) sound->PlayEffect("coin", 1.0f, "", 0.03f);
    if (Playframe::VibrationManager* vibration = vibrationManager()) vibration->LightImpact(0.03f, "Money");
}

}
