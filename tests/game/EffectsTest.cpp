/*
 * Checks the timed effects of the game: particle nodes that remove themselves, coins that land on
 * the money counter, and the ways in which losers leave the different maps. Each test builds its
 * own MatchScene, starts an effect, advances time and looks at the scene just before or after the
 * moment a change is due. The map effects are started through their static PlayerLoseStatic()
 * functions, and the last test reaches them through the map's Execution(). A Ref is used where an
 * object may be destroyed during the test.
 */
#include <gtest/gtest.h>

#include "MatchScene.h"
#include "content/ResourcesManager.h"
#include "content/DataManager.h"
#include "content/ParticlesController.h"
#include "content/ParticlesDestroyer.h"
#include "contestants/Player.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/serial/Template.h"
#include "engine/ui/Text.h"
#include "match/AMap.h"
#include "match/Game.h"
#include "match/Map0.h"
#include "match/Map1.h"
#include "match/MapAnimation.h"
#include "match/MapFreeze.h"
#include "screens/MenuMoney.h"

using namespace Orvanta;

namespace {

engine::Node* EffectWith(MatchScene& s, std::vector<float> durations) {
    engine::Node* node = s.scene.CreateNode("Effect");
    // The systems get their durations while the node is inactive, and ParticlesDestroyer is added
    // last, when the systems it has to wait for are complete.
    node->SetActive(false);
    for (size_t i = 0; i < durations.size(); ++i) {
        auto* system = s.scene.CreateNode("System" + std::to_string(i), node)->AddComponent<engine::ParticleSystem>();
        system->duration = durations[i];
    }
    node->SetActive(true);
    node->AddComponent<ParticlesDestroyer>();
    return node;
}

// Two computer contestants, both losers of the question, on a map of that variant.
std::vector<Player*> Losers(MatchScene& s, const std::string& variant) {
    // The match has to be started before the map is placed. With two desks the list returned holds
    // two contestants.
    s.BuildAndStart();
    MatchScene::MapOptions options;
    options.desks = 2;
    options.variant = variant;
    s.PlaceMap(options);
    return s.Computers();
}

}

TEST(ParticlesDestroyerTest, WithoutParticleSystemsTheNodeGoesOnTheNextFrame) {
    MatchScene s;
    engine::Ref<engine::Node> effect = EffectWith(s, {});
    EXPECT_TRUE(effect);
    s.Frames(1);
    EXPECT_FALSE(effect);
}

// The limit is the longest duration, 3 s, not the first one (1 s) or the sum (4.5 s). The checks
// fall at 2.95 s and 3.05 s.
TEST(ParticlesDestroyerTest, TheLongestMainDurationDecides) {
    MatchScene s;
    engine::Ref<engine::Node> effect = EffectWith(s, {1.0f, 3.0f, 0.5f});
    s.Seconds(2.95f);
    EXPECT_TRUE(effect) << "particles of the longest system still emit";
    s.Seconds(0.1f);
    EXPECT_FALSE(effect);
}

namespace {

// The coin counter of the scene, holding back a payout that is saved already, as the finish
// screen leaves it before its coins fly.
MenuMoney* CounterHoldingBack(MatchScene& s, int coins) {
    engine::Node* node = s.scene.CreateNode("MenuMoney");
    auto* money = node->AddComponent<MenuMoney>();
    money->tMoney = s.scene.CreateNode("tMoney", node)->AddComponent<engine::Text>();
    // Needs a game that exists already, so BuildAndStart() comes before this helper.
    s.game->menuMoney = money;
    s.data->AddCoins(coins);
    // The coins are in the saved balance by now, and holding back the same amount makes the
    // counter show the balance without them. With 70 added to an empty balance it shows 0.
    money->HoldBack(coins);
    return money;
}

}

TEST(ParticlesControllerTest, TheCounterShowsEachCoinAsItLandsAndTheCoinsSaveNothing) {
    MatchScene s;
    s.StartFramework();
    s.BuildAndStart();
    MenuMoney* money = CounterHoldingBack(s, 70);
    std::vector<engine::Ref<engine::Node>> coins;
    // Ten coins worth 7 each make up the 70 held back, so the counter is complete once all have
    // landed.
    for (int i = 0; i < 10; ++i) {
        engine::Node* coin = engine::Template::Instantiate("Coins/Coin", s.scene.CreateNode("Screen"));
        coin->GetComponent<ParticlesController>()->value = 7;
        coins.emplace_back(coin);
    }
    s.Seconds(0.3f);
    for (const auto& coin : coins) EXPECT_FALSE(coin->ActiveSelf()) << "hidden before the burst";
    // Now at 1.75 s, just before the first landing; the next wait leads to 2.05 s, when all coins
    // have landed and are gone.
    s.Seconds(1.45f);
    EXPECT_EQ(money->tMoney->GetText(), "0") << "no coin lands before 1.8 s";
    for (const auto& coin : coins) EXPECT_TRUE(coin->ActiveSelf());
    s.Seconds(0.3f);
    EXPECT_EQ(money->tMoney->GetText(), "70");
    EXPECT_EQ(s.data->GetCoins(), 70) << "saved once, before the coins flew";
    for (const auto& coin : coins) EXPECT_FALSE(coin);
    // At least one, since the number of sounds for coins landing close together is left open.
    EXPECT_GE(s.CountSound("coin"), 1u);
}

TEST(ParticlesControllerTest, ACoinGoneBeforeItLandsIsShownAtOnce) {
    MatchScene s;
    s.BuildAndStart();
    MenuMoney* money = CounterHoldingBack(s, 50);
    engine::Node* coin = engine::Template::Instantiate("Coins/Coin", nullptr);
    coin->GetComponent<ParticlesController>()->value = 50;
    s.Seconds(1.0f);
    EXPECT_EQ(money->tMoney->GetText(), "0");
    // Destroyed at 1 s, before it could land at 1.8 s. Its 50 must still be released, or the
    // counter would stay below the saved balance.
    s.scene.Destroy(coin);
    s.Seconds(0.1f);
    EXPECT_EQ(money->tMoney->GetText(), "50");
    EXPECT_EQ(s.data->GetCoins(), 50);
}

TEST(MapVariantsTest, EmptyLoserListDoesNothing) {
    MatchScene s;
    Losers(s, "Map0");
    // Counted after the map is placed, so that a change can come from the two calls below and
    // nothing else.
    const size_t trash = s.trash->ChildCount();
    Map0::PlayerLoseStatic(s.game, {}, s.resources->fxDeathConfettis);
    MapFreeze::PlayerLoseStatic(s.game, {}, s.resources->mat, s.resources->pfFx);
    s.Seconds(1.0f);
    EXPECT_EQ(s.trash->ChildCount(), trash);
    EXPECT_EQ(s.Computers().size(), 2u);
}

TEST(MapVariantsTest, ConfettiLaunchesTheRagdollFromTheMap) {
    MatchScene s;
    std::vector<Player*> losers = Losers(s, "Map0");
    Map0::PlayerLoseStatic(s.game, losers, s.resources->fxDeathConfettis);
    // The contestants leave the list of computers before any time passes, while their nodes live
    // on for the fall. The pointers in losers stay usable below.
    EXPECT_TRUE(s.Computers().empty()) << "taken out of play at once";
    EXPECT_EQ(s.trash->ChildCount(), 2u) << "one confetti per contestant, under the trash";
    s.Seconds(0.35f);
    for (Player* p : losers) {
        EXPECT_EQ(p->GetNode()->Parent(), s.Map()->GetNode()) << "off its desk, onto the map";
        // Ragdoll bodies are moved by physics once they are no longer kinematic, and gravity makes
        // them drop.
        for (auto* body : p->GetNode()->GetComponentsInChildren<engine::Rigidbody>(false)) {
            EXPECT_FALSE(body->isKinematic);
            EXPECT_TRUE(body->useGravity);
        }
    }
    EXPECT_FALSE(losers[0]->Enabled());
}

// The height is unchanged at 0.95 s and has reached SINK_HEIGHT at 4.05 s, so both the delay of
// one second and the end within four are covered.
TEST(MapVariantsTest, SinkingStartsAfterASecondAndEndsWithinFour) {
    MatchScene s;
    std::vector<Player*> losers = Losers(s, "Map1");
    const float start = losers[0]->GetNode()->LocalPosition().y;
    Map1::PlayerLoseStatic(losers, s.resources->animLose);
    EXPECT_TRUE(losers[0]->GetAnimator()->Enabled()) << "the defeat animation plays";
    s.Seconds(0.95f);
    EXPECT_FLOAT_EQ(losers[0]->GetNode()->LocalPosition().y, start);
    s.Seconds(3.1f);
    for (Player* p : losers) {
        EXPECT_FLOAT_EQ(p->GetNode()->LocalPosition().y, Map1::SINK_HEIGHT);
        // The animator is switched off at the end of the sinking, though the defeat animation
        // needed it at the start.
        EXPECT_FALSE(p->GetAnimator()->Enabled()) << "the pose freezes below the desk";
    }
}

TEST(MapVariantsTest, FreezingWithoutEffectStillFreezesAndBounces) {
    // The second round passes an empty asset: the material change and the bounce must not depend
    // on the effect.
    for (bool withEffect : {true, false}) {
        MatchScene s;
        std::vector<Player*> losers = Losers(s, "MapFreeze");
        // The effects are created as roots of the scene, so counting roots before the call shows
        // them: two more for two losers, and none without the asset.
        const size_t roots = s.scene.Roots().size();
        MapFreeze::PlayerLoseStatic(s.game, losers, s.resources->mat, withEffect ? s.resources->pfFx : engine::Asset{});
        s.Seconds(0.55f);
        EXPECT_EQ(s.scene.Roots().size(), roots + (withEffect ? 2u : 0u)) << "one self-removing effect each";
        for (Player* p : losers) {
            const auto* renderer = p->GetNode()->GetComponentInChildren<engine::MeshRenderer>(true);
            EXPECT_EQ(renderer->Materials().front(), engine::Material::Load("Materials/Frozen"));
        }
        s.Seconds(1.0f);
        EXPECT_NEAR(losers[0]->GetNode()->LocalScale().x, 1.0f, 1e-4f) << "bounced back to its scale";
        // Now 4.55 s after the start, long enough for the effect nodes to have removed themselves.
        s.Seconds(3.0f);
        EXPECT_EQ(s.scene.Roots().size(), roots) << "the freeze effects removed themselves";
    }
}

TEST(MapVariantsTest, FallPlaysThroughThePressStateThenLiesOnLayerNine) {
    MatchScene s;
    std::vector<Player*> losers = Losers(s, "MapAnimation");
    // The fall clip is put into the slot of the PushButton1 state and the lying clip into Idle, so
    // the existing states play the defeat.
    MapAnimation::PlayerLoseStatic(s.game, losers, s.resources->clipLose, s.resources->clipIdle);
    s.Frames(1);
    engine::Animator* animator = losers[0]->GetAnimator();
    EXPECT_EQ(animator->CurrentState(), "PushButton1");
    EXPECT_EQ(animator->ClipForSlot("PushButton1"), engine::AnimationClip::Load("AnimationsPlayer/Lose/Fall"));
    // The layer changes after half of the lying clip, 0.8 s. This check comes before that moment
    // and the next one after it.
    s.Seconds(0.7f);
    EXPECT_EQ(losers[0]->GetNode()->Layer(), 0);
    s.Seconds(0.15f);  // half of the lying clip's 1.6 s
    EXPECT_EQ(losers[0]->GetNode()->Layer(), MapAnimation::LAYER_LYING);
    // The character's own node has to change too; its layer is checked separately from the
    // contestant's.
    EXPECT_EQ(losers[0]->character->Layer(), MapAnimation::LAYER_LYING);
    EXPECT_EQ(animator->ClipForSlot("Idle"), engine::AnimationClip::Load("AnimationsPlayer/Lose/Lie"));
}

TEST(MapVariantsTest, EffectsOutliveTheMapThatStartedThem) {
    MatchScene s;
    std::vector<Player*> losers = Losers(s, "MapFreeze");
    // The map owns the contestant's life from here on, so a Ref is needed to see it disappear.
    engine::Ref<Player> loser = losers[0];
    MapFreeze::PlayerLoseStatic(s.game, losers, s.resources->mat, {});
    s.Seconds(0.6f);
    EXPECT_TRUE(loser) << "the contestant stays until the map goes";
    // Replaces the map after the freeze has begun. One frame later the contestant must be gone,
    // and the effect must cope with that.
    s.game->InitMap();
    s.Frames(1);
    EXPECT_FALSE(loser);
}

TEST(MapVariantsTest, ExecutionPlaysTheChosenStyleOnTheLosers) {
    // Styles 0 to 3 have a sprite each. The values -1 and 7 lie outside that range and must still
    // remove the loser and end the round.
    for (int style : {-1, 0, 1, 2, 3, 7}) {
        MatchScene s;
        s.BuildAndStart();
        s.game->mode = Game::Mode::Quiz;
        AMap* map = s.PlaceMap(3);
        map->answerRightId = 0;
        s.SetAnswers({1, 0, 0});
        s.Contestant()->answer = 0;
        ASSERT_EQ(map->IAWinLose(), 1);
        // Fetched before Execution(), which takes the loser out of the list. It is the first
        // computer, the one that answered 1 where 0 was right.
        engine::Ref<Player> loser = s.Computers()[0];
        map->SetState(AMap::States::Execution);
        map->Execution(style);
        EXPECT_FALSE(loser->Enabled()) << "style " << style;
        EXPECT_EQ(map->GetPlayers().size(), 2u) << "style " << style;
        // Just past the 2 s between the execution and the End state.
        s.Seconds(2.05f);
        EXPECT_EQ(map->state(), AMap::States::End) << "style " << style;
    }
}
