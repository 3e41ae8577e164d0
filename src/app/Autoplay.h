#pragma once
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

#include <nlohmann/json_fwd.hpp>

class App;
namespace engine {
class Component;
}

// A bot that plays whole matches through the same buttons a player presses, with random but
// legal choices, and prints what happened.
class Autoplay {
public:
    Autoplay(App& app, int matches, std::ostream& out) : app_(app), matches_(matches), out_(out) {}
    // 0 when every match reached the finish screen and home again.
    int Run();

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
    void Observe();
    void Report(const MatchRecord& record) const;
    void Summary() const;

    bool Press(const std::string& type, const std::string& ref);
    bool Pressable(const std::string& type, const std::string& ref);
    bool NodeActive(const std::string& type, const std::string& ref);
    int Field(const std::string& type, const std::string& field, int fallback = 0);
    engine::Component* Find(const std::string& type);
    int ContestantsLeft();
    int Coins();

    App& app_;
    int matches_;
    std::ostream& out_;
    std::vector<MatchRecord> done_;
    std::map<std::string, engine::Ref<engine::Component>> found_;
    MatchRecord current_;
    bool inMatch_ = false;
    int lastGameState_ = 0;
    int lastMapState_ = 0;
    bool answered_ = false;
    int aliveAtQuestion_ = 0;
    double nextActionAt_ = 1.0;  // the home screen and its map settle before the first press
};
