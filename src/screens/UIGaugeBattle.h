#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Image;
class Text;
}

namespace Orvanta {

// Two fills growing towards each other with the share of each answer, and a marker where they meet.
class UIGaugeBattle : public OvBehaviour {
    ENGINE_COMPONENT(UIGaugeBattle)
public:
    engine::Color color1{1, 0, 0, 1};
    engine::Color color2{0, 0, 1, 1};
    float speedAnimation = 1.0f;
    engine::Ref<engine::Text> tLeft;
    engine::Ref<engine::Text> tRight;
    engine::Ref<engine::Image> _iColor1;
    engine::Ref<engine::Image> _iColor2;
    engine::Ref<engine::Image> _iPoint;
    float _fill1 = 0.0f;
    float _fill2 = 0.0f;

    void Init();
    void SetColors(const engine::Color& c1, const engine::Color& c2);
    void SetPerColor1(float p) { _fill1 = p; }
    void SetPerColor2(float p) { _fill2 = p; }
    void SetPerColors(float p1, float p2);
    void Reset();

    static float MoveTowards(float current, float target, float maxStep);
    // The side holding more than half, white when neither does.
    static engine::Color MarkerColor(float fill1, float fill2, const engine::Color& c1, const engine::Color& c2);

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
};

}
