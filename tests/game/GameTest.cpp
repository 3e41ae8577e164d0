/*
 * These tests drive a whole match scene built by MatchScene and check what the game object does at
 * its edges: gift purchases, creation, button clicks, serialized field names and the return home.
 * Each test owns a fresh scene, brings it to life with Build or BuildAndStart, acts through the
 * game or a component, then reads the result from saved bonuses, the map, the sound count or
 * visitor output. Frames must be advanced by hand, so a check placed before or after a Frames call
 * tells apart what happens at once from what waits for the next frame.
 */
#include <set>

#include <gtest/gtest.h>

#include "MatchScene.h"
#include "content/DataManager.h"
#include "content/ParticlesController.h"
#include "content/ResourcesManager.h"
#include "contestants/DeathButton.h"
#include "contestants/Desk.h"
#include "contestants/IAs.h"
#include "contestants/Invincibility.h"
#include "contestants/Player.h"
#include "engine/serial/JsonWriteVisitor.h"
#include "engine/time/Time.h"
#include "framework/ADataManager.h"
#include "engine/ui/Button.h"
#include "match/AMap.h"
#include "match/Game.h"
#include "match/Map0.h"
#include "match/Map1.h"
#include "match/MapAnimation.h"
#include "match/MapFreeze.h"
#include "screens/GiftElement.h"
#include "screens/Inventory.h"
#include "screens/ResourceGift.h"
#include "screens/UIBonusesDataManager.h"

using namespace Orvanta;

namespace {

// Serializes the component into an empty JSON object and keeps the keys. The object-id callback
// returns null because references matter here by name and not by value. A set makes the comparison
// independent of the order in which Visit reports its fields.
std::set<std::string> FieldNames(engine::Component& c) {
    nlohmann::json out = nlohmann::json::object();
    engine::JsonWriteVisitor visitor(out, [](engine::ObjectId) { return nlohmann::json(); });
    c.Visit(visitor);
    std::set<std::string> names;
    for (const auto& [name, value] : out.items()) names.insert(name);
    return names;
}

// Builds a gift by hand and passes it straight to the purchase handler, so no shop screen or
// button press is involved. The resource has to be linked to the gift before OnGiftBuy, which
// receives nothing but the gift element.
void OpenGift(MatchScene& s, const std::string& key) {
    engine::Node* node = s.scene.CreateNode("Gift");
    auto* resource = node->AddComponent<ResourceGift>();
    resource->key = key;
    auto* gift = node->AddComponent<GiftElement>();
    gift->giftResource = resource;
    s.game->OnGiftBuy(gift);
}

}

TEST(GameTest, GiftOfOneKindAddsThreeAndTheAllGiftFiveOfEach) {
    MatchScene s;
    s.BuildAndStart();
    OpenGift(s, "half");
    EXPECT_EQ(UIBonusesDataManager::GetBonus("half"), 3);
    EXPECT_EQ(UIBonusesDataManager::GetBonus("next"), 0);
    // Bonuses accumulate over purchases: "half" already holds 3 from the first gift, so five more
    // make 8, while "next" and "reload" go from 0 to 5.
    OpenGift(s, "all");
    EXPECT_EQ(UIBonusesDataManager::GetBonus("next"), 5);
    EXPECT_EQ(UIBonusesDataManager::GetBonus("half"), 8);
    EXPECT_EQ(UIBonusesDataManager::GetBonus("reload"), 5);
}

TEST(GameTest, CreationSetsTheFrameRateAndReadsTheSavedMap) {
    MatchScene s;
    // Starting from 60 makes the later 30 meaningful, since it shows that building the scene
    // changed the rate. The map number likewise has to be saved before Build, because the game
    // reads it on creation.
    engine::Time::SetTargetFrameRate(60);
    Playframe::ADataManager::SetInt(DataManager::NUM_MAP, 1);
    s.Build();
    EXPECT_EQ(engine::Time::targetFrameRate(), 30);
    EXPECT_EQ(s.game->numMap, 1);
    EXPECT_EQ(s.game->state(), Game::States::None) << "Home comes with the first frame";
    s.Frames(1);
    EXPECT_EQ(s.game->state(), Game::States::Home);
    ASSERT_NE(s.Map(), nullptr);
    EXPECT_EQ(s.Map()->GetNode()->Name(), "Map1");
}

TEST(GameTest, EveryButtonOfTheGameAndTheShopClicks) {
    MatchScene s;
    s.StartFramework();
    engine::Node* gameNode = s.scene.CreateNode("Game");
    gameNode->SetActive(false);
    engine::Node* hidden = s.scene.CreateNode("Hidden", gameNode);
    hidden->SetActive(false);
    auto* gameButton = hidden->AddComponent<engine::Button>();
    engine::Node* shopNode = s.scene.CreateNode("Shop");
    shopNode->SetActive(false);
    auto* shopButton = shopNode->AddComponent<engine::Button>();
    shopNode->AddComponent<Inventory>();
    gameNode->AddComponent<Game>();
    // The game node is activated while its button's node and the shop are still inactive. Both
    // buttons must click all the same, so this order covers buttons that are hidden when the game
    // comes up.
    gameNode->SetActive(true);
    hidden->SetActive(true);
    shopNode->SetActive(true);
    // Without a listener Press returns false and plays no sound. The same button succeeds below
    // once a listener is attached, which shows that the listener makes the difference.
    EXPECT_FALSE(gameButton->Press()) << "a button that does nothing neither clicks nor takes the press";
    EXPECT_EQ(s.CountSound("button"), 0u);
    int pressed = 0;
    for (engine::Button* button : {shopButton, gameButton}) {  // the shop hides when the game goes home
        button->AddListener([&] { ++pressed; });
        EXPECT_TRUE(button->Press());
        s.Seconds(0.1f);  // the click is rate-limited
    }
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(s.CountSound("button"), 2u);
}

// Field names are compared as exact sets, so a field that is added, removed or renamed in a Visit
// method fails here until the expected list is changed with it.
TEST(GameTest, ComponentsListTheirDataModelFields) {
    MatchScene s;
    s.BuildAndStart();
    s.PlaceMap(2);
    const std::set<std::string> base = {"isQuitting"};
    // Takes the set by value, so adding the shared base name alters a private copy and the
    // caller's list stays as it was.
    auto with = [&base](std::set<std::string> fields) {
        fields.insert(base.begin(), base.end());
        return fields;
    };
    const std::set<std::string> map = {"_state", "moneyMax", "nbProtectedPlayer", "invincibility", "blockDeath",
                                       "pfTrophy", "pfTrophyMiddle", "player", "question", "answerRightId", "ias",
                                       "rangePow", "_players", "_rank", "_loosers", "wrongAnswerColor", "_title"};
    // Joins a map type's own fields to those common to the maps, then adds the base name through
    // the first helper. A new common map field therefore needs one edit, in the list above.
    auto mapWith = [&](std::set<std::string> own) {
        own.insert(map.begin(), map.end());
        return with(own);
    };
    EXPECT_EQ(FieldNames(*s.game), with({"mode", "_state", "menuHome", "menuGame", "menuFinish", "menuMoney",
                                          "uIRanking", "trash", "uiKeys", "map", "numMap"}));
    EXPECT_EQ(FieldNames(*s.Map()), mapWith({"fxDeathConfettis"}));
    // This map and the components declared the same way below stand on the stack with no node, so
    // their Visit methods must work before any scene has set them up.
    Map1 map1;
    EXPECT_EQ(FieldNames(map1), mapWith({"animLose"}));
    MapFreeze freeze;
    EXPECT_EQ(FieldNames(freeze), mapWith({"mat", "pfFx"}));
    MapAnimation animation;
    EXPECT_EQ(FieldNames(animation), mapWith({"clipLose", "clipIdle"}));
    EXPECT_EQ(FieldNames(*s.Contestant()), with({"desk", "answer", "character", "animatorManager", "isDying", "isIa",
                                                 "isInvincible", "key", "_willAnswer"}));
    EXPECT_EQ(FieldNames(*s.Contestant()->desk), with({"deskRend", "suspence", "playerPos", "answer", "isProtected",
                                                       "_shield"}));
    DeathButton roulette;
    EXPECT_EQ(FieldNames(roulette), with({"bDeathOff", "iDeathOn", "iDeathOff", "prompt", "_indexSprite", "_spritesAvaiable"}));
    Invincibility shield;
    EXPECT_EQ(FieldNames(shield), with({"fullCurtain", "fxSleep", "_curtain", "_defaultScaleY"}));
    ParticlesController coin;
    EXPECT_EQ(FieldNames(coin), with({"value"}));
    EXPECT_EQ(FieldNames(*s.resources),
              with({"player", "maps", "deathSprites", "characters", "questionsTot", "questionsQuiz", "apIdles",
                    "apPushButton1", "apPushButton2", "apWinSteps", "apWinGames", "cOff", "cOn", "cAnswer1",
                    "cAnswer2", "fxTrophyMap", "key", "titleQuiz", "invincibilityObject", "fxDeathConfettis",
                    "animLose", "clipLose", "clipIdle", "mat", "pfFx", "num"}));
}

TEST(GameTest, QuestionFieldReadsTheCurrentQuestionsTexts) {
    MatchScene s;
    s.BuildAndStart();
    AMap* map = s.PlaceMap(2);
    nlohmann::json out = nlohmann::json::object();
    engine::JsonWriteVisitor visitor(out, [](engine::ObjectId) { return nlohmann::json(); }, "question");
    map->Visit(visitor);
    // The assertion leaves the test before the next statement would dereference a null question.
    // The expected JSON is an array whose order counts: question text, right answer, wrong answer.
    ASSERT_NE(map->question, nullptr);
    EXPECT_EQ(out["question"], (nlohmann::json{map->question->question, map->question->answerRight,
                                               map->question->answerWrong}));
}

// The frame that switches home draws the new arena only, seated: the finished match's map and its
// effects (the trophy over the player) leave the screen at once, before their end-of-frame destruction.
TEST(GameTest, GoingHomeTakesTheFinishedMatchOffTheScreenInTheSameFrame) {
    MatchScene s;
    s.BuildAndStart();
    AMap* finished = s.Map();
    ASSERT_NE(finished, nullptr);
    // The trophy hangs under the trash node, not under the map, so hiding the map alone would
    // leave it on screen.
    engine::Node* trophy = s.scene.CreateNode("Trophy", s.trash);
    s.game->SetState(Game::States::Playing);
    s.Frames(2);
    // The reference outlives the node and turns false once the node is destroyed. That lets the
    // test look at the old map after the switch, where a raw pointer could dangle.
    engine::Ref<engine::Node> oldMap(finished->GetNode());

    s.game->SetState(Game::States::Finish);
    // No frame runs between Finish and Home, so the old map still exists here and its hiding can
    // be checked apart from its destruction. With both nodes alive, the address comparison below
    // also proves that the new map is a different node.
    s.game->SetState(Game::States::Home);
    ASSERT_TRUE(oldMap) << "destroyed only at the end of the frame";
    EXPECT_FALSE(oldMap->ActiveInHierarchy());
    EXPECT_FALSE(trophy->ActiveInHierarchy());
    ASSERT_NE(s.Map(), nullptr);
    EXPECT_NE(s.Map()->GetNode(), oldMap.Get());
    EXPECT_TRUE(s.Map()->GetNode()->ActiveInHierarchy());
    EXPECT_NE(s.Map()->player, nullptr) << "the new arena is seated before the frame is drawn";
    s.Frames(1);
    EXPECT_FALSE(oldMap);
}
