#pragma once
#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace Orvanta {

class Object3DTo2D;
class UITrophies;

// One trophy view: the map's trophy model rendered into the interface, coloured by the saved rank.
class UITrophiesTrophy : public OvBehaviour {
    ENGINE_COMPONENT(UITrophiesTrophy)
public:
    static constexpr float LIGHT_RANGE = 100.0f;
    static constexpr float LIGHT_INTENSITY = 0.6f;

    engine::Ref<UITrophies> trophies;
    int num = 0;
    engine::Ref<Object3DTo2D> _trophyObject;

    void EditorGenerate();
    void SetColor();

    void Visit(engine::FieldVisitor& v) override;
    void OnEnable() override;
};

}
