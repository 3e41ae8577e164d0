#pragma once
#include <optional>
#include <string>
#include <vector>

#include "content/QuestionData.h"
#include "engine/core/Color.h"
#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"
#include "match/Game.h"
#include "match/OvBehaviour.h"

namespace engine {
class Node;
}

namespace Orvanta {

class Desk;
class IAs;
class Player;

// A map: the arena of one match and its question cycle. A template carries one of the
// variants (Map0, Map1, MapFreeze, MapAnimation), which differ in their elimination effect.
// Required children: "Players" (the computer desks below it), "DeskPlayer" (the player's
// desk), a node "Title" at any depth and a camera at any depth.
class AMap : public OvBehaviour {
    ENGINE_COMPONENT(AMap)
public:
    enum class States { None = 0, Answering = 1, Showing = 2, WillEnd = 3, Execution = 4, End = 5 };

    static constexpr int MIN_COINS = 50;

    int moneyMax = 100;
    int nbProtectedPlayer = 0;
    int invincibility = 0;
    std::vector<bool> blockDeath = std::vector<bool>(4, false);
    engine::Asset pfTrophy;
    engine::Asset pfTrophyMiddle;
    engine::Ref<Player> player;
    QuestionPtr question;
    int answerRightId = 0;
    engine::Ref<IAs> ias;
    float rangePow = 1.0f;
    engine::Color wrongAnswerColor;

    States state() const { return _state; }
    void SetState(States value);

    // The map's own elimination effect.
    virtual void PlayersLose(const std::vector<Player*>& pls) = 0;

    // Computer contestants still on stage (enabled, on active nodes); never the player.
    std::vector<Player*> GetPlayers() const;
    // GetPlayers() minus those behind a curtain shield.
    std::vector<Player*> GetPlayersPlaying() const;
    std::vector<Desk*> GetDesks() const;
    int MaxPlayers() const;
    int NbPlayersAlive() const;

    void ResetPlayers();
    void ResetStep();
    // Run a second after the player's answer is in: the camera pulls back for the reveal, and the
    // map moves on to it unless the power-up "next" already did.
    void RevealPlayerAnswer();
    void ResetQuestion();
    void AddKey();
    void UpdateTitle();
    void GameStateChanged(Game::States states);

    // Share of the playing computer contestants on that answer, +0.001 when the player holds it
    // and -0.001 otherwise; undefined (NaN) when nobody is playing.
    float _GetPercentAnswer(int answer) const;
    float GetPercentAnswer0() const { return _GetPercentAnswer(0); }
    float GetPercentAnswer1() const { return _GetPercentAnswer(1); }
    bool IsAllIasAnswer() const;

    // Outcome of a question. nullopt: undecided, true: match won, false: player answered wrongly.
    std::optional<bool> PlayerWinLose() const;
    int IAWinLose();
    int IasLoseToT(int answer);
    int IasLoseQuiz();
    bool WillFinish() const;

    // The steps the map schedules on itself once the answers are in.
    void ResolutionStep();
    void MessageShown(int nbLosers);
    void Execution(int nbDeath);
    void ContinuationStep();
    void SecondChanceCallback(bool taken);

    void PlayerLose();
    void IasWin();
    void UpdateRank();
    int GetRank() const { return _rank; }
    int GetMoneyByRank(int r) const;
    // Coins for rank r: moneyMax / rangePow^(r-1), at least MIN_COINS, rounded down to a multiple of it.
    static int MoneyByRank(int r, int moneyMax, float rangePow);
    // The smallest rangePow, in steps of 0.01 from 1, at which the last computer rank pays MIN_COINS.
    static float ComputeRangePow(int moneyMax, int desks);
    int GetMoney() const { return GetMoneyByRank(_rank); }
    void InitUiRanking();
    void DisplayTrophy();
    engine::Node* GetTrophy(int rank, const engine::Asset& model);
    // Every loser of the last question still in the scene.
    std::vector<Player*> Loosers() const;

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void EnterState(States value);
    Game::Mode CurrentMode() const;
    int EliminationPass(bool (*loses)(const Player& c, int reference), int reference);
    void ShowQuestion();

    States _state = States::None;
    engine::Ref<engine::Node> _players;
    // Every contestant below _players, read every frame: kept until the scene's structure changes.
    struct PlayersCache {
        const engine::Node* root = nullptr;
        unsigned long sceneVersion = 0;
        std::vector<Player*> players;
    };
    mutable PlayersCache _playersCache;
    int _rank = 0;
    std::vector<engine::Ref<Player>> _loosers;
    engine::Ref<engine::Node> _title;
};

}
