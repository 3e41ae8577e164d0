/*
 * Holds the process-wide choice of haptics backend and falls back to a built-in gamepad one when
 * none is installed.
 */
#include "framework/HapticsBackend.h"

#include "framework/GamepadHaptics.h"

namespace Orvanta::Playframe {

namespace {
// Returns a reference to the pointer itself, so the same function serves for reading and for
// replacing it.
HapticsBackend*& Installed() {
    static HapticsBackend* backend = nullptr;
    return backend;
}
}

HapticsBackend& HapticsBackend::Current() {
    static GamepadHaptics gamepad;
    // The installed backend is not owned, so it must be uninstalled before it is destroyed.
    return Installed() ? *Installed() : gamepad;
}

void HapticsBackend::SetCurrent(HapticsBackend* backend) { Installed() = backend; }

const char* HapticsBackend::Name(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Soft: return "Soft";
        case HapticPreset::Light: return "Light";
        case HapticPreset::Medium: return "Medium";
        case HapticPreset::Heavy: return "Heavy";
        case HapticPreset::Rigid: return "Rigid";
        case HapticPreset::Failure: return "Failure";
        case HapticPreset::Selection: return "Selection";
        case HapticPreset::Success: return "Success";
        case HapticPreset::Warning: return "Warning";
    }
    return "";
}

}
