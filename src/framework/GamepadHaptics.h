#pragma once
#include "framework/HapticsBackend.h"

namespace Orvanta::Playframe {

// Haptics on a desktop: a short rumble of the first open game controller; nothing without one.
class GamepadHaptics : public HapticsBackend {
public:
    struct Rumble {
        unsigned short low, high;  // motor strengths, 0 to 0xFFFF
        unsigned milliseconds;
    };

    void Play(HapticPreset preset) override;
    static Rumble RumbleFor(HapticPreset preset);
};

}
