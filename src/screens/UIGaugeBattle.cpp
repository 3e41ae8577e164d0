/*
 * Eases two image fills towards target shares and tints a marker by whichever shown fill passes
 * half. Awake takes the colours from the resources when there are any, then Init finds the images
 * and paints them. SetPerColors only stores targets; Update moves the fills, so a caller sets a
 * share once and the motion follows.
 */
#include "screens/UIGaugeBattle.h"

#include <cmath>

#include "content/ResourcesManager.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "util/OvNodeExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(UIGaugeBattle)

namespace {

engine::Image* ImageOf(engine::Node* node) { return node ? node->GetComponent<engine::Image>() : nullptr; }

}

void UIGaugeBattle::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("color1", color1);
    v.Field("color2", color2);
    v.Field("speedAnimation", speedAnimation);
    v.Field("tLeft", tLeft);
    v.Field("tRight", tRight);
    v.Field("_iColor1", _iColor1);
    v.Field("_iColor2", _iColor2);
    v.Field("_iPoint", _iPoint);
    v.Field("_fill1", _fill1);
    v.Field("_fill2", _fill2);
}

void UIGaugeBattle::Awake() {
    OvBehaviour::Awake();
    if (ResourcesManager* resources = resourcesManager().Get()) {
        color1 = resources->cAnswer1;
        color2 = resources->cAnswer2;
    }
    Init();
}

void UIGaugeBattle::Init() {
    // The lookup runs only while the first image is unset, so bound references are kept and Reset
    // can call this again.
    if (!_iColor1) {
        engine::Node* node = GetNode();
        _iColor1 = ImageOf(OvNodeExtensions::GetChildNodeByName(node, "IColor1", true));
        _iColor2 = ImageOf(OvNodeExtensions::GetChildNodeByName(node, "IColor2", true));
        _iPoint = ImageOf(OvNodeExtensions::GetChildNodeByNameRec(node, "IPoint", true));
    }
    if (_iColor1) _iColor1->color = color1;
    if (_iColor2) _iColor2->color = color2;
}

// The two fills keep their old tint until Init or Reset runs, while the marker uses the new
// colours from the next Update.
void UIGaugeBattle::SetColors(const engine::Color& c1, const engine::Color& c2) {
    color1 = c1;
    color2 = c2;
}

void UIGaugeBattle::SetPerColors(float p1, float p2) {
    _fill1 = p1;
    _fill2 = p2;
}

// The targets stay as they are, so the next Update starts climbing from 0 towards them again.
void UIGaugeBattle::Reset() {
    Init();
    if (_iColor1) _iColor1->SetFillAmount(0.0f);
    if (_iColor2) _iColor2->SetFillAmount(0.0f);
}

float UIGaugeBattle::MoveTowards(float current, float target, float maxStep) {
    // Landing on the target avoids overshoot: from 0.45 to 0.5 with a step of 0.1 gives 0.5, not
    // 0.55.
    if (std::fabs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

engine::Color UIGaugeBattle::MarkerColor(float fill1, float fill2, const engine::Color& c1, const engine::Color& c2) {
    if (fill1 > 0.5f) return c1;
    if (fill2 > 0.5f) return c2;
    return engine::Color::White();
}

void UIGaugeBattle::Update() {
    if (!_iColor1 || !_iColor2) return;
    const float step = engine::Time::deltaTime() * speedAnimation;
    _iColor1->SetFillAmount(MoveTowards(_iColor1->fillAmount, _fill1, step));
    _iColor2->SetFillAmount(MoveTowards(_iColor2->fillAmount, _fill2, step));
    if (_iPoint) _iPoint->color = MarkerColor(_iColor1->fillAmount, _iColor2->fillAmount, color1, color2);
}

}
