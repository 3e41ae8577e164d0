/*
 * Eliminates contestants by swapping their materials for a frozen one, with an optional effect and
 * a bounce in size. The material is loaded once per elimination and handed to a callback per
 * player, each with its own random delay of up to half a second.
 */
#include "match/MapFreeze.h"

#include "content/ParticlesDestroyer.h"
#include "contestants/Player.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "engine/tween/NodeTweens.h"
#include "util/OvNodeExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(MapFreeze)

namespace {

constexpr float kShrink = 0.8f;
constexpr float kBounceTime = 1.0f;

void Freeze(Player* p, const engine::Material& frozen, const engine::Asset& pfFx) {
    engine::Node* node = p->GetNode();
    if (!pfFx.Empty()) {
        // Created without a parent and not below the trash node, so Game::ClearTrash does not
        // reach it.
        if (engine::Node* fx = engine::Template::Instantiate(pfFx, nullptr, node->GetScene())) {
            fx->SetPosition(node->Position());
            fx->AddComponent<ParticlesDestroyer>();
        }
    }
    OvNodeExtensions::ChangeAllMaterial(node, frozen);
    // Read before shrinking, since it is the size the bounce returns to: a scale of 1 drops to 0.8
    // and is back at 1 after one second.
    const glm::vec3 scale = node->LocalScale();
    node->SetLocalScale(scale * kShrink);
    engine::tweens::Scale(node, scale, kBounceTime)->SetEase(engine::Ease::OutBounce);
}

}

void MapFreeze::Visit(engine::FieldVisitor& v) {
    AMap::Visit(v);
    v.Field("mat", mat);
    v.Field("pfFx", pfFx);
}

void MapFreeze::PlayerLoseStatic(Game* game, const std::vector<Player*>& pls, const engine::Asset& mat,
                                 const engine::Asset& pfFx) {
    const engine::Material frozen = engine::Material::Load(mat.path);
    for (Player* p : pls) {
        p->SetEnable(false);
        const float delay = engine::Random::Range(0.0f, MAX_DELAY);
        // Material and effect are captured by value, as the callback outlives this call; the
        // player is held by Ref and skipped if it is gone by then.
        game->InvokeCallback(delay, [p = engine::Ref<Player>(p), frozen, pfFx] {
            if (p) Freeze(p.Get(), frozen, pfFx);
        });
    }
}

void MapFreeze::PlayersLose(const std::vector<Player*>& pls) {
    if (GAME) PlayerLoseStatic(GAME.Get(), pls, mat, pfFx);
}

}
