/*
 * Eliminates contestants by throwing them into the air with confetti. PlayersLose passes the map's
 * own effect to the static method, which disables each player, creates its confetti and schedules
 * Launch after a short random delay. The callbacks are hosted by Game, so they are dropped if its
 * node is deactivated first.
 */
#include "match/Map0.h"

#include "contestants/Player.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(Map0)

namespace {

constexpr float kSideSpeed = 5.0f;
constexpr float kUpSpeedMin = 5.0f;
constexpr float kUpSpeedMax = 30.0f;

void Launch(Game* game, Player* p, engine::Node* confetti) {
    if (confetti) confetti->SetPosition(p->GetNode()->Position());
    if (game->map) p->GetNode()->SetParent(game->map->GetNode(), true);
    // Gives every body found its own random velocity, so the parts fly apart. The vertical speed
    // is at least 5, which means each one starts upwards.
    for (engine::Rigidbody* body : p->GetNode()->GetComponentsInChildren<engine::Rigidbody>(false)) {
        body->isKinematic = false;
        body->useGravity = true;
        const float x = engine::Random::Range(-kSideSpeed, kSideSpeed);
        const float y = engine::Random::Range(kUpSpeedMin, kUpSpeedMax);
        const float z = engine::Random::Range(-kSideSpeed, kSideSpeed);
        body->velocity = {x, y, z};
    }
}

}

void Map0::Visit(engine::FieldVisitor& v) {
    AMap::Visit(v);
    v.Field("fxDeathConfettis", fxDeathConfettis);
}

void Map0::PlayerLoseStatic(Game* game, const std::vector<Player*>& pls, const engine::Asset& fxDeathConfettis) {
    for (Player* p : pls) {
        p->SetEnable(false);
        // Created below the trash node, so Game::ClearTrash removes it along with the other
        // leftovers.
        engine::Node* confetti = engine::Template::Instantiate(fxDeathConfettis, game->trash.Get());
        // Drawn per player, so contestants who lose together leave up to 0.3 seconds apart.
        const float delay = engine::Random::Range(0.0f, MAX_DELAY);
        game->InvokeCallback(delay, [host = engine::Ref<Game>(game), p = engine::Ref<Player>(p),
                                     confetti = engine::Ref<engine::Node>(confetti)] {
            if (host && p) Launch(host.Get(), p.Get(), confetti.Get());
        });
    }
}

void Map0::PlayersLose(const std::vector<Player*>& pls) {
    if (GAME) PlayerLoseStatic(GAME.Get(), pls, fxDeathConfettis);
}

}
