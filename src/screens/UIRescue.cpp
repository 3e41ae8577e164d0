/*
 * Runs a timed offer to go on in exchange for a rewarded advertisement. Show stores the callback,
 * starts the countdown and takes the input keys; Update counts down and can decline at 0. Yes asks
 * for the advertisement, whose answer either accepts through Hide or starts the offer afresh with
 * a full countdown.
 */
#include "screens/UIRescue.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/vec3.hpp>

#include "engine/input/Input.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/time/Time.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/ScreenServices.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(UIRescue)

void UIRescue::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("seconds", seconds);
    v.Field("leaveWhenFinish", leaveWhenFinish);
    v.Field("delayDisplayNoThanks", delayDisplayNoThanks);
    v.Field("iGauge", iGauge);
    v.Field("tNumber", tNumber);
    v.Field("bYes", bYes);
    v.Field("bNoThanks", bNoThanks);
    v.Field("_timer", _timer);
    v.Field("_canHide", _canHide);
}

void UIRescue::Awake() {
    OvBehaviour::Awake();
    // Show sets the action before it switches the node on, so an Awake that runs at that moment
    // leaves the new offer visible.
    if (!action) GetNode()->SetActive(false);
    if (bYes) bYes->AddListener([this] { Yes(); });
    if (bNoThanks) bNoThanks->AddListener([this] { Hide(false); });
}

void UIRescue::Show(std::function<void(bool)> a) {
    action = std::move(a);
    ++_offer;
    _open = true;
    GetNode()->SetActive(true);
    // The offer can be pressed in the frame it opens, before the first update.
    RefreshYes();
    // The countdown shows whole seconds rounded down: 5 seconds start at 5.99, so 5 stays up for
    // almost a second and 0 for the last one.
    _timer = static_cast<float>(seconds) + EXTRA_SECOND;
    ShowCountdown();
    if (iGauge) iGauge->SetFillAmount(1.0f);
    if (bNoThanks) {
        engine::Node* button = bNoThanks->GetNode();
        engine::tweens::Kill(button, false);
        button->SetLocalScale(glm::vec3(0.0f));
        engine::tweens::Scale(button, glm::vec3(1.0f), NO_THANKS_GROW)->SetDelay(delayDisplayNoThanks);
    }
    RegisterKeys();
}

void UIRescue::Hide(bool done) {
    GetNode()->SetActive(false);
    engine::Input::RemoveKeyHandlers(this);
    if (!_open) return;
    // Cleared before the callback runs, so a callback that calls Hide reports nothing twice and
    // one that calls Show keeps its new offer open.
    _open = false;
    if (action) action(done);
}

void UIRescue::RegisterKeys() {
    engine::Input::SetKeyHandler(engine::Key::Main, this, [this] {
        if (bYes) bYes->Press();
    });
    engine::Input::SetKeyHandler(engine::Key::Back, this, [this] {
        if (bNoThanks) bNoThanks->Press();
    });
    // The answer keys do nothing while the offer is up.
    engine::Input::SetKeyHandler(engine::Key::Answer1, this, [] {});
    engine::Input::SetKeyHandler(engine::Key::Answer2, this, [] {});
}

void UIRescue::ShowCountdown() {
    if (tNumber) tNumber->SetText(std::to_string(static_cast<int>(std::floor(_timer))));
}

void UIRescue::RefreshYes() {
    if (bYes) bYes->interactable = ScreenServices::IsRewardedReady();
}

void UIRescue::Update() {
    RefreshYes();
    // Once at 0 the countdown is over, so the timeout below is tested only in the frame that
    // reaches it.
    if (!(_timer > 0.0f)) return;
    _timer = std::max(0.0f, _timer - engine::Time::deltaTime());
    ShowCountdown();
    if (iGauge) iGauge->SetFillAmount(_timer / (static_cast<float>(seconds) + EXTRA_SECOND));
    // While an advertisement is pending _canHide is false, so running out leaves the offer up for
    // the answer to settle.
    if (_timer == 0.0f && leaveWhenFinish && _canHide) Hide(false);
}

void UIRescue::Yes() {
    _canHide = false;
    engine::Ref<UIRescue> self(this);
    const int offer = _offer;
    ScreenServices::ShowRewarded([self, offer](bool done) {
        if (!self) return;
        // Restored before the offer is checked, so that even an ignored answer lets a later offer
        // time out again.
        self->_canHide = true;
        if (!self->_open || self->_offer != offer) return;
        if (done) self->Hide(true);
        else self->Show(self->action);
    });
}

}
