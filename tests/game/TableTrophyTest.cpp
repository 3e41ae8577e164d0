/*
 * Checks that the arena's trophy table replaces its placeholders with trophies coloured by the
 * saved ranks, and that it hides once play begins. TableScene saves two ranks, one for each game
 * mode, places a map that supplies the trophy model, and builds the table by hand before
 * activating it. The tests then compare what the table placed with the recorded places and with
 * the colours held by the trophy views.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "MatchScene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "match/AMap.h"
#include "match/Game.h"
#include "screens/MenuFinish.h"
#include "screens/TableTrophy.h"
#include "screens/UITrophies.h"
#include "screens/UITrophiesDataManager.h"

using namespace Orvanta;

namespace {

constexpr const char* kBlack = "Materials/Frozen";  // stands for the unlit black material

// The arena's trophy table on a code-built map: three places named "Trophy" (the second nested deeper),
// each with a placeholder renderer, and the finish screen's trophy views holding the saved ranks.
struct TableScene {
    // Order matters here: the ranks, the views and the map must exist before the table wakes up,
    // since it draws on all three.
    TableScene(int rankThisOrThat, int rankQuiz) {
        s.StartFramework();
        s.Build();
        engine::Node* finishNode = s.scene.CreateNode("Finish");
        finishNode->SetActive(false);
        auto* finish = finishNode->AddComponent<MenuFinish>();
        views = s.scene.CreateNode("Trophies")->AddComponent<UITrophies>();
        views->materialBlack = {kBlack};
        finish->uiTrophies = views;
        s.game->menuFinish = finish;
        UITrophiesDataManager::TrophySet(0, 0, rankThisOrThat);
        UITrophiesDataManager::TrophySet(0, 1, rankQuiz);
        s.Frames(1);
        MatchScene::MapOptions options;
        options.fields = {{"pfTrophy", "Trophies/Trophy"}};
        map = s.PlaceMap(options);

        engine::Node* tableNode = s.scene.CreateNode("Table", map->GetNode());
        // Kept inactive while its places are added, so that it does not start on a half-built
        // hierarchy. Activation and one frame at the end let it do its work.
        tableNode->SetActive(false);
        table = tableNode->AddComponent<TableTrophy>();
        engine::Node* top = s.scene.CreateNode("Top", tableNode);
        table->trophies = top;
        for (int i = 0; i < 3; ++i) {
            engine::Node* parent = i == 1 ? s.scene.CreateNode("Shelf", top) : top;
            engine::Node* place = s.scene.CreateNode("Trophy", parent);
            // The places stand at x = 0, 2 and 4, far enough apart for a trophy put at the wrong
            // one to fail the distance check.
            place->SetPosition(glm::vec3(static_cast<float>(places.size()) * 2.0f, 1.0f, 3.0f));
            placeholders.push_back(s.scene.CreateNode("Placeholder", place)->AddComponent<engine::MeshRenderer>());
            places.push_back(place);
        }
        tableNode->SetActive(true);
        s.Frames(1);
    }

    // The trophies the table placed: direct children of its trophy node built from the map's model.
    std::vector<engine::Node*> Placed() const {
        // The first and third places are also direct children named "Trophy" with a renderer below
        // them, so they have to be left out by comparing pointers.
        std::vector<engine::Node*> placed;
        for (const auto& child : table->trophies->Children())
            if (child->Name() == "Trophy" && child->GetComponentInChildren<engine::MeshRenderer>(true) &&
                std::find(places.begin(), places.end(), child.get()) == places.end())
                placed.push_back(child.get());
        return placed;
    }

    // Declared first and so destroyed last; the raw pointers below refer to objects that live in
    // this scene.
    MatchScene s;
    AMap* map = nullptr;
    UITrophies* views = nullptr;
    TableTrophy* table = nullptr;
    std::vector<engine::Node*> places;
    std::vector<engine::MeshRenderer*> placeholders;
};

TEST(TableTrophyTest, TheFirstTwoPlacesGetTheModesTrophiesInTheirColours) {
    struct Case {
        int thisOrThat, quiz;
    };
    // Together the pairs cover ranks 1 to 3 and two values outside that range, 0 and 5, which both
    // give the black material.
    for (const Case& c : {Case{1, 0}, Case{2, 3}, Case{0, 1}, Case{3, 5}}) {
        SCOPED_TRACE(std::to_string(c.thisOrThat) + " / " + std::to_string(c.quiz));
        TableScene run(c.thisOrThat, c.quiz);
        for (engine::MeshRenderer* placeholder : run.placeholders) EXPECT_FALSE(placeholder->Enabled());
        const std::vector<engine::Node*> placed = run.Placed();
        ASSERT_EQ(placed.size(), 2u) << "places beyond the second only lose their placeholder";
        // Relies on the trophies being created in place order: the first for ThisOrThat, the
        // second for Quiz. For {2, 3} that means silver, then bronze.
        const int ranks[2] = {c.thisOrThat, c.quiz};
        for (int i = 0; i < 2; ++i) {
            const engine::Material& look =
                placed[i]->GetComponentInChildren<engine::MeshRenderer>(true)->Materials().front();
            switch (ranks[i]) {
                case 1: EXPECT_EQ(look.color, run.views->colorGold) << i; break;
                case 2: EXPECT_EQ(look.color, run.views->colorSilver) << i; break;
                case 3: EXPECT_EQ(look.color, run.views->colorBronze) << i; break;
                // The whole material is compared here, not just its colour, because an unearned
                // trophy gets a different material.
                default: EXPECT_EQ(look, engine::Material::Load(kBlack)) << i; break;
            }
            EXPECT_NEAR(glm::distance(placed[i]->Position(), run.places[i]->Position()), 0.0f, 1e-4f) << i;
            EXPECT_FLOAT_EQ(placed[i]->LocalScale().x, TableTrophy::TROPHY_SCALE) << i;
        }
    }
}

TEST(TableTrophyTest, TheTableShowsOnlyAtTheHomeScreen) {
    TableScene run(1, 2);
    // Checked before the state changes, so that the hidden table below is known to result from
    // entering Playing.
    EXPECT_TRUE(run.table->GetNode()->ActiveSelf());
    run.s.game->SetState(Game::States::Playing);
    run.s.Frames(2);
    EXPECT_FALSE(run.table->GetNode()->ActiveSelf());
}

}
