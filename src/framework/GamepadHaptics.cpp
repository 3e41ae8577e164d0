/*
 * Turns each haptic preset into motor strengths and a duration, then sends them to the first
 * controller that is already open. The controller is looked up on every play, so plugging in or
 * removing one needs no bookkeeping here.
 */
#include "framework/GamepadHaptics.h"

#include <SDL2/SDL.h>

namespace Orvanta::Playframe {

namespace {
SDL_GameController* FirstOpenController() {
    // Without the controller subsystem running there is nothing to enumerate.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Only a controller the input layer has opened answers here; none is opened by this class.
        if (SDL_GameController* open = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i)))
            return open;
    }
    return nullptr;
}
}

GamepadHaptics::Rumble GamepadHaptics::RumbleFor(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Soft: return {0x3000, 0x0000, 40};
        case HapticPreset::Light: return {0x4000, 0x2000, 35};
        case HapticPreset::Medium: return {0x8000, 0x4000, 50};
        case HapticPreset::Heavy: return {0xFFFF, 0x8000, 70};
        case HapticPreset::Rigid: return {0x2000, 0xC000, 30};
        case HapticPreset::Failure: return {0xC000, 0x6000, 180};
        case HapticPreset::Selection: return {0x0000, 0x3000, 20};
        case HapticPreset::Success: return {0x6000, 0x6000, 120};
        case HapticPreset::Warning: return {0xA000, 0x3000, 140};
    }
    // Reached only by a value outside the enum; zero strengths and zero duration mean no rumble.
    return {0, 0, 0};
}

void GamepadHaptics::Play(HapticPreset preset) {
    SDL_GameController* controller = FirstOpenController();
    if (!controller) return;
    const Rumble rumble = RumbleFor(preset);
    // The result is ignored, so a controller without rumble support simply stays still.
    SDL_GameControllerRumble(controller, rumble.low, rumble.high, rumble.milliseconds);
}

}
