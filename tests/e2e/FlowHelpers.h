#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DriverProcess.h"

// Player-level steps over the automation driver, shared by the Flow* scenarios.
namespace flow {

enum class Mode { ThisOrThat = 1, Quiz = 2 };

// Game._state and AMap._state values.
namespace game_state {
constexpr int Home = 1, Playing = 2, WillFinish = 3, Inventory = 4, Finish = 5;
}
namespace map_state {
constexpr int Answering = 1, Showing = 2, WillEnd = 3, Execution = 4, End = 5;
}

// "ThisOrThat" or "Quiz", for test names.
std::string ModeName(Mode mode);

// What follows one answered question.
enum class Outcome { NextQuestion, SecondChanceOffer, MatchOver, Stuck };

using Prefs = std::map<std::string, nlohmann::json>;

// Writes values (ints, floats or strings, by their JSON type) into the save store of dataDir,
// under the physical keys given, while no game has it open.
void SeedPrefs(const std::string& dataDir, const Prefs& values);

// Coins credited for a payout of `money` on a map paying `moneyMax` for the best rank: that many
// coins fly, ceil(money / moneyMax * 100) in single precision, each worth ceil(money / count).
int CreditedCoins(int money, int moneyMax);

// The amount in a label such as "+1,000".
int AmountOf(const std::string& label);

class FlowGame {
public:
    FlowGame(const std::string& dataDir, int seed);
    // The same game in a window of that size (needs a display), for screenshots.
    FlowGame(const std::string& dataDir, int seed, int windowWidth, int windowHeight);

    bool Started() const { return process_.Started(); }
    // Sends a command; a refused one fails the test.
    nlohmann::json Ok(const nlohmann::json& command);
    // Sends a command and returns the answer as it is.
    nlohmann::json Send(const nlohmann::json& command);

    // Advances simulated time; returns the real (unscaled) clock after the step.
    double Step(double seconds);
    // The game clock (scaled time, stands still under an advertisement).
    double GameTime();
    double RealTime();

    nlohmann::json Get(const std::string& type, const std::string& field, const std::string& ref = "");
    nlohmann::json GetAt(const std::string& path, const std::string& type, const std::string& field);
    int GetInt(const std::string& type, const std::string& field, const std::string& ref = "");
    std::string Text(const std::string& type, const std::string& ref);
    std::string TextAt(const std::string& path);
    // False too when the object does not exist.
    bool Active(const std::string& type, const std::string& ref = "");
    bool ActiveAt(const std::string& path);
    bool Interactable(const std::string& type, const std::string& ref);
    // A tap: true when the button took it (refused taps are not failures).
    bool Click(const std::string& type, const std::string& ref);
    bool ClickAt(const std::string& path);
    // Path of the node a reference field points at ("" when empty).
    std::string PathOf(const std::string& type, const std::string& ref);

    int GameState();
    int MapState();
    int Rank();
    int PlayerAnswer();
    int RightAnswer();

    // Steps in `step` slices until the condition holds; fails the test (naming `what`) after maxSeconds.
    bool WaitUntil(const std::function<bool()>& condition, double maxSeconds, const std::string& what,
                   double step = 0.1);
    bool WaitForGameState(int state, double maxSeconds = 30.0);
    bool WaitForMapState(int state, double maxSeconds = 30.0);

    Prefs ReadPrefs();
    int PrefInt(const std::string& key, int fallback = 0);
    double PrefFloat(const std::string& key, double fallback = 0.0);

    size_t SoundCount();
    std::vector<std::string> SoundsSince(size_t since);
    // A clip whose name ends with `name` played since that index.
    bool Played(const std::string& name, size_t since);
    size_t LogCount();
    std::vector<std::string> LogSince(size_t since);

    // Advertisements (the house overlay).
    bool AdShown();
    // Waits for the overlay, lets it run to the reward (toTheEnd) or to the earliest close, closes it.
    bool WatchAd(bool toTheEnd);
    bool WaitRewardedReady();
    // Waits until the pacing interval has run out, so the next interstitial request shows one.
    bool WaitInterstitialDue();

    // Home screen to a match: taps the mode button, sits out an interstitial, waits for the match.
    bool StartMatch(Mode mode);
    // Taps the answer button of answer index 0 or 1 once the question may be answered.
    bool AnswerIndex(int index);
    bool Answer(bool right);
    // Stops the elimination roulette once it shows.
    bool SpinRoulette();
    // Answers the current question and plays it out (roulette included).
    Outcome PlayQuestion(bool right);
    // Right answers until the match is over; fails on a second-chance offer.
    bool WinMatch();
    // Right answers until the rank is at most `rank` (or the match is won).
    bool PlayUntilRank(int rank);
    // A wrong answer, then the second chance declined: ends at the finish screen.
    bool LoseAndDecline();
    // What the finish screen offers: its base and claimable amounts, and the map's best-rank coins.
    struct FinishOffer {
        int base = 0, claim = 0, moneyMax = 0;
    };
    // From the home screen: a Quiz match lost on its first question, to the finish screen.
    bool LoseAQuizMatch(FinishOffer& offer);
    // On the finish screen: claims through a rewarded advertisement or declines, back home.
    bool Collect(bool claim);

    // Path of the button of power-up `key` on the in-match bar ("" and a failure if unreachable).
    std::string PowerUpButton(const std::string& key);
    // Path of gift `index` in the gift panel ("" and a failure if unreachable).
    std::string GiftPath(int index);

    // Ends the game through the protocol; returns its exit code.
    int Quit();
    // Ends the game with SIGKILL.
    void Kill() { process_.Kill(); }

private:
    // Path of child `index` of `parent`, or "" when a sibling before it shares its name.
    std::string ChildPath(const std::string& parent, int index, std::string& problem);
    std::string Describe();

    DriverProcess process_;
};

}
