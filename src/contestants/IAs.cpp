/*
 * Decides what the waiting contestants answer and when they press. Both entry points take the
 * shuffled list of contestants without an answer, give each chosen one a random delay and call
 * Player::SetAnswer when it runs out. They return the longest delay, or 0 when nobody is waiting.
 */
#include "contestants/IAs.h"

#include <algorithm>

#include "contestants/Player.h"
#include "engine/core/Random.h"
#include "match/AMap.h"
#include "util/OvArrayExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(IAs)

namespace {
// Swaps the two answers: 0 gives 1, and 1 gives (1 + 1) % 2 = 0.
int Other(int answer) { return (answer + 1) % 2; }
}

AMap* IAs::Map() const { return GetNode()->GetComponentInParent<AMap>(); }

std::vector<Player*> IAs::GetPlayersNotAnswered() const {
    const AMap* map = Map();
    if (!map) return {};
    std::vector<Player*> players = map->GetPlayers();
    OvArrayExtensions::RandomSelf(players);
    std::vector<Player*> waiting;
    for (Player* p : players)
        if (p->answer == -1 && !p->isInvincible) waiting.push_back(p);
    return waiting;
}

int IAs::_Answer() const {
    const AMap* map = Map();
    const int right = map ? map->answerRightId : 0;
    return engine::Random::Range(0.0f, 1.0f) <= PER_GOOD ? right : Other(right);
}

std::vector<int> IAs::_Answers(int nb) const {
    std::vector<int> answers;
    for (int i = 0; i < nb; ++i) answers.push_back(_Answer());
    const bool mixed = std::count(answers.begin(), answers.end(), 0) > 0 && std::count(answers.begin(), answers.end(), 1) > 0;
    if (mixed) return answers;
    // A unanimous 1, 1, 1 becomes 0, 1, 1 when the draw is below 0.2. Flipping the first slot
    // still hits a random contestant, as the list was shuffled. One lone answer counts as
    // unanimous too.
    if (engine::Random::Range(0.0f, 1.0f) < DISSENT_CHANCE && !answers.empty()) answers[0] = Other(answers[0]);
    return answers;
}

float IAs::Answers() {
    const std::vector<Player*> waiting = GetPlayersNotAnswered();
    const std::vector<int> answers = _Answers(static_cast<int>(waiting.size()));
    float longest = 0.0f;
    for (size_t i = 0; i < waiting.size(); ++i) {
        const float delay = engine::Random::Range(0.0f, ANSWER_DELAY_MAX);
        longest = std::max(longest, delay);
        InvokeCallback(delay, [contestant = engine::Ref<Player>(waiting[i]), answer = answers[i]] {
            if (contestant) contestant->SetAnswer(answer);
        });
    }
    return longest;
}

float IAs::AnswersCheat() {
    const std::vector<Player*> waiting = GetPlayersNotAnswered();
    const float n = static_cast<float>(waiting.size());
    float longest = 0.0f;
    // Comparing with half the count rounds up: for 5 waiting, i runs over 0, 1 and 2, as 2 < 2.5.
    for (size_t i = 0; static_cast<float>(i) < 0.5f * n; ++i) {
        const float delay = engine::Random::Range(CHEAT_DELAY_MIN, CHEAT_DELAY_MAX);
        longest = std::max(longest, delay);
        // Unlike in Answers, the answer is drawn when the delay ends, so it uses the map's right
        // answer of that moment and skips the unanimity check.
        InvokeCallback(delay, [this, contestant = engine::Ref<Player>(waiting[i])] {
            if (contestant) contestant->SetAnswer(_Answer());
        });
    }
    return longest;
}

}
