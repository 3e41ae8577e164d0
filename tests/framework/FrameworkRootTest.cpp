/*
 * Exercises the framework root through whole runs: start-up, a duplicate root, launch counting,
 * match start and finish, configuration loading, the device key and the A/B sample. Most tests
 * build a harness, start it and look at the managers registered on the root; those about
 * persistence relaunch on the same save store and compare. Each relaunch creates a new root, so
 * the pointer it returns must replace the old one before anything is read. Work that waits for the
 * attribution service needs simulated time, which the tests provide with RunSeconds.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FrameworkHarness.h"
#include "engine/core/Log.h"
#include "engine/serial/Template.h"
#include "framework/ABTestingManager.h"
#include "framework/ADataManager.h"
#include "framework/AdsManager.h"
#include "framework/AnalyticsEvents.h"
#include "framework/AnalyticsManager.h"
#include "framework/GdprManager.h"
#include "framework/I18nManager.h"
#include "framework/MmpManager.h"
#include "framework/NoInternetManager.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"
#include "framework/PushNotificationManager.h"
#include "framework/RequestManager.h"
#include "framework/SettingManager.h"
#include "framework/SoundManager.h"
#include "framework/VibrationManager.h"

using namespace Orvanta::Playframe;

namespace {

// Takes the root as an argument because a relaunch gives a new one with its own list of sent
// events.
int Sent(const OVManager* root, const std::string& event) {
    const auto& sent = root->mmpManager->SentEvents();
    return static_cast<int>(std::count(sent.begin(), sent.end(), event));
}

TEST(FrameworkRootTest, StartUpBuildsTheRootWithEveryManagerRegistered) {
    fwtest::FrameworkHarness harness;
    OVManager* root = harness.Start();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(OVManager::instance(), root);
    EXPECT_EQ(BaseManager::ovManager(), root);
    EXPECT_TRUE(root->abTestingManager && root->adsManager && root->analyticsEvents && root->analyticsManager &&
                root->gdprManager && root->i18nManager && root->mmpManager && root->noInternetManager &&
                root->pushNotificationManager && root->requestManager && root->settingManager &&
                root->soundManager && root->vibrationManager && root->dataManager);
    // Exactly one line, so initialising twice would fail the test even if the managers looked
    // right.
    EXPECT_EQ(fwtest::CountLog("[Playframe] OVManager : Initialize !"), 1);
    EXPECT_EQ(root->ovConfig.gameOvId, "crowdquiz");
    EXPECT_EQ(root->pushNotificationManager->GetStatus(), "");
    EXPECT_EQ(OVManager::StartUp(), root) << "a second start-up keeps the running root";
}

TEST(FrameworkRootTest, ASecondRootRemovesItselfAndLeavesTheFirstInCharge) {
    fwtest::FrameworkHarness harness;
    OVManager* root = harness.Start();
    engine::Node* copy = engine::Template::Instantiate(OVManager::TEMPLATE, nullptr);
    ASSERT_NE(copy, nullptr);
    // The duplicate is already inactive when Instantiate returns, but its destruction waits for
    // the end of the frame. In between, the node exists and must not take over.
    EXPECT_FALSE(copy->ActiveSelf());
    // The raw pointer would dangle after the next frame, whereas this reference turns false once
    // the node is destroyed.
    const engine::Ref<engine::Node> copyRef = copy;
    harness.Frames(1);
    EXPECT_FALSE(copyRef) << "destroyed at the end of the frame";
    EXPECT_EQ(OVManager::instance(), root);
    // Managers live both on child nodes and on the root's own node. Checking one of each shows
    // that the duplicate's components did not replace the registered ones.
    EXPECT_TRUE(root->soundManager && root->soundManager->GetNode()->GetComponentInParent<OVManager>() == root);
    EXPECT_TRUE(root->adsManager && root->adsManager->GetNode() == root->GetNode());
}

TEST(FrameworkRootTest, LaunchesAreCountedAndTheFirstIsKnown) {
    fwtest::FrameworkHarness harness;
    OVManager* root = harness.Start();
    EXPECT_EQ(root->GetPlayerLaunchCount(), 1);
    EXPECT_TRUE(root->IsFirstTimeAppLaunched());
    root = harness.Relaunch();
    EXPECT_EQ(root->GetPlayerLaunchCount(), 2);
    EXPECT_FALSE(root->IsFirstTimeAppLaunched());
}

TEST(FrameworkRootTest, TheTwentiethLaunchSendsItsEventOnceTheAttributionServiceIsReady) {
    fwtest::FrameworkHarness harness;
    OVManager* root = harness.Start();
    // A launch adds one to the stored count, so storing 18 makes the next run the 19th and the one
    // after it the 20th, testing both sides of the milestone.
    root->dataManager->SetPlayerLaunchCount(18);
    root = harness.Relaunch();
    ASSERT_EQ(root->GetPlayerLaunchCount(), 19);
    harness.RunSeconds(2.0f);
    EXPECT_EQ(Sent(root, "20_game_launch"), 0);

    root = harness.Relaunch();
    ASSERT_EQ(root->GetPlayerLaunchCount(), 20);
    EXPECT_FALSE(root->mmpManager->IsInitialised());
    // The launch is counted during start-up, before the attribution service is ready, so the event
    // has to be held until then. Two simulated seconds are enough for the service to initialise.
    EXPECT_EQ(Sent(root, "20_game_launch"), 0) << "waits for the attribution service";
    harness.RunSeconds(2.0f);
    EXPECT_TRUE(root->mmpManager->IsInitialised());
    EXPECT_EQ(Sent(root, "20_game_launch"), 1);

    // This is the 21st launch: the event belongs to the 20th and is not sent again.
    root = harness.Relaunch();
    harness.RunSeconds(2.0f);
    EXPECT_EQ(Sent(root, "20_game_launch"), 0);
}

TEST(FrameworkRootTest, MatchStartsAndEndsStrictlyAlternate) {
    fwtest::FrameworkHarness harness;
    OVManager* root = harness.Start();
    root->OnGameFinished(true, 0.0f);
    EXPECT_EQ(root->analyticsEvents->Count("ov_level_finished"), 0) << "a finish without a start is ignored";

    root->OnGameStarted(3);
    // A second start while a match is running is ignored: the level stays 3, not 4, and both the
    // saved game count and the session's start count stay at 1.
    root->OnGameStarted(4);
    EXPECT_TRUE(root->HasGameStarted());
    EXPECT_EQ(root->currentLevel(), 3);
    EXPECT_EQ(root->dataManager->GetPlayerGameCount(), 1);
    EXPECT_EQ(root->analyticsManager->GetSession().nb_start, 1);

    // A loss still closes the match and is recorded as level finished with status LOSE, though 3
    // is a milestone level when won.
    root->OnGameFinished(false, 0.0f);
    EXPECT_FALSE(root->HasGameStarted());
    EXPECT_EQ(root->analyticsEvents->Count("ov_level_finished"), 1);
    EXPECT_EQ(root->analyticsManager->GetSession().games.at(0).status, "LOSE");
    EXPECT_EQ(Sent(root, "3_level_reached"), 0) << "a lost level reaches no milestone";
}

TEST(FrameworkRootTest, DeveloperBuildsKeepTheLogSwitchesAndStoreBuildsClearThem) {
    fwtest::FrameworkHarness harness({{"activeLogs", 7}, {"ABDebugLog", true}});
    OVManager* root = harness.Start();
    EXPECT_EQ(fwtest::CountLog("[Playframe] OVManager : Initialize !"), 1);
    // The same patched configuration gives different results by build kind, so only one branch
    // runs in a given binary.
    if (OVManager::IsTestBuild()) {
        EXPECT_EQ(root->ovConfig.activeLogs, 7);
        EXPECT_TRUE(root->ovConfig.ABDebugLog);
    } else {
        EXPECT_EQ(root->ovConfig.activeLogs, 0);
        EXPECT_FALSE(root->ovConfig.ABDebugLog);
    }
    // Calling ForceLogsOff directly checks the clearing in developer builds too, where the branch
    // above never reaches it.
    OVConfig storeConfig = OVConfig::FromJson({{"activeLogs", 7}, {"ABDebugLog", true}}, "test");
    storeConfig.ForceLogsOff();
    EXPECT_EQ(storeConfig.activeLogs, 0);
    EXPECT_FALSE(storeConfig.ABDebugLog);
}

TEST(FrameworkRootTest, BadConfigurationValuesKeepTheirDefaultsWithALogLine) {
    // A text where a switch is expected is refused and the default, false, stays. The whole number
    // 12 is accepted for a float field. The nested fill rate keeps its default of 1.0, and its log
    // line carries the full path OVConfigData.houseAds.rewarded, so the bad entry can be found.
    const OVConfig config = OVConfig::FromJson(
        {{"SoundEffect", "yes"}, {"InterstitialInterval", 12}, {"houseAds", {{"rewarded", {{"fillRate", "x"}}}}}},
        "OVConfigData");
    EXPECT_FALSE(config.SoundEffect);
    EXPECT_FLOAT_EQ(config.InterstitialInterval, 12.0f);
    EXPECT_FLOAT_EQ(config.houseAds.rewarded.fillRate, 1.0f);
    EXPECT_TRUE(engine::Log::Contains("[Playframe][CONFIG] OVConfigData: \"SoundEffect\" has the wrong type"));
    EXPECT_TRUE(engine::Log::Contains("[Playframe][CONFIG] OVConfigData.houseAds.rewarded: \"fillRate\" has the wrong type"));

    // A configuration that doesn't exist still yields a usable object, with the default interval
    // of 20, and the absence is logged.
    const OVConfig missing = OVConfig::Create("NoSuchConfig");
    EXPECT_FLOAT_EQ(missing.InterstitialInterval, 20.0f);
    EXPECT_TRUE(engine::Log::Contains("[Playframe][CONFIG] NoSuchConfig is missing"));
}

TEST(FrameworkRootTest, TheDeviceKeyIsARandomIdentifierKeptForTheInstall) {
    fwtest::FrameworkHarness harness;
    harness.Start();
    const std::string key = OVConfig::deviceKey();
    // The text form has 32 hexadecimal digits and 4 hyphens, in groups of 8-4-4-4-12. Index 14 is
    // the first character of the third group (8 + 1 + 4 + 1), which holds the version digit.
    EXPECT_EQ(key.size(), 36u);
    EXPECT_EQ(key[14], '4') << "a version 4 random identifier";
    harness.Relaunch();
    EXPECT_EQ(OVConfig::deviceKey(), key);
    EXPECT_EQ(ADataManager::GetString("OV_DEVICE_KEY", ""), key);
    // Building a second harness is enough to simulate another install: its constructor opens a
    // new, empty save store, so the key is drawn again without calling Start.
    fwtest::FrameworkHarness other;
    EXPECT_NE(OVConfig::deviceKey(), key) << "another install draws another one";
}

TEST(FrameworkRootTest, TheAbSampleIsForcedOrDrawnOnceFromTheConfiguredSamples) {
    {
        // The forced sample "B" is deliberately not among the configured ones, which shows that
        // forcing bypasses the list. The block ends this harness before the next one opens its own
        // store.
        fwtest::FrameworkHarness harness({{"ABForcedSample", "B"}, {"ABSamples", {"A", "C"}}});
        EXPECT_EQ(harness.Start()->abTestingManager->GetPlayerSample(), "B");
    }
    fwtest::FrameworkHarness harness({{"ABSamples", {"A", "C"}}});
    const std::string drawn = harness.Start()->abTestingManager->GetPlayerSample();
    EXPECT_TRUE(drawn == "A" || drawn == "C");
    // A single relaunch could match by luck. If the sample were redrawn evenly from two each time,
    // five matches in a row would have a chance of 1 in 32.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(harness.Relaunch()->abTestingManager->GetPlayerSample(), drawn);
}

}
