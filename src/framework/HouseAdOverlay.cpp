/*
 * Runs the timing and closing rules of one full-screen advertisement. Update adds up real time,
 * reports a rewarded view once and refreshes the close button and countdown; buttons and keys come
 * in through Close and Click. The overlay does not remove itself: its owner does so from onClosed.
 */
#include "framework/HouseAdOverlay.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/I18nManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(HouseAdOverlay)

void HouseAdOverlay::Visit(engine::FieldVisitor& v) {
    v.Field("bClose", bClose);
    v.Field("tCountdown", tCountdown);
    v.Field("bAction", bAction);
    v.Field("rewarded", rewarded);
    v.Field("duration", duration);
    v.Field("closeAfter", closeAfter);
    v.Field("_elapsed", _elapsed);
    v.Field("_watched", _watched);
}

bool HouseAdOverlay::CanClose() const { return _elapsed >= closeAfter || _watched; }

void HouseAdOverlay::OnEnable() {
    // Capture and the key handlers must both be undone in OnDisable, or input would stay with a
    // hidden overlay.
    engine::Input::Capture(this);
    // Escape or Enter close it once it may close.
    engine::Input::SetKeyHandler(engine::Key::Back, this, [this] { Close(); });
    engine::Input::SetKeyHandler(engine::Key::Main, this, [this] { Close(); });
}

void HouseAdOverlay::OnDisable() {
    engine::Input::Release(this);
    engine::Input::RemoveKeyHandlers(this);
}

void HouseAdOverlay::Start() { Refresh(); }

void HouseAdOverlay::Update() {
    _elapsed += engine::Time::unscaledDeltaTime();
    if (rewarded && !_watched && _elapsed >= duration) {
        // Set before the callback so the reward is reported only once.
        _watched = true;
        if (onWatched) onWatched();
    }
    Refresh();
}

void HouseAdOverlay::Refresh() {
    if (bClose) bClose->GetNode()->SetActive(CanClose());
    if (!tCountdown) return;
    const auto secondsLeft = [this](float until) {
        // Rounds up, so with 5 seconds required and 3.2 elapsed it shows 2, and 0 appears only
        // when the time is up.
        return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, until - _elapsed))));
    };
    if (rewarded)
        tCountdown->SetText(_watched ? I18nManager::Lookup(REWARD_EARNED)
                                     : I18nManager::Lookup(REWARD_IN, "{seconds}", secondsLeft(duration)));
    else tCountdown->SetText(CanClose() ? "" : secondsLeft(closeAfter));
}

void HouseAdOverlay::Close() {
    // Keys can call this while the button is still hidden, so the time rule is checked here too;
    // _closed stops a second onClosed.
    if (_closed || !CanClose()) return;
    _closed = true;
    if (onClosed) onClosed();
}

void HouseAdOverlay::Click() {
    if (onClicked) onClicked();
}

}
