/*
 * Checks how a desk shows the state of its contestant and how the death button picks and carries
 * out an execution style. The desk tests start a match, place a map of two desks and read the
 * colour, sign and shield of the first. The button tests build the button by hand in a hidden
 * node, because activating it starts its cycle of styles, which depends on the map placed before.
 */
#include <gtest/gtest.h>

#include "MatchScene.h"
#include "content/ResourcesManager.h"
#include "contestants/DeathButton.h"
#include "contestants/Desk.h"
#include "contestants/Player.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "match/AMap.h"
#include "match/Game.h"

using namespace Orvanta;

namespace {

// The desk's state colour is read from the first material of its renderer.
engine::Color Colour(const Desk* desk) { return desk->deskRend->Materials().front().color; }

// The match must be started before a map is placed in it.
Desk* FirstDesk(MatchScene& s) {
    s.BuildAndStart();
    return s.PlaceMap(2)->GetDesks().front();
}

}

TEST(DeskTest, LooksFollowWaitingAnswerAndElimination) {
    MatchScene s;
    Desk* desk = FirstDesk(s);
    engine::Node* sign = desk->GetNode()->FindChild("Suspence");
    EXPECT_EQ(Colour(desk), s.resources->cOn);
    EXPECT_TRUE(sign->ActiveSelf());
    // The colour is a pointer to member, so the expected value is read from the resources of the
    // running scene.
    struct Case {
        int index;
        engine::Color ResourcesManager::*colour;
    };
    // Index 5 stands for an answer beyond the first two and takes the same colour as index 1.
    for (const Case& c : {Case{0, &ResourcesManager::cAnswer1}, Case{1, &ResourcesManager::cAnswer2},
                          Case{5, &ResourcesManager::cAnswer2}}) {
        // Back to waiting before each answer, so the sign is shown again and its hiding is tested
        // anew for each index.
        desk->Reset();
        desk->SetAnswer(c.index);
        EXPECT_EQ(desk->answer, c.index);
        EXPECT_EQ(Colour(desk), s.resources->*c.colour) << "answer " << c.index;
        EXPECT_FALSE(sign->ActiveSelf());
    }
    desk->Lose();
    EXPECT_EQ(Colour(desk), s.resources->cOff);
    desk->Reset();
    EXPECT_EQ(Colour(desk), s.resources->cOn);
    EXPECT_EQ(desk->answer, -1);
    EXPECT_TRUE(sign->ActiveSelf());
}

TEST(DeskTest, HiddenDeskTurnsOff) {
    MatchScene s;
    Desk* desk = FirstDesk(s);
    desk->SetAnswer(0);
    desk->GetNode()->SetActive(false);
    EXPECT_EQ(Colour(desk), s.resources->cOff);
}

TEST(DeskTest, ProtectionShowsThenFallsApartOnce) {
    MatchScene s;
    Desk* desk = FirstDesk(s);
    engine::Node* shield = desk->GetNode()->FindChild("Protection");
    EXPECT_FALSE(shield->ActiveSelf());
    // Removing a protection that was not set must change nothing. After SetProtected(true) the
    // same call releases the pieces.
    desk->SetProtected(false);
    EXPECT_FALSE(desk->isProtected) << "nothing to break";
    desk->SetProtected(true);
    EXPECT_TRUE(shield->ActiveSelf());
    desk->SetProtected(false);
    EXPECT_FALSE(desk->isProtected);
    EXPECT_TRUE(shield->ActiveSelf()) << "the pieces stay and fall";
    // Leaving kinematic mode and turning gravity on hands the pieces to the physics, which is why
    // the shield node has to stay active.
    for (auto* piece : shield->GetComponentsInChildren<engine::Rigidbody>(true)) {
        EXPECT_FALSE(piece->isKinematic);
        EXPECT_TRUE(piece->useGravity);
    }
}

TEST(DeskTest, SeatedContestantKnowsItsDesk) {
    MatchScene s;
    Desk* desk = FirstDesk(s);
    Player* p = desk->GetPlayer();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->desk.Get(), desk);
    EXPECT_TRUE(p->isIa);
    EXPECT_EQ(p->GetNode()->Parent(), desk->GetNode()->FindChild("PlayerPos"));
}

namespace {

// Pointers to the parts of one button; the scene owns the nodes and components behind them.
struct Roulette {
    DeathButton* button = nullptr;
    engine::Button* off = nullptr;
    engine::Image* offImage = nullptr;
    engine::Image* onImage = nullptr;
};

// The roulette in a hidden node, as the in-match display holds it.
Roulette MakeRoulette(MatchScene& s) {
    engine::Node* node = s.scene.CreateNode("DeathButton");
    // Hidden while it is built, so the button's references are all set by the time a test
    // activates the node.
    node->SetActive(false);
    engine::Node* offNode = s.scene.CreateNode("bDeathOff", node);
    Roulette r;
    r.off = offNode->AddComponent<engine::Button>();
    r.offImage = offNode->AddComponent<engine::Image>();
    r.onImage = s.scene.CreateNode("iDeathOn", node)->AddComponent<engine::Image>();
    r.button = node->AddComponent<DeathButton>();
    r.button->bDeathOff = r.off;
    r.button->iDeathOff = r.offImage;
    r.button->iDeathOn = r.onImage;
    return r;
}

// Finds the style by the sprite the image shows; the index in deathSprites is the style number,
// and -1 means that no style matches.
int StyleOf(const MatchScene& s, const engine::Image* image) {
    const auto& sprites = s.resources->deathSprites;
    for (size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i] == image->sprite) return static_cast<int>(i);
    return -1;
}

}

TEST(DeathButtonTest, CyclesTheAllowedStylesAndContinuesWhereItStopped) {
    MatchScene s;
    s.BuildAndStart();
    AMap* map = s.PlaceMap(2);
    ASSERT_EQ(s.resources->deathSprites.size(), 4u);
    // True blocks a style, so 0 and 2 remain. The first sample is taken right at activation, then
    // one every 0.2 s, which gives 2, 0, 2, 0, 2.
    map->blockDeath = {false, true, false, true};
    Roulette r = MakeRoulette(s);
    r.button->GetNode()->SetActive(true);
    std::vector<int> shown{StyleOf(s, r.offImage)};
    for (int i = 0; i < 4; ++i) {
        s.Seconds(0.2f);
        shown.push_back(StyleOf(s, r.offImage));
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 0, 2, 0, 2}));
    // The last style shown was 2. Hiding and showing the button goes on with 0 rather than
    // starting over at 2.
    r.button->GetNode()->SetActive(false);
    r.button->GetNode()->SetActive(true);
    EXPECT_EQ(StyleOf(s, r.offImage), 0) << "the next style after the last one shown";
}

TEST(DeathButtonTest, TapFreezesTheStyleAndExecutesIt) {
    MatchScene s;
    s.BuildAndStart();
    s.game->mode = Game::Mode::Quiz;
    AMap* map = s.PlaceMap(3);
    map->answerRightId = 0;
    // With 0 as the right answer one of the three is wrong, so IAWinLose() returns 1 and two
    // contestants remain after the tap.
    s.SetAnswers({0, 1, 0});
    s.Contestant()->answer = 0;
    ASSERT_EQ(map->IAWinLose(), 1);
    map->SetState(AMap::States::Execution);
    Roulette r = MakeRoulette(s);
    r.button->GetNode()->SetActive(true);
    s.Frames(1);
    // Read before the press, to compare with the style that the other image shows afterwards.
    const int style = StyleOf(s, r.offImage);
    ASSERT_TRUE(r.off->Press());
    EXPECT_EQ(StyleOf(s, r.onImage), style);
    EXPECT_FALSE(r.off->GetNode()->ActiveSelf());
    EXPECT_EQ(map->GetPlayers().size(), 2u) << "the loser leaves the stage";
    // The tapped button is hidden but its image keeps a sprite, which would still change if the
    // cycle went on.
    const int before = StyleOf(s, r.offImage);
    s.Seconds(0.5f);
    EXPECT_EQ(StyleOf(s, r.offImage), before) << "the cycle stopped";
    // Together with the 0.5 s above this is 2.05 s after the tap, just past the 2 s delay.
    s.Seconds(1.55f);
    EXPECT_EQ(map->state(), AMap::States::End) << "2 s after the tap";
}
