/*
 * Sends every haptic request through _VibrationCheck, which tests the settings, then the time
 * limit of the key, and only then plays the preset on the current backend. The public methods
 * differ in the preset they pass and the prefix they put on the key.
 */
#include "framework/VibrationManager.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(VibrationManager)

void VibrationManager::Awake() {
    if (OVManager* root = RegistrationRoot()) root->vibrationManager = this;
}

// The prefix gives each preset its own limit: a soft and a heavy impact with the same key do not
// block each other.
void VibrationManager::SoftImpact(float delta, const std::string& key) {
    _VibrationCheck(HapticPreset::Soft, delta, "SoftImpact-" + key);
}
void VibrationManager::LightImpact(float delta, const std::string& key) {
    _VibrationCheck(HapticPreset::Light, delta, "LightImpact-" + key);
}
void VibrationManager::MediumImpact(float delta, const std::string& key) {
    _VibrationCheck(HapticPreset::Medium, delta, "MediumImpact-" + key);
}
void VibrationManager::HeavyImpact(float delta, const std::string& key) {
    _VibrationCheck(HapticPreset::Heavy, delta, "HeavyImpact-" + key);
}
void VibrationManager::RigidImpact(float delta, const std::string& key) {
    _VibrationCheck(HapticPreset::Rigid, delta, "RigidImpact-" + key);
}
void VibrationManager::Failure(float delta, const std::string& key) {
    _VibrationCheck(HapticPreset::Failure, delta, "Failure-" + key);
}
void VibrationManager::Selection(float delta, const std::string& key) {
    _VibrationCheck(HapticPreset::Selection, delta, "Selection-" + key);
}
void VibrationManager::Success(float delta, const std::string& key) {
    _VibrationCheck(HapticPreset::Success, delta, "Success-" + key);
}
void VibrationManager::Warning(float delta, const std::string& key) {
    _VibrationCheck(HapticPreset::Warning, delta, "Warning-" + key);
}

void VibrationManager::SmartImpact(float impact, float delta, const std::string& key) {
    // The bounds are exclusive: 0.7 is heavy, 0.66f itself is medium and 0.33f itself is light.
    // Each strength keeps its own limit, so a heavy impact may directly follow a medium one.
    if (impact > 0.66f) HeavyImpact(delta, key);
    else if (impact > 0.33f) MediumImpact(delta, key);
    else LightImpact(delta, key);
}

void VibrationManager::_VibrationCheck(HapticPreset preset, float delta, const std::string& key) {
    const OVManager* root = ovManager();
    // Checked before the time is recorded, so a request refused by the settings does not delay a
    // later one.
    if (!root || !root->ovConfig.Vibration || !root->dataManager || !root->dataManager->GetVibration()) return;
    const double now = engine::Time::time();
    // After a play at 5.0 with delta 0.03, the same key is refused at 5.02 and plays again at
    // 5.04. A refused call does not extend the wait.
    if (const auto it = _vibrations.find(key); it != _vibrations.end() && now < it->second) return;
    _vibrations[key] = now + delta;
    if (root->ovConfig.VibrationDebugLog) engine::Log::Info("[Playframe][Vibration] " + key);
    HapticsBackend::Current().Play(preset);
}

}
