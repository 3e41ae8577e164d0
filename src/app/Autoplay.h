#pragma once
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/DriverTarget.h"
#include "app/Soak.h"
#include "engine/scene/Ref.h"

#include <nlohmann/json_fwd.hpp>

class App;
namespace engine {
class Button;
class Component;
}

// A bot that plays whole matches through the same buttons a player presses, with random but
// legal choices, and prints what happened.
class Autoplay {
public:
    struct Settings {
        float accuracy = 0.5f;   // chance of pressing the right answer
        bool browseMaps = true;  // may change the map at home
        bool checkInvariants = false;
        int maxFrames = 0;  // ends the run early (0: no limit)
    };

    // Call once the game is initialised.
    Autoplay(App& app, int matches, std::ostream& out, Settings settings);
    // 0 when every match reached the finish screen and home again (and, when checked, broke no invariant).
    int Run();
    // What the bot does after a frame: watch the game, and press a button when its reaction time is up.
    // False once a match has run too long or the game wants to quit.
    bool AfterFrame();
    bool Done() const { return static_cast<int>(done_.size()) >= matches_; }

    struct MatchRecord {
        int map = -1;
        int mode = 0;
        int questions = 0;
        std::vector<int> eliminations;
        int rank = 0;
        int coinsBefore = 0;
        int coinsAfter = 0;
        bool secondChance = false;
    };

private:
    void Act();
    bool ActOnOverlays();
    void ActAtHome();
    void ActInMatch();
    void ActOnFinish();
    bool UsePowerUp();
    void Observe();
    void Report(const MatchRecord& record) const;
    void Summary() const;

    bool Press(const std::string& type, const std::string& ref);
    bool Pressable(const std::string& type, const std::string& ref);
    bool NodeActive(const std::string& type, const std::string& ref);
    engine::Button* PressableButton(const std::string& type, const std::string& ref);
    DriverTarget Target(const std::string& type, const std::string& ref);
    int Field(const std::string& type, const std::string& field, int fallback = 0);
    engine::Component* Find(const std::string& type);
    int ContestantsLeft();
    int Coins();

    App& app_;
    int matches_;
    std::ostream& out_;
    Settings settings_;
    std::optional<Soak> soak_;
    std::vector<MatchRecord> done_;
    struct Found {
        engine::Ref<engine::Component> component;
        unsigned long missingAt = 0;  // the scene structure version at which it was looked for in vain
    };
    std::map<std::string, Found> found_;
    MatchRecord current_;
    bool inMatch_ = false;
    int lastGameState_ = 0;
    int lastMapState_ = 0;
    bool answered_ = false;
    bool away_ = false;  // the application is paused until the next action
    int aliveAtQuestion_ = 0;
    double startedAt_ = 0.0;
    double matchStart_ = 0.0;
    double nextActionAt_ = 0.0;
};
