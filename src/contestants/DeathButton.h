#pragma once
#include <vector>

#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Button;
class Image;
class Node;
}

namespace Orvanta {

// The elimination roulette: cycles through the styles the map allows until the player taps it;
// the style shown at the tap is how this question's losers leave the stage. A prompt says to tap
// it, and starts pulsing when the player has waited PROMPT_IDLE seconds.
class DeathButton : public OvBehaviour {
    ENGINE_COMPONENT(DeathButton)
public:
    static constexpr float CYCLE_PERIOD = 0.2f;
    static constexpr const char* TIMER = "RandomizeSprite";
    static constexpr const char* PROMPT_TIMER = "PulsePrompt";
    static constexpr float PROMPT_IDLE = 2.0f;
    static constexpr float PROMPT_PULSE_SCALE = 1.15f;
    static constexpr float PROMPT_PULSE_TIME = 0.45f;

    engine::Ref<engine::Button> bDeathOff;
    engine::Ref<engine::Image> iDeathOn;
    engine::Ref<engine::Image> iDeathOff;
    engine::Ref<engine::Node> prompt;

    void RandomizeSprite();
    // The style currently shown; -1 when the map allows none.
    int CurrentStyle() const;

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTap();
    void ShowPrompt();
    void HidePrompt();
    void PulsePrompt();

    int _indexSprite = 0;
    std::vector<int> _spritesAvaiable;
};

}
