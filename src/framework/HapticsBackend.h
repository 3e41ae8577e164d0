#pragma once

namespace Orvanta::Playframe {

enum class HapticPreset { Soft, Light, Medium, Heavy, Rigid, Failure, Selection, Success, Warning };

// Plays haptic presets. The process keeps one current backend; a gamepad rumble by default.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Play(HapticPreset preset) = 0;

    static HapticsBackend& Current();
    static void SetCurrent(HapticsBackend* backend);  // null restores the default; the caller keeps ownership
    static const char* Name(HapticPreset preset);
};

}
