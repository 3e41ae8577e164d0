#pragma once
#include <vector>

#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Node;
}

namespace Orvanta {

// The arena's trophy table: coloured trophies on its places, shown only at the home screen.
class TableTrophy : public OvBehaviour {
    ENGINE_COMPONENT(TableTrophy)
public:
    static constexpr float TROPHY_SCALE = 5.0f;

    engine::Ref<engine::Node> trophies;

    void DisplayTrophy();
    std::vector<engine::Node*> GetTrophyPlaces() const;

    void Visit(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
};

}
