/*
 * Fills the arena's table from the ranks held by the finish menu. On Start, DisplayTrophy pairs
 * each place under the trophies node with the rank at the same position in the list, and asks the
 * map for a matching trophy.
 */
#include "screens/TableTrophy.h"

#include <glm/vec3.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/serial/FieldVisitor.h"
#include "match/AMap.h"
#include "match/Game.h"
#include "screens/MenuFinish.h"
#include "screens/UITrophies.h"
#include "util/OvNodeExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(TableTrophy)

void TableTrophy::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("trophies", trophies);
}

std::vector<engine::Node*> TableTrophy::GetTrophyPlaces() const {
    // No trophies node gives an empty list, so the display loop has nothing to do.
    if (!trophies) return {};
    return OvNodeExtensions::GetChildNodesByNameRec(trophies.Get(), "Trophy", true);
}

void TableTrophy::Start() { DisplayTrophy(); }

void TableTrophy::DisplayTrophy() {
    Game* controller = game().Get();
    if (!controller || !controller->menuFinish || !controller->menuFinish->uiTrophies) return;
    const auto ranks = controller->menuFinish->uiTrophies->GetTrophys();
    AMap* map = controller->map.Get();
    const std::vector<engine::Node*> places = GetTrophyPlaces();
    for (size_t i = 0; i < places.size(); ++i) {
        // The placeholder is hidden before the rank check, so a place without a rank looks empty.
        // With three places and two ranks, the third shows nothing.
        if (auto* placeholder = places[i]->GetComponentInChildren<engine::MeshRenderer>(true))
            placeholder->SetEnabled(false);
        if (i >= ranks.size() || !map) continue;
        engine::Node* trophy = map->GetTrophy(ranks[i], map->pfTrophy);
        if (!trophy) continue;
        // The parent comes first because the local scale set below is relative to it.
        trophy->SetParent(trophies.Get());
        trophy->SetPosition(places[i]->Position());
        trophy->SetLocalScale(glm::vec3(TROPHY_SCALE));
    }
}

void TableTrophy::Update() {
    const bool home = game() && game()->state() == Game::States::Home;
    GetNode()->SetActive(home);
}

}
