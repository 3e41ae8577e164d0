/*
 * Assembles in code the smallest scene a match can run in and steps it with a fixed frame time.
 * The constructor resets the engine and opens a private preferences file, Build creates the
 * controllers, the first frame brings up a catalogue map, and PlaceMap swaps it for one described
 * in JSON. The log, random source, caches, audio record and preferences are reached through static
 * calls and so are shared by the whole process, which is why one scene must be gone before the
 * next is made.
 */
#include "MatchScene.h"

#include <atomic>
#include <filesystem>

#include <unistd.h>

#include "content/DataManager.h"
#include "content/ResourcesManager.h"
#include "contestants/Player.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioBackend.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/serial/Template.h"
#include "framework/OVManager.h"
#include "match/AMap.h"
#include "match/Cam.h"
#include "match/Game.h"
#include "screens/UIKeys.h"
#include "screens/UIRanking.h"

using namespace Orvanta;

namespace {

// The process id keeps test programs running side by side apart, and the counter does the same for
// successive scenes within one process.
std::string TempPrefsFile() {
    static std::atomic<int> counter{0};
    const auto name = "crowdquiz-match-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".sqlite";
    return (std::filesystem::temp_directory_path() / name).string();
}

// SQLite may leave -wal and -shm files beside the store. Removing a file that does not exist is no
// error here, so all three names can be tried.
void RemoveStore(const std::string& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
}

}

std::string MatchScene::FixtureRoot() { return std::string(CROWDQUIZ_FIXTURES) + "/match"; }

MatchScene::MatchScene(uint64_t seed) : prefsFile_(TempPrefsFile()) {
    // Comes first, so that the seed, the content root and the systems installed below are set on a
    // fresh engine and are not wiped again.
    engine::ResetEngineState();
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    engine::Random::Seed(seed);
    engine::ContentStore::SetRoot(FixtureRoot());
    // The caches are emptied along with the change of root, or content loaded by an earlier test
    // could be served in place of the fixtures.
    engine::ContentStore::ClearCache();
    engine::AnimationClip::ClearCache();
    engine::AnimatorController::ClearCache();
    engine::PrefsStore::Current().Open(prefsFile_);
    engine::AudioBackend::Current().ClearPlays();
    engine::AnimationSystem::Install(loop);
    engine::PhysicsWorld::Install(loop);
    engine::ParticleSystem::InstallSimulation(loop);
}

MatchScene::~MatchScene() {
    // The nodes go while the engine and the store are still up, since components may use them as
    // they are torn down. The file is deleted only after the store is closed.
    scene.Clear();
    engine::ResetEngineState();
    engine::PrefsStore::Current().Close();
    RemoveStore(prefsFile_);
}

void MatchScene::StartFramework() { Playframe::OVManager::StartUp(); }

std::vector<std::string> MatchScene::SoundsPlayed() const {
    std::vector<std::string> names;
    // A sound is known by its file name without folder or extension, so a clip path ending in
    // equal.wav counts as "equal".
    for (const auto& play : engine::AudioBackend::Current().Plays())
        names.push_back(std::filesystem::path(play.clip).stem().string());
    return names;
}

size_t MatchScene::CountSound(const std::string& name) const {
    size_t count = 0;
    for (const std::string& played : SoundsPlayed())
        if (played == name) ++count;
    return count;
}

void MatchScene::Build() {
    engine::Node* gameNode = scene.CreateNode("Game");
    engine::Node* contentNode = scene.CreateNode("Content");
    engine::Node* saveNode = scene.CreateNode("Save");
    engine::Node* camNode = scene.CreateNode("CamRig");
    // The order of this list is the order of activation at the end: game, content, save data,
    // camera.
    const std::vector<engine::Node*> roots{gameNode, contentNode, saveNode, camNode};
    for (engine::Node* root : roots) root->SetActive(false);

    trash = scene.CreateNode("Trash", gameNode);
    ranking = scene.CreateNode("Ranking", gameNode)->AddComponent<UIRanking>();
    keys = scene.CreateNode("Keys", gameNode)->AddComponent<UIKeys>();
    game = gameNode->AddComponent<Game>();
    game->trash = trash;
    game->uIRanking = ranking;
    game->uiKeys = keys;

    resources = contentNode->AddComponent<ResourcesManager>();
    resources->player = {"Contestants/Player"};
    resources->cOff = {0.2f, 0.2f, 0.2f, 1.0f};
    resources->cOn = {1.0f, 1.0f, 1.0f, 1.0f};
    resources->cAnswer1 = {1.0f, 0.3f, 0.3f, 1.0f};
    resources->cAnswer2 = {0.3f, 0.3f, 1.0f, 1.0f};
    resources->key = {"Keys/Key"};
    resources->titleQuiz = {"Titles/TitleQuiz"};
    resources->invincibilityObject = {"Shields/Invincibility"};
    resources->fxTrophyMap = {"Effects/TrophyFx"};
    resources->fxDeathConfettis = {"Effects/Confetti"};
    resources->animLose = {"AnimationsPlayer/Lose/Sink"};
    resources->clipLose = {"AnimationsPlayer/Lose/Fall"};
    resources->clipIdle = {"AnimationsPlayer/Lose/Lie"};
    resources->mat = {"Materials/Frozen"};
    resources->pfFx = {"Effects/Freeze"};

    data = saveNode->AddComponent<DataManager>();
    cam = camNode->AddComponent<Cam>();
    for (engine::Node* root : roots) root->SetActive(true);
}

void MatchScene::BuildAndStart() {
    Build();
    Frames(1);
}

nlohmann::json MatchScene::MapJson(const MapOptions& options) {
    // The caller's extra fields are the base. The type is overwritten by the variant, while
    // moneyMax and the trophy get a default only if the caller left them out.
    nlohmann::json component = options.fields;
    component["type"] = options.variant;
    if (!component.contains("moneyMax")) component["moneyMax"] = 1000;
    if (!component.contains("pfTrophyMiddle")) component["pfTrophyMiddle"] = "Trophies/Trophy";
    nlohmann::json children = nlohmann::json::array();
    if (options.players) {
        nlohmann::json desks = nlohmann::json::array();
        // Desks stand in rows of twenty: desk 23 is fourth in the second row, at x 4.5 and z 8.
        for (int i = 0; i < options.desks; ++i)
            desks.push_back({{"template", "Desks/Desk"},
                             {"name", "Desk" + std::to_string(i)},
                             {"position", {1.5 * (i % 20), 0, 6 + 2 * (i / 20)}}});
        children.push_back({{"name", "Players"}, {"children", desks}});
    }
    if (options.playerDesk) children.push_back({{"template", "Desks/Desk"}, {"name", "DeskPlayer"}});
    children.push_back({{"name", "Title"}, {"position", {0, 5, 10}}});
    children.push_back({{"name", "MapCamera"},
                        {"position", {0, 6, -8}},
                        {"components", nlohmann::json::array({{{"type", "Camera"}}})}});
    return {{"name", "TestMap"}, {"components", nlohmann::json::array({component})}, {"children", children}};
}

AMap* MatchScene::PlaceMap(const MapOptions& options) {
    if (game->map) scene.Destroy(game->map->GetNode());
    engine::Node* node = engine::Template::Instantiate(MapJson(options), "test map", game->GetNode());
    // A failed instantiation leaves the game without a map. The return value is read after the
    // frame, so it is whatever map the game holds by then.
    game->map = node ? node->GetComponent<AMap>() : nullptr;
    Frames(1);
    return game->map.Get();
}

void MatchScene::Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Frame(kStep);
}

void MatchScene::Seconds(float seconds) { loop.Run(seconds, kStep); }

AMap* MatchScene::Map() const { return game ? game->map.Get() : nullptr; }

Player* MatchScene::Contestant() const { return Map() ? Map()->player.Get() : nullptr; }

// The list is empty without a map and shrinks as contestants drop out, so an index stands for the
// same computer only while nobody has left.
std::vector<Player*> MatchScene::Computers() const { return Map() ? Map()->GetPlayers() : std::vector<Player*>{}; }

void MatchScene::SetAnswers(const std::vector<int>& answers) const {
    const std::vector<Player*> computers = Computers();
    // Stops at the shorter list: two answers on three desks leave the third computer's answer as
    // it was.
    for (size_t i = 0; i < answers.size() && i < computers.size(); ++i) computers[i]->answer = answers[i];
}
