/*
 * Covers the best finish saved for each map and mode, and the trophies that display it. Ranks are
 * saved through static functions, with 1 the best and 0 meaning none. The screen picks the slot
 * from the current map and the match's mode, and each view colours its model from the saved rank.
 * Two views are in use, one per mode, and each renders through its own camera into its own
 * texture.
 */
#include <gtest/gtest.h>

#include "ScreenHarness.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "match/Game.h"
#include "screens/Object3DTo2D.h"
#include "screens/UITrophies.h"
#include "screens/UITrophiesDataManager.h"
#include "screens/UITrophiesTrophy.h"

using Orvanta::Game;
using Orvanta::UITrophies;
using Orvanta::UITrophiesDataManager;
using Orvanta::UITrophiesTrophy;
using screentest::ScreenHarness;

namespace {

TEST(UITrophiesDataManagerTest, BestRankIsKeptPerMapAndModeAndNeverDowngrades) {
    ScreenHarness h;
    EXPECT_EQ(UITrophiesDataManager::Key(2, 1), "UITrophiesDataManager:RANK-2-1");
    // The arguments are map, rank, mode, whereas TrophySet takes map, mode, rank. They are all
    // plain integers, so a swap would compile.
    UITrophiesDataManager::UnlockAB(0, 2, 1);
    // The saved name carries a further 1 after what Key(0, 1) gives, so Key alone does not match
    // what is in the store.
    EXPECT_TRUE(engine::PrefsStore::Current().HasKey("UITrophiesDataManager:RANK-0-11"));
    EXPECT_EQ(UITrophiesDataManager::Trophy(0, 1), 2);
    // A lower number is a better finish, so 3 does not replace 2 but 1 does. Rank 0 would be lower
    // still and has to be turned away separately, or it would erase the saved rank.
    UITrophiesDataManager::UnlockAB(0, 3, 1);
    EXPECT_EQ(UITrophiesDataManager::Trophy(0, 1), 2) << "a worse finish never downgrades";
    UITrophiesDataManager::UnlockAB(0, 0, 1);
    EXPECT_EQ(UITrophiesDataManager::Trophy(0, 1), 2) << "rank 0 is not recorded";
    UITrophiesDataManager::UnlockAB(0, 1, 1);
    EXPECT_EQ(UITrophiesDataManager::Trophy(0, 1), 1);
    EXPECT_EQ(UITrophiesDataManager::TrophysAB(0), (std::array<int, 2>{0, 1})) << "modes are independent";
    EXPECT_EQ(UITrophiesDataManager::TrophysAB(1), (std::array<int, 2>{0, 0})) << "maps are independent";
    UITrophiesDataManager::UnlockAB(1, 0, 0);
    EXPECT_EQ(UITrophiesDataManager::Trophy(1, 0), 0) << "rank 0 on an empty slot is not recorded either";
}

class UITrophiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game is created and activated ahead of the trophies, since Unlock goes by the
        // match's mode.
        engine::Node* gameNode = h.scene().CreateNode("Game");
        gameNode->SetActive(false);
        game = gameNode->AddComponent<Game>();
        engine::Node* root = h.Node("Trophies");
        root->SetActive(false);
        trophies = root->AddComponent<UITrophies>();
        for (int slot = 0; slot < 3; ++slot) {
            auto* view = h.Node("Trophy" + std::to_string(slot + 1), root)->AddComponent<UITrophiesTrophy>();
            view->trophies = trophies;
            // Slots count from 0 while the fields and node names count from 1: trophy1 is slot 0.
            view->num = slot;
            views[slot] = view;
        }
        trophies->trophy1 = views[0];
        trophies->trophy2 = views[1];
        trophies->trophy3 = views[2];
        gameNode->SetActive(true);
        root->SetActive(true);
    }
    // Gives a view a shown trophy model, as building it from the map's model would.
    engine::MeshRenderer* ShownModel(UITrophiesTrophy* view) {
        // The renderer sits on a child of the model rather than on the model itself, so colouring
        // has to reach down into the children.
        auto* shown = h.Node("Object3DTo2D", view->GetNode())->AddComponent<Orvanta::Object3DTo2D>();
        engine::Node* model = h.scene().CreateNode("TrophyModel", shown->GetNode());
        shown->instanciatedObject = model;
        view->_trophyObject = shown;
        return h.scene().CreateNode("Cup", model)->AddComponent<engine::MeshRenderer>();
    }

    ScreenHarness h;
    Game* game = nullptr;
    UITrophies* trophies = nullptr;
    UITrophiesTrophy* views[3] = {};
};

// The screen has three places, but there are only two modes, so the third view is hidden.
TEST_F(UITrophiesTest, OnlyTheTwoModeSlotsAreShown) {
    EXPECT_TRUE(views[0]->GetNode()->ActiveSelf());
    EXPECT_TRUE(views[1]->GetNode()->ActiveSelf());
    EXPECT_FALSE(views[2]->GetNode()->ActiveSelf());
}

// Quiz is slot 1 and ThisOrThat slot 0, so saving 2 and then 3 reads back as {3, 2}, in slot order
// and not in the order of the calls.
TEST_F(UITrophiesTest, UnlockRecordsTheRankInTheSlotOfTheMatchMode) {
    trophies->numMap = 3;
    game->mode = Game::Mode::Quiz;
    trophies->Unlock(2);
    game->mode = Game::Mode::ThisOrThat;
    trophies->Unlock(3);
    EXPECT_EQ(UITrophiesDataManager::Trophy(3, 1), 2);
    EXPECT_EQ(UITrophiesDataManager::Trophy(3, 0), 3);
    EXPECT_EQ(trophies->GetTrophys(), (std::array<int, 2>{3, 2}));
}

// Rank 5 is a real finish with no medal and looks the same as no finish at all: black and unlit.
TEST_F(UITrophiesTest, ViewIsColouredAndLitByItsSavedRankOrBlackAndFlat) {
    struct Case {
        int rank;
        engine::Color color;
        bool lit;
    };
    const Case cases[] = {{1, trophies->colorGold, true},   {2, trophies->colorSilver, true},
                          {3, trophies->colorBronze, true}, {0, engine::Color::Black(), false},
                          {5, engine::Color::Black(), false}};
    for (const Case& c : cases) {
        // TrophySet writes the rank as given. UnlockAB would keep the 1 from the first case and
        // ignore the ranks after it.
        UITrophiesDataManager::TrophySet(0, 1, c.rank);
        // A fresh model for each case means the colour read below cannot be left over from the
        // previous rank.
        engine::MeshRenderer* cup = ShownModel(views[1]);
        views[1]->SetColor();
        EXPECT_EQ(cup->Materials().front().color, c.color) << "rank " << c.rank;
        EXPECT_EQ(cup->Materials().front().lit, c.lit) << "rank " << c.rank;
    }
}

// SetColor is not called here: the rank is saved after the model is attached, and switching the
// view off and on must be enough to apply it.
TEST_F(UITrophiesTest, ViewColoursItselfEachTimeItIsShown) {
    engine::MeshRenderer* cup = ShownModel(views[0]);
    UITrophiesDataManager::TrophySet(0, 0, 1);
    views[0]->GetNode()->SetActive(false);
    views[0]->GetNode()->SetActive(true);
    EXPECT_EQ(cup->Materials().front().color, trophies->colorGold);
}

}

namespace {

TEST_F(UITrophiesTest, EachViewRendersTheMapsTrophyThroughItsOwnCameraAndTexture) {
    trophies->zoom = 4.0f;
    // The model reference is empty, yet the view, camera, picture and light are still built, so
    // the wiring can be checked without a model.
    trophies->SetTrophy(2, {});
    EXPECT_EQ(trophies->numMap, 2);
    engine::Node* shown = views[0]->GetNode()->FindChild("Object3DTo2D");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(views[0]->GetNode()->ChildCount(), 1u);
    auto* object = shown->GetComponent<Orvanta::Object3DTo2D>();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(views[0]->_trophyObject.Get(), object);
    EXPECT_FLOAT_EQ(object->_gRotation->LocalPosition().z, 4.0f);
    EXPECT_FLOAT_EQ(object->_camera->farPlane, 10.0f);
    EXPECT_EQ(object->_camera->targetSize, glm::vec2(400, 600));
    // The picture shows the very texture its camera draws into; with raycastTarget off, it does
    // not catch presses meant for what lies under it.
    EXPECT_EQ(object->_rawImage->renderTexture, object->_camera->targetTexture);
    EXPECT_FALSE(object->_rawImage->raycastTarget);
    auto* light = object->_camera->GetNode()->GetComponent<engine::Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->kind, engine::Light::Kind::Point);
    EXPECT_FLOAT_EQ(light->range, 100.0f);
    EXPECT_FLOAT_EQ(light->intensity, 0.6f);

    // The number is copied before the rebuild replaces the object. Afterwards the test reads
    // through _trophyObject again and leaves the earlier pointer alone.
    const int firstTexture = object->_camera->targetTexture;
    trophies->SetTrophy(2, {});
    EXPECT_EQ(views[0]->GetNode()->ChildCount(), 1u) << "a rebuild replaces the view";
    EXPECT_NE(views[0]->_trophyObject->_camera->targetTexture, firstTexture);
    EXPECT_NE(views[1]->_trophyObject->_camera->targetTexture, views[0]->_trophyObject->_camera->targetTexture);
}

}
