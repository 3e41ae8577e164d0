/*
 * Offers one method per haptic preset, plus SmartImpact, which picks one by strength. They share a
 * single map of times, through which _VibrationCheck drops repeats that come too soon.
 */
#pragma once
#include <map>
#include <string>

#include "framework/BaseManager.h"
#include "framework/HapticsBackend.h"

namespace Orvanta::Playframe {

// Haptic presets, gated by the configuration and the player's setting, rate-limited per key.
class VibrationManager : public BaseManager {
    ENGINE_COMPONENT(VibrationManager)
public:
    // delta is the wait before the same preset and key may fire again. Callers that leave the key
    // empty share one limit per preset.
    void SoftImpact(float delta = 0.03f, const std::string& key = "");
    void LightImpact(float delta = 0.03f, const std::string& key = "");
    void MediumImpact(float delta = 0.03f, const std::string& key = "");
    void HeavyImpact(float delta = 0.03f, const std::string& key = "");
    void RigidImpact(float delta = 0.03f, const std::string& key = "");
    void Failure(float delta = 0.03f, const std::string& key = "");
    void Selection(float delta = 0.03f, const std::string& key = "");
    void Success(float delta = 0.03f, const std::string& key = "");
    void Warning(float delta = 0.03f, const std::string& key = "");
    // Above 0.66 heavy, above 0.33 medium, otherwise light.
    void SmartImpact(float impact, float delta = 0.03f, const std::string& key = "");

    void Awake() override;

private:
    void _VibrationCheck(HapticPreset preset, float delta, const std::string& key);

    // Prefixed key to the game time before which it may not fire again. Entries are overwritten
    // but not removed, so the map grows with the number of distinct keys.
    std::map<std::string, double> _vibrations;
};

}
