/*
 * Follows a match from a question to the finish and checks the states it passes through. A
 * resolution leads to End or to Execution, End leads to a fresh question, a wait for the
 * second-chance offer or the end of the match, and the game then goes from WillFinish to Finish.
 * Tests join this path where they need to, by writing answers and answerRightId or by calling a
 * step directly, then run the frame loop to let the delays pass. The later tests cover how Home,
 * Inventory and an out-of-range map number change the map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include <glm/trigonometric.hpp>

#include "MatchScene.h"
#include "engine/core/Log.h"
#include "content/DataManager.h"
#include "contestants/Desk.h"
#include "contestants/Player.h"
#include "match/AMap.h"
#include "match/Game.h"

using namespace Orvanta;

namespace {

// A match in play on a code-built map, the player right (quiz) or in the majority.
AMap* Playing(MatchScene& s, Game::Mode mode, int desks) {
    s.StartFramework();
    s.BuildAndStart();
    // Mode and map are both in place before Playing is set, so the match starts on this map and
    // not on the catalogue map that BuildAndStart made.
    s.game->mode = mode;
    AMap* map = s.PlaceMap(desks);
    s.game->SetState(Game::States::Playing);
    return map;
}

// The trophy hangs under the map's own node; a null result means that none was put on stage.
engine::Node* StageTrophy(AMap* map) { return map->GetNode()->FindChild("Trophy"); }

}

TEST(MatchFlowTest, ContinuationGoesOnWhileUndecided) {
    MatchScene s;
    AMap* map = Playing(s, Game::Mode::Quiz, 4);
    const auto firstQuestion = map->question;
    // With everyone right nobody drops out, so the match is still open when End runs out,
    // somewhere between 0.25 s and 0.35 s.
    s.SetAnswers({0, 0, 0, 0});
    map->answerRightId = 0;
    s.Contestant()->answer = 0;
    map->SetState(AMap::States::End);
    s.Seconds(0.25f);
    EXPECT_EQ(map->state(), AMap::States::End);
    s.Seconds(0.1f);
    EXPECT_EQ(map->state(), AMap::States::Answering);
    EXPECT_NE(map->question, firstQuestion) << "a new question is drawn";
    for (Player* p : s.Computers()) EXPECT_EQ(p->answer, -1);
    EXPECT_EQ(s.Contestant()->answer, -1);
}

TEST(MatchFlowTest, WrongPlayerHearsEqualAndKeepsEveryoneInTheMatch) {
    MatchScene s;
    AMap* map = Playing(s, Game::Mode::Quiz, 4);
    map->answerRightId = 0;
    s.SetAnswers({0, 1, 1, 0});
    s.Contestant()->answer = 1;
    map->ResolutionStep();
    EXPECT_EQ(map->state(), AMap::States::End);
    s.Seconds(0.35f);
    EXPECT_EQ(s.CountSound("equal"), 1u);
    EXPECT_EQ(map->state(), AMap::States::End) << "waiting for the second-chance offer";
    // Computers 1 and 2 were wrong as well, yet nobody is removed while the player's offer is
    // open.
    for (Player* p : s.Computers()) EXPECT_FALSE(p->isDying);
}

TEST(MatchFlowTest, SecondChanceTakenPlaysOnWithAFreshQuestion) {
    MatchScene s;
    AMap* map = Playing(s, Game::Mode::Quiz, 4);
    map->answerRightId = 0;
    s.SetAnswers({0, 1, 1, 0});
    s.Contestant()->answer = 1;
    map->ResolutionStep();
    // The offer's answer is given by hand and no frame runs after it, so the checks below need the
    // callback to do its work at once.
    map->SecondChanceCallback(true);
    EXPECT_EQ(map->state(), AMap::States::Answering);
    EXPECT_EQ(s.game->state(), Game::States::Playing);
    EXPECT_EQ(map->GetPlayers().size(), 4u);
    EXPECT_EQ(map->GetRank(), 5);
    EXPECT_EQ(s.Contestant()->answer, -1);
}

TEST(MatchFlowTest, SecondChanceRefusedEndsTheMatch) {
    struct Case {
        int desks;
        int dyingBefore;
        bool playerCelebrates;  // rank below 4, else eliminated with the map's own effect
        bool trophy;
    };
    // Four of six computers out bring the rank below 4, so the player stays enabled and gets a
    // trophy. With one out the rank is 4 or worse: the player is disabled and the stage stays
    // empty.
    for (const Case& c : {Case{6, 4, true, true}, Case{6, 1, false, false}}) {
        MatchScene s;
        AMap* map = Playing(s, Game::Mode::Quiz, c.desks);
        for (int i = 0; i < c.dyingBefore; ++i) s.Computers()[i]->SetIsDying();
        map->UpdateRank();
        const int rank = map->GetRank();
        map->SecondChanceCallback(false);
        EXPECT_EQ(s.game->state(), Game::States::WillFinish);
        EXPECT_EQ(s.Contestant()->Enabled(), c.playerCelebrates) << "rank " << rank;
        EXPECT_EQ(StageTrophy(map) != nullptr, c.trophy) << "rank " << rank;
    }
}

TEST(MatchFlowTest, WonMatchShowsTheTrophyThenTheFinishAfterThePodiumPause) {
    MatchScene s;
    AMap* map = Playing(s, Game::Mode::Quiz, 2);
    map->answerRightId = 0;
    s.SetAnswers({1, 1});
    s.Contestant()->answer = 0;
    map->ResolutionStep();
    ASSERT_EQ(map->state(), AMap::States::Execution);
    map->Execution(0);
    s.Seconds(2.0f);
    EXPECT_EQ(map->state(), AMap::States::End);
    s.Seconds(0.35f);
    EXPECT_EQ(s.game->state(), Game::States::WillFinish);
    engine::Node* trophy = StageTrophy(map);
    ASSERT_NE(trophy, nullptr);
    const glm::vec3 desk = s.Contestant()->desk->GetNode()->Position();
    EXPECT_NEAR(trophy->Position().y, desk.y + 4.0f, 1e-4f);
    EXPECT_NEAR(trophy->Position().z, desk.z + 0.5f, 1e-4f);
    // Read while still in WillFinish, so that the later step to level 2 is tied to Finish itself.
    EXPECT_EQ(s.data->GetLevel(), 1);
    s.Seconds(3.4f);
    EXPECT_EQ(s.game->state(), Game::States::WillFinish) << "rank 1 waits 3.5 s";
    s.Seconds(0.2f);
    EXPECT_EQ(s.game->state(), Game::States::Finish);
    EXPECT_EQ(s.data->GetLevel(), 2) << "a finished match advances the level";
    EXPECT_GT(trophy->LocalScale().x, 7.0f) << "grown to 8 with an elastic ease";
}

TEST(MatchFlowTest, TheStageTrophySpinsOnLoopAfterLoop) {
    MatchScene s;
    AMap* map = Playing(s, Game::Mode::Quiz, 2);
    ASSERT_LE(map->GetRank(), 3);
    map->DisplayTrophy();
    engine::Node* trophy = StageTrophy(map);
    ASSERT_NE(trophy, nullptr);
    // Half a turn a second: the heading at each half second, loop after loop.
    const float headings[] = {90.0f, 180.0f, 270.0f, 0.0f, 90.0f, 180.0f, 270.0f};
    for (size_t i = 0; i < std::size(headings); ++i) {
        s.Seconds(0.5f);
        const glm::vec3 forward = trophy->LocalRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        float heading = glm::degrees(std::atan2(forward.x, forward.z));
        // atan2 gives headings from -180 to 180, so three quarters of a turn comes out as -90 and
        // becomes 270. The limit is -1 and not 0 because a heading expected at 0 may land a hair
        // below it, and turning that into nearly 360 would fail the check.
        if (heading < -1.0f) heading += 360.0f;
        EXPECT_NEAR(heading, headings[i], 4.0f) << "after " << 0.5 * static_cast<double>(i + 1) << " s";
    }
}

TEST(MatchFlowTest, FinishComesTwoSecondsAfterAPoorRank) {
    MatchScene s;
    AMap* map = Playing(s, Game::Mode::Quiz, 6);
    map->UpdateRank();
    ASSERT_GE(map->GetRank(), 4);
    s.game->SetState(Game::States::WillFinish);
    // A rank of 4 or worse waits 2 s, not the 3.5 s of rank 1: still waiting at 1.9 s, over at 2.1
    // s.
    s.Seconds(1.9f);
    EXPECT_EQ(s.game->state(), Game::States::WillFinish);
    s.Seconds(0.2f);
    EXPECT_EQ(s.game->state(), Game::States::Finish);
}

TEST(MatchFlowTest, SettingPlayingTwiceDoesNotRestartTheMatch) {
    MatchScene s;
    AMap* map = Playing(s, Game::Mode::ThisOrThat, 4);
    const auto question = map->question;
    s.Computers()[0]->SetIsDying();
    map->UpdateRank();
    s.game->SetState(Game::States::Playing);
    EXPECT_EQ(map->question, question);
    EXPECT_EQ(map->GetRank(), 3);
}

TEST(MatchFlowTest, HomeReplacesTheMapAndEmptiesTheTrash) {
    MatchScene s;
    Playing(s, Game::Mode::Quiz, 4);
    // Kept only to compare addresses; the node must not be used once Home has replaced the map.
    engine::Node* old = s.Map()->GetNode();
    s.scene.CreateNode("Confetti", s.trash);
    s.game->SetState(Game::States::Home);
    s.Frames(1);
    EXPECT_EQ(s.trash->ChildCount(), 0u);
    ASSERT_NE(s.Map(), nullptr);
    EXPECT_NE(s.Map()->GetNode(), old);
    EXPECT_EQ(s.Map()->GetNode()->Name(), "Map0") << "map numMap of the catalogue";
}

TEST(MatchFlowTest, ShopDestroysTheMapAndHomeBuildsANewOne) {
    MatchScene s;
    s.BuildAndStart();
    // A Ref reads as empty once its map is destroyed, which a raw pointer could not show.
    engine::Ref<AMap> before = s.Map();
    s.game->SetState(Game::States::Inventory);
    s.Frames(1);
    EXPECT_FALSE(before);
    EXPECT_FALSE(s.game->GetNode()->ActiveSelf());
    s.game->SetState(Game::States::Home);
    s.Frames(1);
    EXPECT_TRUE(s.game->GetNode()->ActiveSelf());
    EXPECT_NE(s.Map(), nullptr);
}

TEST(MatchFlowTest, OutOfRangeSavedMapIsClampedWithALogLine) {
    MatchScene s;
    s.Build();
    // Set between Build and the first frame, because that frame already builds the map from
    // numMap.
    s.game->numMap = 7;
    s.Frames(1);
    ASSERT_NE(s.Map(), nullptr);
    EXPECT_EQ(s.game->numMap, 1) << "the last of the two fixture maps";
    EXPECT_TRUE(engine::Log::Contains("map 7 is not in the catalogue"));
}

TEST(MatchFlowTest, FullQuestionCycleEliminatesTheLosersThroughTheRoulette) {
    MatchScene s;
    AMap* map = Playing(s, Game::Mode::Quiz, 5);
    s.Contestant()->SetAnswer(map->answerRightId);
    // The cap of 300 frames is 10 s of game time, so a match that gets stuck fails the assertion
    // below instead of looping for ever.
    for (int i = 0; i < 300 && map->state() != AMap::States::Execution && map->state() != AMap::States::End; ++i)
        s.Frames(1);
    const AMap::States reached = map->state();
    ASSERT_TRUE(reached == AMap::States::Execution || reached == AMap::States::End);
    // Counted before the execution removes them. If nobody lost, the map goes straight to End and
    // all five computers must remain.
    const size_t losers = map->Loosers().size();
    if (reached == AMap::States::Execution) map->Execution(2);
    s.Seconds(2.5f);
    EXPECT_EQ(map->GetPlayers().size(), 5u - losers);
    EXPECT_EQ(map->state(), AMap::States::Answering);
}
