#pragma once
#include <vector>

#include "framework/HapticsBackend.h"

namespace Orvanta::Playframe {

// Plays nothing and keeps every preset it was asked for: headless runs and tests.
class RecordingHaptics : public HapticsBackend {
public:
    void Play(HapticPreset preset) override;
    const std::vector<HapticPreset>& Played() const { return played_; }
    void Clear() { played_.clear(); }

private:
    std::vector<HapticPreset> played_;
};

}
