/*
 * Placing a map has to fill its desks, seat the player, hand out one key and prepare the title,
 * and these tests check the result for ordinary, oversized and incomplete maps. Broken content
 * must not stop the map from being created: it shows up as lines in the engine log, which tests
 * count or search. That log is shared, so they clear it just before the step they observe. The
 * title test goes on into the Playing state, where the mode decides which sign is shown.
 */
#include <gtest/gtest.h>

#include "MatchScene.h"
#include "content/ResourcesManager.h"
#include "contestants/Desk.h"
#include "contestants/Player.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "match/AMap.h"
#include "match/Game.h"

using namespace Orvanta;

namespace {
// Counts error lines containing the fragment, so a test can demand exactly one report and notice a
// message that repeats. Lines of other levels are ignored even when the text matches.
int CountErrors(const std::string& fragment) {
    int n = 0;
    for (const auto& line : engine::Log::Lines())
        if (line.level == engine::Log::Level::Error && line.text.find(fragment) != std::string::npos) ++n;
    return n;
}
}

TEST(MapSeatingTest, AHundredAndTwentyDesksSeatAHundred) {
    MatchScene s;
    s.BuildAndStart();
    AMap* map = s.PlaceMap(120);
    const std::vector<Desk*> desks = map->GetDesks();
    ASSERT_EQ(desks.size(), 120u);
    EXPECT_EQ(map->GetPlayers().size(), 100u);
    // Seats are filled in desk order, so desks 0 to 99 are taken and the last twenty stay empty.
    // MaxPlayers counts desks and not seated contestants, hence 120 + 1 = 121 below.
    for (size_t i = 0; i < desks.size(); ++i) EXPECT_EQ(desks[i]->GetPlayer() != nullptr, i < 100) << "desk " << i;
    EXPECT_EQ(map->MaxPlayers(), 121) << "every desk below the map, the player's included";
}

TEST(MapSeatingTest, PlayerSitsAtItsOwnDeskAndIsNeverACrowdMember) {
    MatchScene s;
    s.BuildAndStart();
    AMap* map = s.PlaceMap(5);
    Player* player = s.Contestant();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->isIa);
    EXPECT_EQ(player->desk->GetNode()->Name(), "DeskPlayer");
    for (Player* p : map->GetPlayers()) {
        EXPECT_TRUE(p->isIa);
        EXPECT_NE(p, player);
    }
}

TEST(MapSeatingTest, TheKeyAlwaysGoesToOneComputerContestant) {
    // Adds up over the seeds how often each desk carried the key. With an even draw a given desk
    // would miss all 40 seeds with a chance of 0.8^40, about 0.0001, so a zero points to a desk
    // the draw leaves out.
    std::vector<int> carriers(5, 0);
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        MatchScene s(seed);
        s.BuildAndStart();
        AMap* map = s.PlaceMap(5);
        int withKey = 0;
        const std::vector<Player*> computers = map->GetPlayers();
        for (size_t i = 0; i < computers.size(); ++i) {
            if (!computers[i]->key) continue;
            ++withKey;
            ++carriers[i];
            EXPECT_EQ(computers[i]->key->FindChild("KeyRotation") != nullptr, true);
        }
        // The check inside the loop holds for each single match, while the totals after the loop
        // show that the carrier varies from seed to seed.
        EXPECT_EQ(withKey, 1) << "seed " << seed;
        EXPECT_FALSE(s.Contestant()->key) << "seed " << seed;
    }
    for (int count : carriers) EXPECT_GT(count, 0) << "every desk carries the key for some seed";
}

TEST(MapSeatingTest, MapWithoutComputerDesksLogsOnceAndSeatsNoKey) {
    MatchScene s;
    s.BuildAndStart();
    // Clearing after BuildAndStart drops anything logged for the first map, so the single expected
    // error belongs to the map without desks.
    engine::Log::Clear();
    MatchScene::MapOptions options;
    options.desks = 0;
    AMap* map = s.PlaceMap(options);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(CountErrors("no computer contestant"), 1);
    ASSERT_NE(s.Contestant(), nullptr) << "the player is seated all the same";
    EXPECT_FALSE(s.Contestant()->key);
}

TEST(MapSeatingTest, MissingPlayersNodeIsReportedByName) {
    MatchScene s;
    s.BuildAndStart();
    engine::Log::Clear();
    MatchScene::MapOptions options;
    options.players = false;
    AMap* map = s.PlaceMap(options);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(engine::Log::Contains("TestMap do not have object Players"));
    EXPECT_TRUE(map->GetPlayers().empty());
}

TEST(MapSeatingTest, EmptyQuestionBankShowsNoQuestionAndLogsOneLine) {
    MatchScene s;
    s.BuildAndStart();
    s.game->mode = Game::Mode::Quiz;
    AMap* map = s.PlaceMap(3);
    // The bank is emptied once the map stands, and the log is cleared after that, so the error
    // counted below comes from ResetQuestion alone. The other mode keeps its questions, which
    // shows that the banks are separate.
    s.resources->questionsQuiz.clear();
    engine::Log::Clear();
    map->ResetQuestion();
    EXPECT_EQ(map->question, nullptr);
    EXPECT_EQ(CountErrors("[QUESTION]"), 1);
    EXPECT_FALSE(s.resources->HasQuestions(Game::Mode::Quiz));
    EXPECT_TRUE(s.resources->HasQuestions(Game::Mode::ThisOrThat));
}

TEST(MapSeatingTest, TitleIsHiddenUntilPlayingThenShownOrReplacedByMode) {
    for (Game::Mode mode : {Game::Mode::ThisOrThat, Game::Mode::Quiz}) {
        MatchScene s;
        s.BuildAndStart();
        s.game->mode = mode;
        AMap* map = s.PlaceMap(3);
        engine::Node* title = map->GetNode()->FindChild("Title");
        ASSERT_NE(title, nullptr);
        EXPECT_FALSE(title->ActiveSelf());
        s.game->SetState(Game::States::Playing);
        s.Frames(1);
        // The title is looked up again because quiz mode puts another node in its place under the
        // same name, and the earlier pointer may no longer refer to a living node.
        title = map->GetNode()->FindChild("Title");
        ASSERT_NE(title, nullptr);
        if (mode == Game::Mode::ThisOrThat) {
            EXPECT_TRUE(title->ActiveSelf());
            EXPECT_EQ(title->Components().size(), 0u);
        } else {
            EXPECT_NE(title->GetComponent<engine::MeshRenderer>(), nullptr) << "the quiz sign, renamed Title";
            EXPECT_FLOAT_EQ(title->Position().y, 5.0f);
        }
    }
}
