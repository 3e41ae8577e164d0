// Content that is incomplete around a match: missing sounds, numbered series with gaps beside saved
// numbers beyond them, and templates without the children the game looks up. Each is logged and the
// game goes on.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "MatchScene.h"
#include "content/DataManager.h"
#include "content/ResourcesManager.h"
#include "contestants/Player.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "framework/ADataManager.h"
#include "match/AMap.h"
#include "match/Game.h"

using namespace Orvanta;
namespace fs = std::filesystem;

namespace {

// The match fixture content, file by file, in a folder where a test can remove or add items.
class ContentMirror {
public:
    // The process id in the name keeps test processes that run at the same time apart, and the
    // folder is emptied first in case an earlier process left one of the same name.
    ContentMirror() : dir_(fs::temp_directory_path() / ("crowdquiz-bad-content-" + std::to_string(getpid()))) {
        const fs::path match = MatchScene::FixtureRoot();
        fs::remove_all(dir_);
        // The iterator yields a folder before its contents, so the parent exists by the time a
        // link is made. Folders are real and files are links, so adding or removing an item
        // changes the mirror and not the fixture.
        for (const auto& entry : fs::recursive_directory_iterator(match)) {
            const fs::path target = dir_ / fs::relative(entry.path(), match);
            if (entry.is_directory()) fs::create_directories(target);
            else fs::create_symlink(entry.path(), target);
        }
    }
    ~ContentMirror() {
        // The store is pointed back at the fixture before the folder goes, so later tests do not
        // read from a deleted root.
        engine::ContentStore::SetRoot(MatchScene::FixtureRoot());
        fs::remove_all(dir_);
    }
    // Deletes the link and leaves the fixture file alone. A name that is not there fails the test,
    // which catches a renamed fixture; the ASSERT returns from this helper, not from the calling
    // test.
    void Remove(const std::string& file) const { ASSERT_TRUE(fs::remove(dir_ / file)) << file; }
    void Write(const std::string& file, const std::string& text) const {
        fs::create_directories((dir_ / file).parent_path());
        // The old link must go first: opening it for writing would follow it and overwrite the
        // fixture file itself.
        fs::remove(dir_ / file);
        std::ofstream(dir_ / file) << text;
    }
    // Tests call this once the MatchScene exists and before the framework starts, so that the
    // start reads the mirror.
    void Use() const { engine::ContentStore::SetRoot(dir_.string()); }

private:
    fs::path dir_;
};

// Counts lines logged as errors that contain the fragment; the same text at another level is not
// counted.
int ErrorLines(const std::string& fragment) {
    return static_cast<int>(std::count_if(engine::Log::Lines().begin(), engine::Log::Lines().end(),
                                          [&](const engine::Log::Line& line) {
                                              return line.level == engine::Log::Level::Error &&
                                                     line.text.find(fragment) != std::string::npos;
                                          }));
}

// The mode is set before the map is placed and play begins. The result can be null, so callers
// check it.
AMap* StartQuiz(MatchScene& s, int desks) {
    s.StartFramework();
    s.BuildAndStart();
    s.game->mode = Game::Mode::Quiz;
    AMap* map = s.PlaceMap(desks);
    s.game->SetState(Game::States::Playing);
    return map;
}

}

TEST(BadInputContentTest, MissingSoundEffectsAreLoggedAndTheQuestionCycleGoesOn) {
    ContentMirror content;
    content.Remove("Sounds/Effects/equal.wav");
    content.Remove("Sounds/Effects/player-pressButton.wav");
    MatchScene s;
    content.Use();
    AMap* map = StartQuiz(s, 4);
    ASSERT_NE(map, nullptr);

    map->answerRightId = 0;
    // The right answer is 0 and the player gives 1, so the resolution ends with the player wrong
    // and a second chance to offer.
    s.SetAnswers({0, 1, 1, 0});
    s.Contestant()->answer = 1;
    map->ResolutionStep();
    s.Seconds(0.35f);
    EXPECT_EQ(ErrorLines("[SOUNDMANAGER] EFFECT NOT FOUND equal"), 1);
    EXPECT_EQ(s.CountSound("equal"), 0u);
    EXPECT_EQ(map->state(), AMap::States::End) << "the wrong answer still waits for the second-chance offer";

    // Accepting the offer takes the map from End back to Answering, which shows that the missing
    // sound did not cut the cycle short.
    map->SecondChanceCallback(true);
    EXPECT_EQ(map->state(), AMap::States::Answering);
    EXPECT_EQ(s.game->state(), Game::States::Playing);
    EXPECT_NE(map->question, nullptr);
}

TEST(BadInputContentTest, SeriesWithGapsEndThereAndSavedNumbersBeyondThemAreBroughtBack) {
    ContentMirror content;
    // Map2 and Character2 are missing: Map3 and Character3 are never reached.
    content.Write("Maps/Map3.json", R"({"name": "Unreachable"})");
    content.Write("Characters/Character3.json", R"({"name": "Unreachable"})");
    MatchScene s;
    content.Use();
    // The numbers are saved before the start because the catalogue check happens while the game is
    // being built.
    Playframe::ADataManager::SetInt(DataManager::NUM_MAP, 3);
    Playframe::ADataManager::SetInt(DataManager::NUMCHARACTER, 3);
    s.StartFramework();
    s.BuildAndStart();

    // Entries 0 and 1 load, the search stops at the missing 2, and so the saved 3 is out of range
    // for both series.
    EXPECT_EQ(s.resources->maps.size(), 2u);
    EXPECT_EQ(s.resources->characters.size(), 2u);
    EXPECT_EQ(ErrorLines("[GAME] map 3 is not in the catalogue: map 1 is shown"), 1);
    EXPECT_EQ(s.game->state(), Game::States::Home);
    ASSERT_NE(s.Map(), nullptr) << "the last map in the catalogue is built";
    // The fallbacks differ: a map number that is too high gives the last map, 1, while a character
    // number gives the first, 0.
    EXPECT_EQ(s.resources->GetPlayerCharacter(), s.resources->characters[0]);
    EXPECT_EQ(ErrorLines("[CHARACTER] the saved character 3 is not in the catalogue: character 0 is used"), 1);
    EXPECT_EQ(Playframe::ADataManager::GetInt(DataManager::NUM_MAP, -1), 3) << "the saved number is kept as it was";
}

TEST(BadInputContentTest, AMapWithoutItsDesksAndATemplateWithoutItsChildrenAreLogged) {
    ContentMirror content;
    // Replaces the key template with one that has a name and no children, so looking up
    // KeyRotation fails.
    content.Write("Keys/Key.json", R"({"name": "Key"})");
    MatchScene s;
    content.Use();
    s.StartFramework();
    s.BuildAndStart();
    s.game->mode = Game::Mode::Quiz;

    MatchScene::MapOptions bare;
    bare.players = false;
    bare.playerDesk = false;
    AMap* empty = s.PlaceMap(bare);
    ASSERT_NE(empty, nullptr);
    EXPECT_GE(ErrorLines("TestMap do not have object Players"), 1);
    EXPECT_GE(ErrorLines("TestMap do not have object DeskPlayer"), 1);
    s.game->SetState(Game::States::Playing);
    // Running two seconds of play on the bare map is itself the check: the missing nodes must not
    // stop the updates.
    s.Seconds(2.0f);

    // Cleared so that the key error checked below has to come from the second map.
    engine::Log::Clear();
    s.game->SetState(Game::States::Home);
    s.Frames(1);
    AMap* map = s.PlaceMap(3);
    ASSERT_NE(map, nullptr);
    s.Frames(2);
    EXPECT_GE(ErrorLines("Key do not have object KeyRotation"), 1) << "the key carried by a computer contestant";
    s.game->SetState(Game::States::Playing);
    s.Seconds(2.0f);
    EXPECT_EQ(s.game->state(), Game::States::Playing);
    EXPECT_NE(map->question, nullptr);
}
