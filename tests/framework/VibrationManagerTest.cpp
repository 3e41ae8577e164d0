/*
 * Drives vibration calls through a started framework and compares the presets that reach the
 * harness's recorder with an expected list. A preset is recorded, in call order, if the saved
 * setting, the Vibration configuration value and a short repeat window all let the call through.
 * Time moves when a test runs a frame, so calls made back to back share one instant. The last test
 * needs neither harness nor manager and plays on GamepadHaptics directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FrameworkHarness.h"
#include "framework/GamepadHaptics.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"
#include "framework/VibrationManager.h"

using namespace Orvanta::Playframe;

namespace {

using Presets = std::vector<HapticPreset>;

TEST(VibrationManagerTest, EachOperationPlaysItsPreset) {
    fwtest::FrameworkHarness harness;
    VibrationManager* vibration = harness.Start()->vibrationManager.Get();
    vibration->SoftImpact();
    vibration->LightImpact();
    vibration->MediumImpact();
    vibration->HeavyImpact();
    vibration->RigidImpact();
    vibration->Failure();
    vibration->Selection();
    vibration->Success();
    vibration->Warning();
    EXPECT_EQ(harness.Haptics().Played(),
              (Presets{HapticPreset::Soft, HapticPreset::Light, HapticPreset::Medium, HapticPreset::Heavy,
                       HapticPreset::Rigid, HapticPreset::Failure, HapticPreset::Selection, HapticPreset::Success,
                       HapticPreset::Warning}));
}

// The window is kept per kind of impact and key together: of the four calls made in one instant,
// the second Light on "Money" is dropped, while Light on another key and Medium on "Money" both
// play, which leaves three.
TEST(VibrationManagerTest, RepeatsAreDroppedPerKey) {
    fwtest::FrameworkHarness harness;
    VibrationManager* vibration = harness.Start()->vibrationManager.Get();
    vibration->LightImpact(0.03f, "Money");
    vibration->LightImpact(0.03f, "Money");
    vibration->LightImpact(0.03f, "DeskShowAnswer");
    vibration->MediumImpact(0.03f, "Money");
    EXPECT_EQ(harness.Haptics().Played(), (Presets{HapticPreset::Light, HapticPreset::Light, HapticPreset::Medium}));
    harness.Frames(1);
    vibration->LightImpact(0.03f, "Money");
    EXPECT_EQ(harness.Haptics().Played().size(), 4u) << "1/30 s is past the 0.03 s window";
}

TEST(VibrationManagerTest, SmartImpactPicksByStrength) {
    const struct {
        float impact;
        HapticPreset preset;
    } cases[] = {{0.0f, HapticPreset::Light},  {0.33f, HapticPreset::Light}, {0.34f, HapticPreset::Medium},
                 {0.66f, HapticPreset::Medium}, {0.67f, HapticPreset::Heavy}, {1.0f, HapticPreset::Heavy}};
    fwtest::FrameworkHarness harness;
    VibrationManager* vibration = harness.Start()->vibrationManager.Get();
    for (const auto& c : cases) {
        // Emptying the record makes entry 0 belong to this case.
        harness.Haptics().Clear();
        // No frame runs between cases, and neighbours such as 0.0 and 0.33 give the same preset,
        // so the zero window keeps the second from counting as a repeat.
        vibration->SmartImpact(c.impact, 0.0f);
        ASSERT_EQ(harness.Haptics().Played().size(), 1u) << c.impact;
        EXPECT_EQ(harness.Haptics().Played()[0], c.preset) << c.impact;
    }
}

TEST(VibrationManagerTest, TheSettingAndTheConfigurationGateEveryVibration) {
    {
        fwtest::FrameworkHarness harness;
        OVManager* root = harness.Start();
        root->dataManager->SetVibration(false);
        root->vibrationManager->HeavyImpact();
        EXPECT_TRUE(harness.Haptics().Played().empty());
        root->dataManager->SetVibration(true);
        // No time has passed since the muted call, so a count of 1 also shows that a blocked
        // vibration does not start a repeat window.
        root->vibrationManager->HeavyImpact();
        EXPECT_EQ(harness.Haptics().Played().size(), 1u);
    }
    fwtest::FrameworkHarness harness({{"Vibration", false}});
    harness.Start()->vibrationManager->HeavyImpact();
    EXPECT_TRUE(harness.Haptics().Played().empty());
}

TEST(VibrationManagerTest, TheDebugLogNamesEachVibration) {
    // With false first, the single line expected in the second pass cannot be left over from the
    // first.
    for (const bool debugLog : {false, true}) {
        fwtest::FrameworkHarness harness({{"VibrationDebugLog", debugLog}});
        harness.Start()->vibrationManager->LightImpact(0.03f, "Money");
        EXPECT_EQ(fwtest::CountLog("[Playframe][Vibration] LightImpact-Money"), debugLog ? 1 : 0);
    }
}

TEST(VibrationManagerTest, GamepadRumbleIsSafeWithoutAnyControllerSystem) {
    GamepadHaptics gamepad;
    // The bound covers values from 0 up to Warning, so a preset numbered after Warning needs a new
    // bound here.
    for (int preset = 0; preset <= static_cast<int>(HapticPreset::Warning); ++preset)
        gamepad.Play(static_cast<HapticPreset>(preset));
    SUCCEED() << "no controller system is started in tests: nothing rumbles and nothing breaks";
}

}
