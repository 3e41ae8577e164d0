#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/scene/Scene.h"

namespace Orvanta {
class AMap;
class Cam;
class DataManager;
class Game;
class Player;
class ResourcesManager;
class UIKeys;
class UIRanking;
}

namespace engine {
class Node;
}

// A minimal game scene built in code for the match tests: the game controller with its trash
// node, ranking strip and key bar, the content catalogue (fixture content under tests/fixtures/match),
// the save data on a temporary store and the camera controller. No screens: the match runs
// without them. The engine state is reset and the random source seeded for every scene.
class MatchScene {
public:
    static constexpr float kStep = 1.0f / 30.0f;

    struct MapOptions {
        int desks = 5;
        std::string variant = "Map0";
        bool playerDesk = true;
        bool players = true;
        nlohmann::json fields = nlohmann::json::object();  // extra fields of the map component
    };

    explicit MatchScene(uint64_t seed = 7);
    ~MatchScene();
    MatchScene(const MatchScene&) = delete;
    MatchScene& operator=(const MatchScene&) = delete;

    // Starts the fixture framework root (save data, sound, vibration), as the app does before the game scene.
    void StartFramework();
    // Names of the sound effects played so far, in order.
    std::vector<std::string> SoundsPlayed() const;
    size_t CountSound(const std::string& name) const;

    // Creates the scene roots inactive, sets their fields, then activates them in order, as a scene load does.
    void Build();
    // Build, then one frame: the game controller goes Home and builds map numMap of the catalogue.
    void BuildAndStart();
    // Replaces the game's map by one built in code, placed under the game controller, and runs its first frame.
    Orvanta::AMap* PlaceMap(const MapOptions& options);
    Orvanta::AMap* PlaceMap(int desks) { return PlaceMap(MapOptions{desks}); }

    void Frames(int n);
    void Seconds(float seconds);

    // The computer contestants of the current map, in desk order.
    std::vector<Orvanta::Player*> Computers() const;
    Orvanta::AMap* Map() const;
    Orvanta::Player* Contestant() const;
    // Gives computer contestants answers directly (no animation), in desk order.
    void SetAnswers(const std::vector<int>& answers) const;

    static nlohmann::json MapJson(const MapOptions& options);
    static std::string FixtureRoot();

    engine::Scene scene;
    engine::FrameLoop loop{scene};
    Orvanta::Game* game = nullptr;
    Orvanta::ResourcesManager* resources = nullptr;
    Orvanta::DataManager* data = nullptr;
    Orvanta::Cam* cam = nullptr;
    Orvanta::UIRanking* ranking = nullptr;
    Orvanta::UIKeys* keys = nullptr;
    engine::Node* trash = nullptr;

private:
    std::string prefsFile_;
};
