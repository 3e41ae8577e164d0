#pragma once
#include "match/OvBehaviour.h"

namespace Orvanta {

// One flying coin of a reward: pops out in a random direction, pauses and flies to the coin
// counter. Its value is saved before it flies; the counter shows it when the coin lands, or
// when the coin goes before it lands.
class ParticlesController : public OvBehaviour {
    ENGINE_COMPONENT(ParticlesController)
public:
    static constexpr int MAX_PARTICLES = 100;
    static constexpr float EXPLOSION_MIN_START = 0.4f;
    static constexpr float EXPLOSION_MAX_START = 0.5f;
    static constexpr float EXPLOSION_MIN_SPEED = 0.4f;
    static constexpr float EXPLOSION_MAX_SPEED = 0.5f;
    static constexpr float EXPLOSION_TO_TARGET_TIME = 0.5f;
    static constexpr int EXPLOSION_MIN_RANGE = 100;
    static constexpr int EXPLOSION_MAX_RANGE = 400;
    static constexpr float TARGET_SPEED = 0.5f;
    static constexpr float EXPLOSION_MAX_TIME = 1.5f;

    int value = 0;

    void Activate();
    void Effects();

    void Visit(engine::FieldVisitor& v) override;
    void Start() override;
    void OnDestroyNotQuitting() override;

private:
    void Land();
};

}
