/*
 * Drives contestants through a scripted match scene and checks how presses, shields, elimination
 * and map states change their answer, desk colour, sounds and animation. Most tests call InPlay
 * for a running quiz with a placed map, act on one Player, then advance simulated time, because
 * many effects arrive later through animation events or timers. The colour of the desk is read as
 * the visible record of what the contestant has done. Each test builds its own MatchScene, so no
 * match state is shared between them.
 */
#include <gtest/gtest.h>

#include "MatchScene.h"
#include "content/DataManager.h"
#include "content/ResourcesManager.h"
#include "contestants/Actions.h"
#include "contestants/Desk.h"
#include "contestants/Player.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Scheduler.h"
#include "match/AMap.h"
#include "match/AnimatorManager.h"
#include "match/Game.h"
#include "screens/UIKeys.h"

using namespace Orvanta;

namespace {

// The order counts: the mode is chosen before the map is placed, and Playing is entered last, when
// a map is there. Callers rely on the map being in Answering afterwards without setting that
// themselves.
AMap* InPlay(MatchScene& s, Game::Mode mode = Game::Mode::Quiz) {
    s.StartFramework();
    s.BuildAndStart();
    s.game->mode = mode;
    AMap* map = s.PlaceMap(3);
    s.game->SetState(Game::States::Playing);
    return map;
}

// Reads only the first material, so the desk renderer must have at least one; front() on an empty
// list is undefined.
engine::Color DeskColour(const Player* p) {
    return p->desk->deskRend->Materials().front().color;
}

}

TEST(PlayerTest, LoadingDressesTheContestantAtItsPlaceholder) {
    MatchScene s;
    s.BuildAndStart();
    s.PlaceMap(2);
    s.Frames(1);
    for (Player* p : s.Computers()) {
        ASSERT_TRUE(p->character);
        EXPECT_EQ(p->GetNode()->FindChild("Character"), nullptr) << "the placeholder is gone";
        EXPECT_NEAR(p->character->LocalPosition().y, 0.5f, 1e-4f);
        const glm::quat turned(glm::radians(glm::vec3(0.0f, 30.0f, 0.0f)));
        // A quaternion and its negation describe the same rotation, so the absolute dot product is
        // compared with 1 instead of the components.
        EXPECT_NEAR(std::abs(glm::dot(p->character->LocalRotation(), turned)), 1.0f, 1e-4f);
        for (auto* body : p->character->GetComponentsInChildren<engine::Rigidbody>(true)) EXPECT_TRUE(body->isKinematic);
        ASSERT_TRUE(p->animatorManager);
        ASSERT_NE(p->GetAnimator(), nullptr);
        EXPECT_NE(p->GetAnimator()->GetNode()->GetComponent<Actions>(), nullptr);
        EXPECT_EQ(DeskColour(p), s.resources->cOn) << "the desk waits for an answer";
    }
}

TEST(PlayerTest, PlayerCharacterIsTheSavedChoice) {
    MatchScene s;
    s.Build();
    // The choice is saved before the first frames run, so it is in place when the contestant loads
    // its character.
    s.data->SetNumCharacter(1);
    s.Frames(2);
    ASSERT_TRUE(s.Contestant()->character);
    EXPECT_EQ(s.Contestant()->character->Name(), "Character1");
}

TEST(PlayerTest, PressCountsAtTheAnimationEventThenTheMapShows) {
    MatchScene s;
    AMap* map = InPlay(s);
    Player* p = s.Contestant();
    p->SetAnswer(1);
    EXPECT_EQ(p->answer, -1);
    // The samples at 0.2 s and 0.35 s bracket the animation event, so a push clip with an earlier
    // or later event breaks this test.
    s.Seconds(0.2f);
    EXPECT_EQ(p->answer, -1) << "the hand has not reached the button";
    s.Seconds(0.15f);
    EXPECT_EQ(p->answer, 1);
    EXPECT_EQ(p->desk->answer, 1);
    // Answers count from 0 but the colour names from 1: answer 1 lights cAnswer2.
    EXPECT_EQ(DeskColour(p), s.resources->cAnswer2);
    EXPECT_EQ(s.CountSound("player-pressButton"), 1u);
    EXPECT_EQ(map->state(), AMap::States::Answering);
    s.Seconds(1.0f);
    EXPECT_EQ(map->state(), AMap::States::Showing);
}

TEST(PlayerTest, ShieldedPressTakesTheRightAnswerAtOnceWithoutLightOrSound) {
    MatchScene s;
    AMap* map = InPlay(s);
    // The right answer is fixed at 1 and the press below is 0, so a result of 1 can only come from
    // the shield.
    map->answerRightId = 1;
    Player* p = s.Contestant();
    p->isInvincible = true;
    p->SetAnswer(0);
    EXPECT_EQ(p->answer, 1);
    EXPECT_EQ(DeskColour(p), s.resources->cOn);
    EXPECT_EQ(s.CountSound("player-pressButton"), 0u);
    // The two waits bracket a delay of about one second: still Answering at 0.95 s, Showing by
    // 1.05 s.
    s.Seconds(0.95f);
    EXPECT_EQ(map->state(), AMap::States::Answering);
    s.Seconds(0.1f);
    EXPECT_EQ(map->state(), AMap::States::Showing);
}

TEST(PlayerTest, ComputerPressNeverMovesTheMap) {
    MatchScene s;
    AMap* map = InPlay(s);
    Player* p = s.Computers()[0];
    p->SetAnswer(0);
    // Longer than the 1.35 s within which the player's own press moves the map, so an unchanged
    // state is not merely an early reading.
    s.Seconds(2.0f);
    EXPECT_EQ(p->answer, 0);
    EXPECT_EQ(DeskColour(p), s.resources->cAnswer1);
    EXPECT_EQ(map->state(), AMap::States::Answering);
}

TEST(PlayerTest, LatePressDoesNotPullTheMapBackFromALaterState) {
    MatchScene s;
    s.BuildAndStart();
    s.game->mode = Game::Mode::Quiz;
    AMap* map = s.PlaceMap(3);
    map->SetState(AMap::States::Answering);
    s.Contestant()->SetAnswer(map->answerRightId);
    map->SetState(AMap::States::Showing);  // the power-up "next" moves on at once
    map->SetState(AMap::States::Execution);
    // Long enough for both the button event and the delayed move to Showing that a press normally
    // brings.
    s.Seconds(1.5f);
    EXPECT_EQ(s.Contestant()->answer, map->answerRightId);
    EXPECT_EQ(map->state(), AMap::States::Execution);
}

TEST(PlayerTest, ForcedAnswerLightsTheDeskSilently) {
    MatchScene s;
    AMap* map = InPlay(s);
    Player* p = s.Contestant();
    p->SetAnswerForce(0);
    EXPECT_EQ(p->answer, 0);
    EXPECT_EQ(DeskColour(p), s.resources->cAnswer1);
    s.Seconds(1.5f);
    EXPECT_EQ(s.CountSound("player-pressButton"), 0u);
    EXPECT_EQ(map->state(), AMap::States::Answering);
}

TEST(PlayerTest, PlayerTurnsAwayWhileTheCrowdAnswers) {
    MatchScene s;
    AMap* map = InPlay(s);
    Player* p = s.Contestant();
    map->SetState(AMap::States::Showing);
    // Turns the local +Z axis by the node's rotation: z near 1 is the starting direction, near -1
    // a half turn.
    const auto facing = [p] { return p->GetNode()->LocalRotation() * glm::vec3(0.0f, 0.0f, 1.0f); };
    s.Seconds(1.1f);
    EXPECT_NEAR(facing().z, -1.0f, 1e-3f);
    map->SetState(AMap::States::WillEnd);
    map->SetState(AMap::States::Answering);
    s.Seconds(1.1f);
    EXPECT_NEAR(facing().z, 1.0f, 1e-3f);
}

TEST(PlayerTest, IdleWaitsWhileTheMapShowsAndStopsForTheDying) {
    MatchScene s;
    AMap* map = InPlay(s);
    Player* p = s.Computers()[0];
    map->SetState(AMap::States::Showing);
    // Pending timers are dropped so that only the direct ChangeIdle call below can change the slot
    // or start a timer.
    engine::Scheduler::Instance().CancelAll(p);
    // A clip that is no idle marks the slot; if ChangeIdle chose a new idle, the marker would be
    // gone.
    const char* sentinel = "AnimationsPlayer/Lose/Sink";
    p->GetAnimator()->OverrideClip("IdleSwitch", sentinel);
    p->ChangeIdle();
    EXPECT_EQ(p->GetAnimator()->ClipForSlot("IdleSwitch"), engine::AnimationClip::Load(sentinel))
        << "no new idle while showing";
    EXPECT_TRUE(engine::Scheduler::Instance().IsTimerRunning(p, "ChangeIdle")) << "tried again later";
    // Clears the retry left by the first call, which the final check would otherwise find still
    // running.
    engine::Scheduler::Instance().CancelAll(p);
    p->isDying = true;
    p->ChangeIdle();
    EXPECT_FALSE(engine::Scheduler::Instance().IsTimerRunning(p, "ChangeIdle"));
}

TEST(PlayerTest, KeyFloatsAboveItsCarrierAndFliesToTheTrashWhenItDies) {
    MatchScene s;
    InPlay(s);
    Player* carrier = nullptr;
    for (Player* p : s.Computers())
        if (p->key) carrier = p;
    ASSERT_NE(carrier, nullptr);
    engine::Node* key = carrier->key.Get();
    EXPECT_EQ(key->Parent(), carrier->GetNode());
    s.Seconds(0.5f);
    EXPECT_GT(key->LocalPosition().y, 3.5f);
    EXPECT_LT(key->LocalPosition().y, 3.76f);
    carrier->SetIsDying();
    EXPECT_TRUE(carrier->isDying);
    EXPECT_EQ(key->Parent(), s.trash) << "handed to the key bar, which flies it";
}

TEST(PlayerTest, WinStepAndWinGameCheerOnlyForThePlayer) {
    MatchScene s;
    InPlay(s);
    s.Computers()[0]->WinStep();
    s.Computers()[0]->WinGame();
    EXPECT_EQ(s.CountSound("applaud"), 0u);
    s.Contestant()->WinStep();
    EXPECT_EQ(s.CountSound("applaud"), 1u);
    EXPECT_EQ(s.CountSound("player-winStep"), 1u);
    s.Frames(2);
    EXPECT_EQ(s.Contestant()->GetAnimator()->CurrentState(), "WinStep");
}

TEST(PlayerTest, DisabledContestantLeavesTheListsAndItsDeskGoesOff) {
    for (bool enable : {false, true}) {
        MatchScene s;
        AMap* map = InPlay(s);
        Player* p = s.Computers()[1];
        // The shield is raised first to show that SetEnable drops it for either value. The desk
        // goes dark in both cases too, while only false takes the contestant off the map's list,
        // from three to two.
        p->isInvincible = true;
        p->SetEnable(enable);
        EXPECT_FALSE(p->isInvincible);
        EXPECT_EQ(DeskColour(p), s.resources->cOff);
        EXPECT_EQ(map->GetPlayers().size(), enable ? 3u : 2u);
        EXPECT_EQ(p->GetAnimator()->Enabled(), enable);
    }
}

TEST(PlayerTest, EliminatedContestantNoLongerAnswersFromItsAnimation) {
    MatchScene s;
    InPlay(s);
    Player* p = s.Computers()[0];
    p->SetAnswer(1);
    p->SetEnable(false);
    // The animator is switched on again so the push clip can still run to its event; an answer of
    // -1 is then due to the elimination and not to a stopped animation.
    p->GetAnimator()->SetEnabled(true);
    s.Seconds(1.0f);
    EXPECT_EQ(p->answer, -1);
}
