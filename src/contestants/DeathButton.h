#pragma once
#include <vector>

#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Button;
class Image;
}

namespace Orvanta {

// The elimination roulette: cycles through the styles the map allows until the player taps it;
// the style shown at the tap is how this question's losers leave the stage.
class DeathButton : public OvBehaviour {
    ENGINE_COMPONENT(DeathButton)
public:
    static constexpr float CYCLE_PERIOD = 0.2f;
    static constexpr const char* TIMER = "RandomizeSprite";

    engine::Ref<engine::Button> bDeathOff;
    engine::Ref<engine::Image> iDeathOn;
    engine::Ref<engine::Image> iDeathOff;

    void RandomizeSprite();
    // The style currently shown; -1 when the map allows none.
    int CurrentStyle() const;

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTap();

    int _indexSprite = 0;
    std::vector<int> _spritesAvaiable;
};

}
