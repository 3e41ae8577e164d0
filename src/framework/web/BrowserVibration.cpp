/*
 * Uses just the length of the preset's rumble, because navigator.vibrate takes milliseconds and
 * has no strength setting.
 */
#include "framework/web/BrowserVibration.h"

#include <emscripten.h>

#include "framework/GamepadHaptics.h"

namespace Orvanta::Playframe {

void BrowserVibration::Play(HapticPreset preset) {
    const unsigned milliseconds = GamepadHaptics::RumbleFor(preset).milliseconds;
    EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, milliseconds);
}

}
