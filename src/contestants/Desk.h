#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class MeshRenderer;
class Node;
}

namespace Orvanta {

class Player;

// The desk a contestant stands at: its colour shows waiting, the answer given or eliminated;
// a suspense sign shows while no answer is in; an optional protection absorbs one elimination.
class Desk : public OvBehaviour {
    ENGINE_COMPONENT(Desk)
public:
    engine::Ref<engine::MeshRenderer> deskRend;
    engine::Ref<engine::Node> suspence;
    engine::Ref<engine::Node> playerPos;

    int answer = -1;
    bool isProtected = false;

    Player* AddPlayer(bool isIa);
    Player* GetPlayer() const;
    void SetAnswer(int index);
    void Reset();
    void Lose();
    void SetProtected(bool value);

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDisable() override;

private:
    void Colour(engine::Color ResourcesManager::*colour);

    engine::Ref<engine::Node> _shield;
};

}
