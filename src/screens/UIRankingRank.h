/*
 * Declares one bar, which keeps its own width and rectangle but borrows its colours from the
 * UIRanking it points to.
 */
#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class RectTransform;
class Text;
}

namespace Orvanta {

class UIRanking;

// One bar of the ranking strip.
class UIRankingRank : public OvBehaviour {
    ENGINE_COMPONENT(UIRankingRank)
public:
    static constexpr float WIDTH_ANIMATION = 1.0f;

    engine::Ref<engine::Text> value;
    engine::Ref<UIRanking> uiRanking;
    // The width Open returns to; Close does not change it.
    int _width = 0;
    // Found by Init; while null, Open and Close do nothing.
    engine::Ref<engine::RectTransform> _rTransform;

    void Init(int width, const std::string& element);
    void SetColor(const engine::Color& c);
    void Default();
    void Selected();
    void Disabled();
    void Open();
    void Close(int width);

    void Visit(engine::FieldVisitor& v) override;
};

}
