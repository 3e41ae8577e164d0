#pragma once
#include <vector>

#include "match/OvBehaviour.h"

namespace Orvanta {

class AMap;
class Player;

// How the computer contestants answer: right with a fixed probability, a unanimous crowd
// broken up now and then, each press after its own delay. Lives on a child of its map.
class IAs : public OvBehaviour {
    ENGINE_COMPONENT(IAs)
public:
    static constexpr float PER_GOOD = 0.9f;
    static constexpr float DISSENT_CHANCE = 0.2f;
    static constexpr float ANSWER_DELAY_MAX = 1.5f;
    static constexpr float CHEAT_DELAY_MIN = 0.5f;
    static constexpr float CHEAT_DELAY_MAX = 2.0f;

    // The computer contestants still to answer and not shielded, in random order.
    std::vector<Player*> GetPlayersNotAnswered() const;
    float PreGood() const { return PER_GOOD; }
    int _Answer() const;
    std::vector<int> _Answers(int nb) const;
    // Schedules every waiting contestant's press; returns the longest delay.
    float Answers();
    // Schedules the presses of the first half (rounded up) of the waiting contestants.
    float AnswersCheat();

private:
    AMap* Map() const;
};

}
