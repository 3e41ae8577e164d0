/*
 * Checks what the data manager stores between runs and which milestone events its counters
 * trigger. Each test starts on a new, empty save store, drives the manager through its setters and
 * increments, then reads the result back through getters, raw preference keys or the events
 * recorded by the attribution and analytics managers. Preferences outlive a relaunch while the
 * manager objects do not, so tests that relaunch must fetch the managers again from the new root.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FrameworkHarness.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/ADataManager.h"
#include "framework/AnalyticsEvents.h"
#include "framework/MmpManager.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"

using namespace Orvanta::Playframe;

namespace {

class FrameworkDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = harness.Start();
        data = root->dataManager.Get();
        // A fatal failure in SetUp makes the test body skip, so the tests can use data without
        // checking it.
        ASSERT_NE(data, nullptr);
    }

    // Counts exact names in the list of the manager that root points to now. After a relaunch,
    // root must be reassigned before calling this.
    int Sent(const std::string& event) const {
        const auto& sent = root->mmpManager->SentEvents();
        return static_cast<int>(std::count(sent.begin(), sent.end(), event));
    }

    fwtest::FrameworkHarness harness;
    OVManager* root = nullptr;
    OVDataManager* data = nullptr;
};

TEST_F(FrameworkDataTest, AFreshInstallHasEverythingOnAndEnglish) {
    EXPECT_TRUE(data->GetSoundEffect());
    EXPECT_TRUE(data->GetSoundMusic());
    EXPECT_TRUE(data->GetVibration());
    EXPECT_TRUE(data->GetGdprAds());
    EXPECT_TRUE(data->GetGdprAnalytics());
    EXPECT_FALSE(data->GetIosConsentFlowShown());
    EXPECT_EQ(data->GetAdvertisingId(), "");
    EXPECT_EQ(data->GetInterstitialsNb(), 0);
    EXPECT_TRUE(data->GetKestrelRevenue().empty());
}

TEST_F(FrameworkDataTest, SwitchesAreOnOnlyAtOneAndToggleFromWhatIsRead) {
    // Member pointers let the three switches go through the same sequence. The key is written here
    // without the "1" that ends the name in the store.
    struct Switch {
        std::string key;
        bool (OVDataManager::*get)() const;
        void (OVDataManager::*toggle)() const;
        void (OVDataManager::*set)(bool) const;
    };
    const Switch switches[] = {
        {"SOUNDEFFECT", &OVDataManager::GetSoundEffect, &OVDataManager::ToggleSoundEffect, &OVDataManager::SetSoundEffect},
        {"SOUNDMUSIC", &OVDataManager::GetSoundMusic, &OVDataManager::ToggleSoundMusic, &OVDataManager::SetSoundMusic},
        {"VIBRATION", &OVDataManager::GetVibration, &OVDataManager::ToggleVibration, &OVDataManager::SetVibration},
    };
    engine::PrefsStore& store = engine::PrefsStore::Current();
    for (const Switch& s : switches) {
        // Only a stored 1 reads as on, so 2 reads as off. Toggling writes the opposite of what was
        // read, not of the raw number: 2 reads off and becomes 1, then 1 reads on and becomes 0.
        store.SetInt(s.key + "1", 2);
        EXPECT_FALSE((data->*s.get)()) << s.key;
        (data->*s.toggle)();
        EXPECT_EQ(store.GetInt(s.key + "1", -1), 1) << s.key;
        (data->*s.toggle)();
        EXPECT_EQ(store.GetInt(s.key + "1", -1), 0) << s.key;
        (data->*s.set)(true);
        EXPECT_TRUE((data->*s.get)()) << s.key;
    }
}

TEST_F(FrameworkDataTest, SettingsSurviveARelaunch) {
    data->SetSoundEffect(false);
    data->SetLanguage("FR");
    data->SetGdprAds(false);
    root = harness.Relaunch();
    // Read through the new root, because data still points to the manager of the scene that has
    // ended.
    EXPECT_FALSE(root->dataManager->GetSoundEffect());
    EXPECT_EQ(root->dataManager->GetLanguage(), "FR");
    EXPECT_FALSE(root->dataManager->GetGdprAds());
}

TEST_F(FrameworkDataTest, TheFirstCreationTimeIsWrittenOnce) {
    ASSERT_TRUE(ADataManager::HasKey(OVDataManager::TIMESTAMP));
    const int first = ADataManager::GetInt(OVDataManager::TIMESTAMP, 0);
    // The tolerance of 5 covers the time that passes between start-up and this check.
    EXPECT_NEAR(first, OVDataManager::GetTimestamp(), 5);
    // Moving the stored time back by 100 makes a rewrite visible: if the relaunch stored the
    // current time again, the shift would be lost and the difference would be near 0 instead of at
    // least 100.
    ADataManager::SetInt(OVDataManager::TIMESTAMP, first - 100);
    harness.Relaunch();
    EXPECT_EQ(ADataManager::GetInt(OVDataManager::TIMESTAMP, 0), first - 100);
    EXPECT_GE(OVManager::instance()->dataManager->GetDiffTimestamp(), 100);
}

TEST_F(FrameworkDataTest, InterstitialMilestonesFireOnceEach) {
    for (int i = 0; i < 9; ++i) data->IncrementInterstitialsNb();
    EXPECT_EQ(Sent("10_interstitials_watched"), 0);
    data->IncrementInterstitialsNb();
    EXPECT_EQ(Sent("10_interstitials_watched"), 1);
    EXPECT_EQ(root->analyticsEvents->Count("ov_10_interstitials_watched"), 1);
    EXPECT_TRUE(data->IsMmpEventSent("10_interstitials_watched"));
    // The sent mark is itself a preference, named "MMP_EVENT_" plus the event name, which is how
    // it can outlast the run.
    EXPECT_TRUE(ADataManager::GetBool("MMP_EVENT_10_interstitials_watched", false));
    data->IncrementInterstitialsNb();
    EXPECT_EQ(root->mmpManager->SentEvents().size(), 1u) << "the 11th sends nothing";

    // Rewinding the counter to 9 makes the next increment reach 10 a second time, so only the sent
    // mark can hold the event back. The counter is then at 10, and five more increments reach the
    // milestone at 15.
    ADataManager::SetInt(OVDataManager::INTERSTITIALS_NB, 9);
    data->IncrementInterstitialsNb();
    EXPECT_EQ(Sent("10_interstitials_watched"), 1) << "passing 10 again sends nothing";
    for (int i = 0; i < 5; ++i) data->IncrementInterstitialsNb();
    EXPECT_EQ(Sent("15_interstitials_watched"), 1);
}

TEST_F(FrameworkDataTest, RewardedMilestonesFireOnceEach) {
    data->IncrementRewardedsNb();
    EXPECT_TRUE(root->mmpManager->SentEvents().empty());
    data->IncrementRewardedsNb();
    EXPECT_EQ(Sent("2_rewardeds_watched"), 1);
    EXPECT_EQ(root->analyticsEvents->Count("ov_2_rewardeds_watched"), 1);
    // The new run has its own list of sent events. With the counter set back to 1, the next
    // increment reaches 2 again, and a count of 0 shows that the mark was read from the store.
    root = harness.Relaunch();
    ADataManager::SetInt(OVDataManager::REWARDEDS_NB, 1);
    root->dataManager->IncrementRewardedsNb();
    EXPECT_EQ(Sent("2_rewardeds_watched"), 0) << "once per install, across runs";
}

TEST_F(FrameworkDataTest, LevelMilestonesNeedAWin) {
    // The sent column is a running total. Losing level 3 adds nothing, winning it gives 1 and
    // winning it again stays at 1; level 4 is no milestone, 5 makes 2, 500 makes 3 and 501 adds
    // nothing. The analytics event ov_level_finished has no such filter and grows with each call,
    // won or lost.
    const struct {
        int level;
        bool win;
        int sent;
    } cases[] = {{3, false, 0}, {3, true, 1}, {3, true, 1}, {4, true, 1}, {5, true, 2}, {500, true, 3}, {501, true, 3}};
    int finished = 0;
    for (const auto& c : cases) {
        data->IncrementLevelPlayed(c.level, c.win);
        ++finished;
        EXPECT_EQ(static_cast<int>(root->mmpManager->SentEvents().size()), c.sent) << c.level << " " << c.win;
        EXPECT_EQ(root->analyticsEvents->Count("ov_level_finished"), finished);
    }
    EXPECT_EQ(Sent("3_level_reached"), 1);
    EXPECT_EQ(Sent("500_level_reached"), 1);
}

TEST_F(FrameworkDataTest, TheRevenueAccumulatorRoundTripsAsAJsonObject) {
    // Amounts this small would be lost if saving rounded to a few decimals.
    data->SetKestrelRevenue({{"INTERHouseUS", 0.00004}, {"BANNERHouseUS", 0.000008}});
    const auto revenue = data->GetKestrelRevenue();
    ASSERT_EQ(revenue.size(), 2u);
    EXPECT_DOUBLE_EQ(revenue.at("INTERHouseUS"), 0.00004);
    // Written straight to the store to get a value the setter can't produce. The text under "B" is
    // dropped and the number under "A" is kept, so one bad entry doesn't discard the object.
    engine::PrefsStore::Current().SetString("KESTREL_REVENUE1", R"({"A":0.5,"B":"x"})");
    EXPECT_EQ(data->GetKestrelRevenue().size(), 1u);
}

TEST_F(FrameworkDataTest, ThePlayerSampleCanBeKeptAndDeleted) {
    EXPECT_FALSE(data->HasPlayerSample());
    data->SetPlayerSample("B");
    EXPECT_TRUE(data->HasPlayerSample());
    EXPECT_EQ(data->GetPlayerSample(), "B");
    data->DeletePlayerSample();
    EXPECT_FALSE(data->HasPlayerSample());
}

}
