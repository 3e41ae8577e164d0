/*
 * Sets up one bar, recolours it and animates its width. Init must run first: it stores the full
 * width and finds the rectangle that Close resizes. The colours are read from the owning
 * UIRanking, so without one the bar keeps its tint.
 */
#include "screens/UIRankingRank.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/serial/FieldVisitor.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "screens/UIRanking.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(UIRankingRank)

void UIRankingRank::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("value", value);
    v.Field("uiRanking", uiRanking);
    v.Field("_width", _width);
    v.Field("_rTransform", _rTransform);
}

void UIRankingRank::Init(int width, const std::string& element) {
    if (value) value->SetText(element);
    _width = width;
    _rTransform = GetNode()->GetComponent<engine::RectTransform>();
    if (_rTransform) _rTransform->sizeDelta.x = static_cast<float>(width);
    GetNode()->SetLocalPosition(glm::vec3(0.0f));
}

void UIRankingRank::SetColor(const engine::Color& c) {
    if (auto* image = GetNode()->GetComponent<engine::Image>()) image->color = c;
}

void UIRankingRank::Default() {
    if (uiRanking) SetColor(uiRanking->cDefault);
}

void UIRankingRank::Selected() {
    if (uiRanking) SetColor(uiRanking->cSelect);
}

void UIRankingRank::Disabled() {
    if (uiRanking) SetColor(uiRanking->cOff);
}

// Opening is closing to the full width: a bar set up at 400 and closed to 70 grows back to 400.
void UIRankingRank::Open() { Close(_width); }

void UIRankingRank::Close(int width) {
    if (!_rTransform) return;
    // Stops a width change still running, so that Open soon after Close does not leave two
    // animations on one bar.
    engine::tweens::Kill(_rTransform.Get(), false);
    const glm::vec2 size(static_cast<float>(width), _rTransform->sizeDelta.y);
    engine::tweens::SizeTo(_rTransform.Get(), size, WIDTH_ANIMATION);
}

}
