/*
 * Cycles through the elimination icons that the map allows and, on a tap, passes the current style
 * to the map's Execution. OnEnable rebuilds the allowed list and starts the cycle and the prompt;
 * OnTap and OnDisable both stop them. _indexSprite is a position in _spritesAvaiable, whose
 * entries are in turn indexes into deathSprites.
 */
#include "contestants/DeathButton.h"

#include <glm/vec3.hpp>

#include "content/ResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "match/AMap.h"
#include "match/Game.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(DeathButton)

void DeathButton::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("bDeathOff", bDeathOff);
    v.Field("iDeathOn", iDeathOn);
    v.Field("iDeathOff", iDeathOff);
    v.Field("prompt", prompt);
    v.Field("_indexSprite", _indexSprite);
    v.Field("_spritesAvaiable", _spritesAvaiable);
}

void DeathButton::Awake() {
    OvBehaviour::Awake();
    // Added once here rather than in OnEnable, where each new activation would add another
    // listener and repeat the tap.
    if (bDeathOff) bDeathOff->AddListener([this] { OnTap(); });
}

void DeathButton::OnEnable() {
    _spritesAvaiable.clear();
    const int styles = RESOURCESMANAGER ? static_cast<int>(RESOURCESMANAGER->deathSprites.size()) : 0;
    const AMap* map = GAME ? GAME->map.Get() : nullptr;
    for (int n = 0; n < styles; ++n) {
        // Styles past the end of blockDeath are allowed: four sprites with {false, true} leave 0,
        // 2 and 3.
        const bool blocked = map && n < static_cast<int>(map->blockDeath.size()) && map->blockDeath[n];
        if (!blocked) _spritesAvaiable.push_back(n);
    }
    if (_spritesAvaiable.empty()) engine::Log::Error("[DEATHBUTTON] the map allows no elimination style");
    if (bDeathOff) bDeathOff->GetNode()->SetActive(true);
    RandomizeSprite();
    engine::Scheduler::Instance().StartRepeating(this, TIMER, CYCLE_PERIOD, CYCLE_PERIOD, [this] { RandomizeSprite(); });
    ShowPrompt();
}

void DeathButton::OnDisable() {
    engine::Scheduler::Instance().CancelTimer(this, TIMER);
    HidePrompt();
}

void DeathButton::ShowPrompt() {
    if (!prompt) return;
    // A pulse still running would overwrite the scale set next.
    engine::tweens::Kill(prompt.Get());
    prompt->SetLocalScale(glm::vec3(1.0f));
    prompt->SetActive(true);
    engine::Scheduler::Instance().StartTimer(this, PROMPT_TIMER, PROMPT_IDLE, [this] { PulsePrompt(); });
}

void DeathButton::PulsePrompt() {
    if (!prompt) return;
    // Loops without end, so it stops only when the prompt's tweens are killed.
    engine::tweens::Scale(prompt.Get(), glm::vec3(PROMPT_PULSE_SCALE), PROMPT_PULSE_TIME)
        ->SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void DeathButton::HidePrompt() {
    // Cancelled first, so a pulse still waiting can't start on a hidden prompt.
    engine::Scheduler::Instance().CancelTimer(this, PROMPT_TIMER);
    if (!prompt) return;
    engine::tweens::Kill(prompt.Get());
    prompt->SetLocalScale(glm::vec3(1.0f));
    prompt->SetActive(false);
}

void DeathButton::RandomizeSprite() {
    if (_spritesAvaiable.empty()) return;
    // Steps in order and wraps, whatever the name says: three allowed styles give 0, 1, 2, 0. The
    // modulo also brings back an index left from a longer list.
    _indexSprite = (_indexSprite + 1) % static_cast<int>(_spritesAvaiable.size());
    if (iDeathOff) iDeathOff->sprite = RESOURCESMANAGER->deathSprites[_spritesAvaiable[_indexSprite]];
}

int DeathButton::CurrentStyle() const {
    if (_spritesAvaiable.empty()) return -1;
    return _spritesAvaiable[_indexSprite % static_cast<int>(_spritesAvaiable.size())];
}

void DeathButton::OnTap() {
    // Stops the cycle before the style is read.
    engine::Scheduler::Instance().CancelTimer(this, TIMER);
    HidePrompt();
    const int style = CurrentStyle();
    if (style < 0) return;
    if (iDeathOn) iDeathOn->sprite = RESOURCESMANAGER->deathSprites[style];
    if (GAME && GAME->map) GAME->map->Execution(style);
    if (bDeathOff) bDeathOff->GetNode()->SetActive(false);
}

}
