/*
 * Curtain shields are placed on desks, and the tests check who becomes invincible, when the
 * curtain arrives and when the protection ends. SetDesk targets a given desk and ChangePlayer
 * draws an unshielded contestant; both set the contestant's flag at once and move the curtain over
 * time. The resolution methods of the map then read that flag, and ResetStep clears it before the
 * next question. ChangePlayer depends on the game being in play and on the map's invincibility
 * value, so the helper sets up both.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "MatchScene.h"
#include "contestants/Desk.h"
#include "contestants/Invincibility.h"
#include "contestants/Player.h"
#include "match/AMap.h"
#include "match/Game.h"

using namespace Orvanta;

namespace {

// A map with that many curtain shields, the match in play.
AMap* Shielded(MatchScene& s, int shields, int desks, bool playing = true) {
    s.BuildAndStart();
    s.game->mode = Game::Mode::ThisOrThat;
    MatchScene::MapOptions options;
    options.desks = desks;
    // The shield count is handed over as a placement option because the map creates its shields
    // from this field. The Playing state follows afterwards, when the map and its shields exist.
    options.fields = {{"invincibility", shields}};
    AMap* map = s.PlaceMap(options);
    if (playing) s.game->SetState(Game::States::Playing);
    return map;
}

std::vector<Invincibility*> Shields(AMap* map) { return map->GetNode()->GetComponentsInChildren<Invincibility>(false); }

int ShieldedCount(const MatchScene& s) {
    const std::vector<Player*> computers = s.Computers();
    return static_cast<int>(std::count_if(computers.begin(), computers.end(), [](Player* p) { return p->isInvincible; }));
}

}

TEST(InvincibilityTest, MapCreatesItsShieldsWithTheCurtainHidden) {
    MatchScene s;
    AMap* map = Shielded(s, 2, 4);
    const std::vector<Invincibility*> shields = Shields(map);
    ASSERT_EQ(shields.size(), 2u);
    for (Invincibility* shield : shields) {
        EXPECT_FALSE(shield->fullCurtain->ActiveSelf());
        EXPECT_FALSE(shield->fxSleep->ActiveSelf());
    }
}

TEST(InvincibilityTest, ContestantIsShieldedAtOnceAndTheCurtainLandsOnItsDesk) {
    MatchScene s;
    AMap* map = Shielded(s, 1, 3);
    Invincibility* shield = Shields(map).front();
    Desk* desk = map->GetDesks()[2];
    shield->SetDesk(desk);
    EXPECT_TRUE(desk->GetPlayer()->isInvincible) << "from the first instant, not the landing";
    // The two durations add up to 1.25 s, and the extra 0.1 s absorbs the rounding of the landing
    // to whole frames.
    s.Seconds(0.5f + 0.75f + 0.1f);
    const glm::vec3 landed = shield->GetNode()->Position() - desk->GetNode()->Position();
    EXPECT_LT(glm::length(landed), 1e-3f);
    EXPECT_TRUE(shield->fxSleep->ActiveSelf()) << "the curtain comes down with the sleeping effect";
}

TEST(InvincibilityTest, ChangePlayerNeverPicksAShieldedContestantTwice) {
    MatchScene s;
    AMap* map = Shielded(s, 2, 2);
    const std::vector<Invincibility*> shields = Shields(map);
    // With two contestants and two shields the second draw has one candidate left. A count of 2
    // therefore proves that the draw skipped the contestant who was already shielded, as a
    // repeated pick would leave the count at 1.
    shields[0]->ChangePlayer();
    shields[1]->ChangePlayer();
    EXPECT_EQ(ShieldedCount(s), 2);
}

TEST(InvincibilityTest, ChangePlayerWithEveryContestantShieldedDoesNothing) {
    MatchScene s;
    AMap* map = Shielded(s, 1, 3);
    // The flags are written directly, so the shield itself has not moved and its starting position
    // can be compared exactly after the wait.
    for (Player* p : s.Computers()) p->isInvincible = true;
    Invincibility* shield = Shields(map).front();
    const glm::vec3 before = shield->GetNode()->Position();
    shield->ChangePlayer();
    s.Seconds(2.0f);
    EXPECT_EQ(shield->GetNode()->Position(), before) << "the draw ends without a move";
}

TEST(InvincibilityTest, ChangePlayerOnlyWhilePlayingOnAShieldedMap) {
    {
        MatchScene s;
        // The last argument leaves the game at Home, with the shield and the contestants in place,
        // so the state alone holds the draw back.
        AMap* map = Shielded(s, 1, 3, false);
        Shields(map).front()->ChangePlayer();
        EXPECT_EQ(ShieldedCount(s), 0) << "at Home";
    }
    MatchScene s;
    AMap* map = Shielded(s, 1, 3);
    // The field is zeroed after the shield has been created. A shield therefore exists to be
    // called, and the test shows that ChangePlayer reads the current value.
    map->invincibility = 0;
    Shields(map).front()->ChangePlayer();
    EXPECT_EQ(ShieldedCount(s), 0) << "invincibility 0";
}

TEST(InvincibilityTest, AnimationEventChangePlayerMovesTheShield) {
    MatchScene s;
    AMap* map = Shielded(s, 1, 3);
    // The event name leads to the same draw as a direct ChangePlayer call, and the return value of
    // true reports that the event was recognised.
    EXPECT_TRUE(Shields(map).front()->OnAnimationEvent("ChangePlayer"));
    EXPECT_EQ(ShieldedCount(s), 1);
}

TEST(InvincibilityTest, ShieldOverThePlayerRevealsASecondLater) {
    MatchScene s;
    AMap* map = Shielded(s, 1, 3);
    Desk* deskPlayer = s.Contestant()->desk.Get();
    Shields(map).front()->SetDesk(deskPlayer);
    EXPECT_TRUE(s.Contestant()->isInvincible);
    // The checks at 0.95 s and 1.05 s bracket the one-second delay: the map must still be
    // answering at the first and already showing at the second.
    s.Seconds(0.95f);
    EXPECT_EQ(map->state(), AMap::States::Answering);
    s.Seconds(0.1f);
    EXPECT_EQ(map->state(), AMap::States::Showing);
}

TEST(InvincibilityTest, ShieldedPlayerSurvivesTheMinority) {
    MatchScene s;
    AMap* map = Shielded(s, 1, 5);
    Shields(map).front()->SetDesk(s.Contestant()->desk.Get());
    // The computers alone decide the minority, here answer 1 by two against three. The player
    // shares it, yet the fate stays undecided because of the shield, while the two computers still
    // count as losers.
    s.SetAnswers({0, 0, 0, 1, 1});
    s.Contestant()->answer = 1;
    EXPECT_FALSE(map->PlayerWinLose().has_value());
    EXPECT_EQ(map->IAWinLose(), 2);
}

TEST(InvincibilityTest, DyingOrEmptySeatIsNotShieldedButTheCurtainStillMoves) {
    MatchScene s;
    AMap* map = Shielded(s, 1, 2);
    Player* dying = s.Computers()[0];
    dying->isDying = true;
    Invincibility* shield = Shields(map).front();
    shield->SetDesk(dying->desk.Get());
    EXPECT_FALSE(dying->isInvincible);
    // The wait exceeds the 1.25 s the curtain needs, so it must have reached the desk even though
    // its occupant is dying and gets no protection.
    s.Seconds(1.4f);
    EXPECT_LT(glm::length(shield->GetNode()->Position() - dying->desk->GetNode()->Position()), 1e-3f);
}

TEST(InvincibilityTest, ShieldsAreClearedBeforeTheNextQuestion) {
    MatchScene s;
    AMap* map = Shielded(s, 1, 3);
    Shields(map).front()->ChangePlayer();
    ASSERT_EQ(ShieldedCount(s), 1);
    map->ResetStep();
    EXPECT_EQ(ShieldedCount(s), 0);
}
