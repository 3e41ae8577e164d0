#pragma once
#include "framework/HapticsBackend.h"

namespace Orvanta::Playframe {

// Haptics in a browser: a pulse of navigator.vibrate as long as the preset's rumble; silent where the
// browser has no vibration.
class BrowserVibration : public HapticsBackend {
public:
    void Play(HapticPreset preset) override;
};

}
