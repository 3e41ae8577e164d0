/*
 * Drives the advertisement manager through a launched framework, with short house-advertisement
 * timings and simulated frames. The fixture launches with default settings before a test body
 * runs; a test that needs other settings launches again, which replaces the harness and the
 * pointers taken from it. The usual path is to run time until the service has started and loaded,
 * request an advertisement, close its overlay, and then compare callbacks, time scale, session
 * counters and reported revenue. The first interstitial request of a run is refused, so many tests
 * spend one request before the one they are about. Tests that go through a table of configurations
 * build a fresh harness per row instead of using the fixture.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FrameworkHarness.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AdsManager.h"
#include "framework/AnalyticsEvents.h"
#include "framework/AnalyticsManager.h"
#include "framework/HouseAdOverlay.h"
#include "framework/HouseAdsService.h"
#include "framework/I18nManager.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"
#include "framework/SoundManager.h"

using namespace Orvanta::Playframe;
using Format = HouseAdsService::Format;

namespace {

// Quick house advertisements: ready 0.1 s after start, each load 0.1 s, an interval of 3 s.
nlohmann::json QuickAds(const nlohmann::json& extra = nlohmann::json::object()) {
    nlohmann::json patch = {
        {"InterstitialInterval", 3},
        {"houseAds",
         {{"initDelay", 0.1},
          {"interstitial", {{"loadTime", 0.1}, {"closeAfter", 1.0}, {"revenue", 0.0002}}},
          {"rewarded", {{"loadTime", 0.1}, {"duration", 2.0}, {"closeAfter", 0.5}, {"revenue", 0.0002}}},
          {"banner", {{"loadTime", 0.1}, {"refresh", 30}, {"revenue", 0.0002}}}}}};
    // A merge patch goes down into nested objects, so an override of houseAds.rewarded.revenue
    // replaces that one number and leaves loadTime, duration and the other kinds as they are. A
    // null in the extra settings would remove the key.
    patch.merge_patch(extra);
    return patch;
}

class AdsManagerTest : public ::testing::Test {
protected:
    // SetUp has already launched once with the defaults, so a call from a test body throws that
    // run away and starts over. Pointers a test took before the call are no longer valid after it.
    void Launch(const nlohmann::json& extra = nlohmann::json::object(), const std::string& secondLanguage = "") {
        harness.reset();  // one run at a time: the old one gives back the content root and the store
        harness = std::make_unique<fwtest::FrameworkHarness>(QuickAds(extra));
        // The language tables are put in place before Start, so they are there when the framework
        // comes up.
        harness->CopyShippedTable("EN");
        if (!secondLanguage.empty()) harness->CopyShippedTable(secondLanguage);
        root = harness->Start();
        ads = root->adsManager.Get();
        // A fatal failure here leaves Launch; when SetUp made the call, the test framework then
        // skips the test body, so no test goes on with a null manager.
        ASSERT_NE(ads, nullptr);
    }
    void SetUp() override { Launch(); }

    // Start takes 0.1 s and a load 0.1 s, so 0.5 s leaves 0.3 s to spare and still ends well
    // inside the first 3 s interstitial interval.
    void WaitUntilReady() { harness->RunSeconds(0.5f); }

    // Null stands for two states: no service was started, or no advertisement is up. Tests ask
    // again after a close instead of keeping the pointer, because the overlay goes away with its
    // advertisement.
    HouseAdOverlay* Overlay() const { return ads->Service() ? ads->Service()->Overlay() : nullptr; }

    // Presses the overlay's close button once it shows, within the given real time.
    bool CloseOverlayWithin(float seconds) {
        // Goes frame by frame and looks the overlay up each time. It gives false when there is no
        // overlay or when the button has not shown in time, so callers assert on the result before
        // checking what a close leads to.
        for (float t = 0.0f; t <= seconds; t += fwtest::FrameworkHarness::STEP) {
            HouseAdOverlay* overlay = Overlay();
            if (!overlay) return false;
            if (overlay->bClose->GetNode()->ActiveSelf()) {
                overlay->bClose->Press();
                // One frame after the press, so that callers see the state with the overlay
                // already gone.
                harness->Frames(1);
                return true;
            }
            harness->Frames(1);
        }
        return false;
    }

    // Reads the list of reported events, not the session counters that Events reads. Parameter
    // values are variants, so the format is wrapped in the same type before it is compared.
    int Impressions(const std::string& format) const {
        int count = 0;
        for (const auto& e : root->analyticsEvents->Events())
            for (const auto& [name, value] : e.params)
                if (e.name == "ad_impression" && name == "ad_format" && value == AnalyticsEvents::Value(format)) ++count;
        return count;
    }

    // A counter that was never raised has no entry in the map; it is read as 0, which lets a test
    // expect that something did not happen.
    int Events(const std::string& key) {
        const auto& events = root->analyticsManager->GetSession().events;
        const auto it = events.find(key);
        return it == events.end() ? 0 : it->second;
    }

    // Owns the running framework. The two raw pointers below point into it and have to be fetched
    // again after a launch or relaunch.
    std::unique_ptr<fwtest::FrameworkHarness> harness;
    OVManager* root = nullptr;
    AdsManager* ads = nullptr;
};

TEST_F(AdsManagerTest, NothingIsReadyUntilTheServiceHasStartedAndLoaded) {
    EXPECT_FALSE(ads->IsRewardBasedVideo());
    // The flag starts as true, so the false seen below must have come from the callback.
    bool answered = false, granted = true;
    EXPECT_FALSE(ads->ShowRewarded([&](bool ok) {
        answered = true;
        granted = ok;
    }));
    // No frame has run since the request: a refusal answers before ShowRewarded returns.
    EXPECT_TRUE(answered);
    EXPECT_FALSE(granted);
    WaitUntilReady();
    EXPECT_TRUE(ads->IsRewardBasedVideo());
    EXPECT_TRUE(root->mmpManager->IsInitialised()) << "the attribution manager starts with the service";
}

TEST_F(AdsManagerTest, ARewardedWatchedToTheEndGrantsWithTheGameFrozenMeanwhile) {
    WaitUntilReady();
    root->soundManager->PlayMusic("Music0");
    engine::AudioSource* music = root->soundManager->GetMusicAudiosource();
    // A scale other than 1 shows that closing restores the earlier value and does not simply set
    // normal speed.
    engine::Time::SetTimeScale(0.5f);
    bool gameTick = false;
    // Due after 0.2 s of game time. It stays pending while the scale is 0; after the close, 0.5 s
    // of real time at scale 0.5 gives 0.25 s of game time, enough to fire it.
    engine::Scheduler::Instance().Invoke(ads, 0.2f, [&] { gameTick = true; });

    int calls = 0;
    bool granted = false;
    ASSERT_TRUE(ads->ShowRewarded([&](bool ok) {
        ++calls;
        granted = ok;
    }));
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_TRUE(Overlay()->rewarded);
    EXPECT_TRUE(ads->rewardedVisible());
    EXPECT_TRUE(ads->IsInterstitialOrRewardedVisible());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(Events("rewarded_show"), 1);
    EXPECT_EQ(root->dataManager->GetRewardedsNb(), 1);

    harness->RunSeconds(1.0f);
    EXPECT_FALSE(gameTick) << "game time stands still under the advertisement";
    // The advertisement lasts 2 s, so after 1 s the countdown has 1 left. It has moved on although
    // the time scale is 0, so it runs on real time.
    EXPECT_EQ(Overlay()->tCountdown->GetText(), "Reward in 1");
    // 1.0 + 1.1 = 2.1 s, just past the 2 s duration. The close button came at 0.5 s, so the close
    // below needs hardly any waiting.
    harness->RunSeconds(1.1f);
    EXPECT_TRUE(Overlay()->Watched());
    EXPECT_EQ(Overlay()->tCountdown->GetText(), "Reward earned");
    EXPECT_EQ(calls, 0) << "the answer comes when the advertisement is closed";
    ASSERT_TRUE(CloseOverlayWithin(0.1f));

    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(granted);
    EXPECT_FALSE(ads->rewardedVisible());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(root->analyticsManager->GetSession().ads_rewarded.size(), 1u);
    // The first load came with the service start, the second with the end of this advertisement.
    EXPECT_EQ(ads->Service()->LoadCount(Format::Rewarded), 2) << "the next one loads at once";
    harness->RunSeconds(0.5f);
    EXPECT_TRUE(gameTick);
}

TEST_F(AdsManagerTest, WhileAnAdvertisementIsUpKeysAndButtonsReachOnlyIt) {
    WaitUntilReady();
    // What lies under the advertisement: a screen with a decline button and the back key on it.
    engine::Node* screen = harness->GetScene().CreateNode("Offer");
    auto* decline = screen->AddComponent<engine::Button>();
    int declined = 0;
    decline->AddListener([&] { ++declined; });
    // The handler is registered under the button as its owner, the same owner that is passed when
    // the handlers are removed at the end.
    engine::Input::SetKeyHandler(engine::Key::Back, decline, [&] { decline->Press(); });

    // Keeping the answers in a list checks their number as well as their value: a second answer
    // would make the comparison fail.
    std::vector<bool> answers;
    ASSERT_TRUE(ads->ShowRewarded([&](bool ok) { answers.push_back(ok); }));
    harness->Frames(1);
    for (engine::Key key : {engine::Key::Back, engine::Key::Main, engine::Key::Answer1, engine::Key::Answer2})
        engine::Input::HandleKey(key);
    EXPECT_FALSE(decline->Press());
    EXPECT_EQ(declined, 0) << "nothing under the advertisement heard a key or a press";
    EXPECT_NE(Overlay(), nullptr) << "the back key cannot close it before its close button shows";

    // Past both limits, 0.5 s for the close button and 2 s for the reward, so the back key now
    // closes and the answer is a grant.
    harness->RunSeconds(2.1f);
    ASSERT_TRUE(Overlay()->Watched());
    EXPECT_TRUE(engine::Input::HandleKey(engine::Key::Back));
    harness->Frames(1);
    EXPECT_EQ(Overlay(), nullptr) << "once it may close, the back key closes it";
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(declined, 0);

    EXPECT_TRUE(engine::Input::HandleKey(engine::Key::Back));
    EXPECT_EQ(declined, 1) << "with the advertisement gone, the screen takes its keys again";
    // The handlers are held by the input system and not by this test, and what they call writes to
    // a local counter, so they are taken out before that counter goes out of scope.
    engine::Input::RemoveKeyHandlers(decline);
}

// The close button shows after 0.5 s but the reward needs 2 s; a close between the two ends the
// advertisement without a grant. The callback must still come, exactly once.
TEST_F(AdsManagerTest, ARewardedClosedEarlyGrantsNothing) {
    WaitUntilReady();
    int calls = 0;
    bool granted = true;
    ASSERT_TRUE(ads->ShowRewarded([&](bool ok) {
        ++calls;
        granted = ok;
    }));
    // A press on a button that is not showing reports false and closes nothing.
    EXPECT_FALSE(Overlay()->bClose->Press()) << "the close button is not there yet";
    ASSERT_TRUE(CloseOverlayWithin(1.0f));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(granted);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(AdsManagerTest, TheFirstInterstitialRequestIsRefusedAndTheNextShows) {
    // The service is ready at about 0.1 s and the first interval ends about 3 s later, so at 3.5 s
    // the delay is over and the refusal below comes from the rule about the first request.
    harness->RunSeconds(3.5f);
    int calls = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++calls; }));
    EXPECT_EQ(calls, 1) << "a refused request continues at once";
    EXPECT_EQ(Overlay(), nullptr);

    EXPECT_TRUE(ads->ShowInterstitial([&] { ++calls; }));
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_FALSE(Overlay()->rewarded);
    EXPECT_TRUE(ads->interstitialVisible());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    // Still 1: an accepted request holds its callback back until the advertisement is closed.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Events("interstitial_show"), 1);
    EXPECT_EQ(root->dataManager->GetInterstitialsNb(), 1);

    ASSERT_TRUE(CloseOverlayWithin(1.2f));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(ads->interstitialVisible());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // The tolerance leaves room for the frame that runs after the close press, about 0.033 s at 30
    // frames per second.
    EXPECT_NEAR(ads->delayInterstitial(), 3.0f, 0.05f);
    EXPECT_FALSE(ads->IsInterstitial()) << "a new interval starts when one closes";
}

TEST_F(AdsManagerTest, TheIntervalCountsRealTime) {
    WaitUntilReady();
    // Spends the refused first request, so that the checks below depend on the interval.
    EXPECT_FALSE(ads->ShowInterstitial());
    EXPECT_FALSE(ads->IsInterstitial()) << "no interstitial in the first interval after the service is ready";
    engine::Time::SetTimeScale(0.0f);
    harness->RunSeconds(1.5f);
    EXPECT_FALSE(ads->IsInterstitial());
    // Time adds up to 0.5 + 1.5 = 2.0 s at the check above, short of the end at about 3.1 s, and
    // to 3.6 s here, past it.
    harness->RunSeconds(1.6f);
    EXPECT_TRUE(ads->IsInterstitial()) << "3 s of real time passed while game time stood still";
}

TEST_F(AdsManagerTest, ForceSkipsTheIntervalButNotTheOtherConditions) {
    WaitUntilReady();
    int calls = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++calls; }, -1.0f, true)) << "the first request of a run is refused";
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ads->IsInterstitial());
    // At 0.5 s the interval still blocks the plain question, while the forced one looks past it
    // because an interstitial is loaded.
    EXPECT_TRUE(ads->IsInterstitial(true));
    EXPECT_TRUE(ads->ShowInterstitial([&] { ++calls; }, -1.0f, true));
    EXPECT_NE(Overlay(), nullptr);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(CloseOverlayWithin(1.2f));
    EXPECT_EQ(calls, 2);
    // The close started a new load of 0.1 s and a single frame has run since, so there is nothing
    // to show; force does not replace a loaded advertisement.
    EXPECT_FALSE(ads->IsInterstitial(true)) << "the next one is still loading";
}

TEST_F(AdsManagerTest, ADelayedInterstitialShowsTheCoverAndWaitsGameTime) {
    harness->RunSeconds(3.5f);
    ads->ShowInterstitial();
    int calls = 0;
    // An accepted request returns true at once even though the overlay comes later. The cover
    // fills the wait: it is up at once, stays for the 1 s delay and is gone after the close.
    ASSERT_TRUE(ads->ShowInterstitial([&] { ++calls; }, 1.0f));
    EXPECT_TRUE(ads->iInterstitial->GetNode()->ActiveSelf());
    harness->RunSeconds(0.5f);
    EXPECT_EQ(Overlay(), nullptr);
    // 0.5 + 0.6 = 1.1 s since the request, just past the delay of 1 s.
    harness->RunSeconds(0.6f);
    ASSERT_NE(Overlay(), nullptr);
    ASSERT_TRUE(CloseOverlayWithin(1.2f));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ads->iInterstitial->GetNode()->ActiveSelf());
}

TEST_F(AdsManagerTest, FailedLoadsAreRetriedEveryTwoSeconds) {
    // A fill rate of 0 makes each interstitial load fail, while the rewarded kind keeps its normal
    // settings as a comparison.
    Launch({{"houseAds", {{"interstitial", {{"fillRate", 0.0}}}}}});
    HouseAdsService* service = nullptr;
    // The first load starts at 0.1 s and fails at 0.2 s, so the second starts at about 2.2 s,
    // fails at 2.3 s, and the third starts at about 4.3 s. The sample times lie on both sides of
    // those moments.
    const struct {
        float runTo;
        int loads;
    } timeline[] = {{0.3f, 1}, {2.1f, 1}, {2.45f, 2}, {4.2f, 2}, {4.6f, 3}};
    float now = 0.0f;
    for (const auto& step : timeline) {
        // The table holds times since launch, while RunSeconds takes a length, hence the
        // difference.
        harness->RunSeconds(step.runTo - now);
        now = step.runTo;
        service = ads->Service();
        EXPECT_EQ(service->LoadCount(Format::Interstitial), step.loads) << "at " << step.runTo << " s";
    }
    EXPECT_EQ(service->LoadCount(Format::Rewarded), 1) << "the rewarded kind loaded at once";
    EXPECT_FALSE(ads->IsInterstitial(true));
}

TEST_F(AdsManagerTest, AFailedDisplayStillCompletesTheRequest) {
    // Loading works here and showing fails. That is a different path from a refusal: the request
    // is accepted and returns true, yet the callback has already run when it returns, and the game
    // is not left frozen.
    Launch({{"houseAds", {{"interstitial", {{"displayFailRate", 1.0}}}, {"rewarded", {{"displayFailRate", 1.0}}}}}});
    harness->RunSeconds(3.5f);
    int rewardedCalls = 0;
    bool granted = true;
    EXPECT_TRUE(ads->ShowRewarded([&](bool ok) {
        ++rewardedCalls;
        granted = ok;
    }));
    EXPECT_EQ(rewardedCalls, 1);
    EXPECT_FALSE(granted);
    EXPECT_FALSE(ads->rewardedVisible());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(ads->Service()->LoadCount(Format::Rewarded), 2) << "a failed display loads again";

    ads->ShowInterstitial();
    int interstitialCalls = 0;
    // With a delay of 0 the display is tried within the call, so its failure has to complete the
    // request and take the cover down again there.
    EXPECT_TRUE(ads->ShowInterstitial([&] { ++interstitialCalls; }, 0.0f));
    EXPECT_EQ(interstitialCalls, 1);
    EXPECT_FALSE(ads->iInterstitial->GetNode()->ActiveSelf());
    EXPECT_EQ(Events("interstitial_show"), 0);
}

TEST_F(AdsManagerTest, SmallRevenuesAccumulateUntilTheyAreWorthReporting) {
    // One showing earns 0.00006, too little to report; two make 0.00012, which is reported. The
    // close button shows from the start, so the test need not wait for it.
    Launch({{"houseAds", {{"rewarded", {{"revenue", 0.00006}, {"closeAfter", 0.0}}}}}});
    WaitUntilReady();
    engine::PrefsStore& store = engine::PrefsStore::Current();

    ASSERT_TRUE(ads->ShowRewarded(nullptr));
    ASSERT_TRUE(CloseOverlayWithin(0.1f));
    EXPECT_EQ(Impressions("REWARDED"), 0);
    EXPECT_NEAR(ads->RevenueAccumulator().at("REWARDEDHouseUS"), 0.00006, 1e-12);
    // The pending sum is also written to the store as JSON, which is what carries it over a
    // relaunch.
    EXPECT_NEAR(nlohmann::json::parse(store.GetString("KESTREL_REVENUE1", "{}"))["REWARDEDHouseUS"].get<double>(),
                0.00006, 1e-12);

    // Leaves time for the next load of 0.1 s; without it the second request would be refused.
    harness->RunSeconds(0.3f);
    ASSERT_TRUE(ads->ShowRewarded(nullptr));
    ASSERT_TRUE(CloseOverlayWithin(0.1f));
    ASSERT_EQ(Impressions("REWARDED"), 1);
    const AnalyticsEvents::Event& event = root->analyticsEvents->Events().back();
    ASSERT_EQ(event.name, "ad_impression");
    // The parameters are compared by position, so their order is part of the check. The 0.0 for
    // the value is passed over in the loop, as a sum of doubles needs a tolerance and is checked
    // on its own below.
    const AnalyticsEvents::Params expected{{"ad_platform", std::string("HouseAds")},
                                           {"ad_source", std::string("House")},
                                           {"ad_unit_name", std::string("house-rewarded")},
                                           {"ad_format", std::string("REWARDED")},
                                           {"value", 0.0},
                                           {"currency", std::string("USD")}};
    // Fatal, because the loop and the fixed index 4 below rely on both lists having the same
    // length.
    ASSERT_EQ(event.params.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(event.params[i].first, expected[i].first);
        if (expected[i].first != "value") {
            EXPECT_EQ(event.params[i].second, expected[i].second);
        }
    }
    EXPECT_NEAR(std::get<double>(event.params[4].second), 0.00012, 1e-12);
    // Reporting removes the entry instead of setting it to zero, and the saved text becomes an
    // empty object.
    EXPECT_TRUE(ads->RevenueAccumulator().empty());
    EXPECT_EQ(store.GetString("KESTREL_REVENUE1", ""), "{}");
}

TEST_F(AdsManagerTest, TheRevenueAccumulatorSurvivesARelaunch) {
    Launch({{"houseAds", {{"rewarded", {{"revenue", 0.00006}, {"closeAfter", 0.0}}}}}});
    WaitUntilReady();
    ASSERT_TRUE(ads->ShowRewarded(nullptr));
    ASSERT_TRUE(CloseOverlayWithin(0.1f));
    // The relaunch gives a new root, so the manager has to be fetched again; the one from the
    // first run is gone.
    root = harness->Relaunch();
    ads = root->adsManager.Get();
    WaitUntilReady();
    EXPECT_NEAR(ads->RevenueAccumulator().at("REWARDEDHouseUS"), 0.00006, 1e-12);
    ASSERT_TRUE(ads->ShowRewarded(nullptr));
    // The saved 0.00006 and the new 0.00006 reach the reporting level together. The overlay is
    // still open here, so the impression is reported on showing, not on closing.
    EXPECT_EQ(Impressions("REWARDED"), 1);
}

TEST_F(AdsManagerTest, ClicksAreCountedPerKind) {
    WaitUntilReady();
    ASSERT_TRUE(ads->ShowRewarded(nullptr));
    Overlay()->bAction->Press();
    EXPECT_EQ(Events("rewarded_click"), 1);
    // A click leaves the advertisement open. It is closed before the banner is pressed, since
    // buttons beneath an open advertisement do not react.
    ASSERT_TRUE(CloseOverlayWithin(1.0f));
    engine::Node* strip = ads->Service()->BannerNode()->FindChild("Strip");
    ASSERT_NE(strip, nullptr);
    strip->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(Events("banner_click"), 1);
}

TEST_F(AdsManagerTest, AdvertisementTextsAreTranslatedAndFollowALanguageChange) {
    Launch(nlohmann::json::object(), "FR");
    // The language is set before the service is ready, so the banner has French text from the
    // start.
    root->i18nManager->SetLanguage("FR");
    WaitUntilReady();
    ASSERT_NE(ads->Service(), nullptr);
    engine::Node* banner = ads->Service()->BannerNode();
    ASSERT_NE(banner, nullptr);
    // The same text object is read before and after the change, which shows that the banner on
    // screen is updated in place. With two languages, two steps lead back to French.
    const engine::Text* bannerText = banner->FindPath("Strip/tBanner")->GetComponent<engine::Text>();
    EXPECT_EQ(bannerText->GetText(), "Orvanta Games - d'autres quiz bientôt");
    root->i18nManager->NextLanguages();
    EXPECT_EQ(bannerText->GetText(), "Orvanta Games - more quizzes soon") << "at once";
    root->i18nManager->NextLanguages();

    ASSERT_TRUE(ads->ShowRewarded([](bool) {}));
    harness->RunSeconds(1.0f);
    EXPECT_EQ(Overlay()->tCountdown->GetText(), "Récompense dans 1");
    EXPECT_EQ(Overlay()->bAction->GetNode()->FindChild("Text")->GetComponent<engine::Text>()->GetText(),
              "Orvanta Games\nDe nouveaux quiz chaque semaine");
    harness->RunSeconds(1.1f);
    EXPECT_EQ(Overlay()->tCountdown->GetText(), "Récompense obtenue");
}

TEST_F(AdsManagerTest, TheBannerShowsWithItsBackdropAndCanBeHidden) {
    WaitUntilReady();
    ASSERT_NE(ads->Service(), nullptr);
    engine::Node* banner = ads->Service()->BannerNode();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->ActiveSelf());
    EXPECT_TRUE(ads->iBanner->GetNode()->ActiveSelf());
    EXPECT_EQ(Events("banner_show"), 1);
    EXPECT_EQ(root->analyticsManager->GetSession().ads_banner.size(), 1u);
    EXPECT_EQ(root->analyticsManager->GetSession().ads_banner[0].placement, AdsManager::BANNER_PLACEMENT);
    // Hiding takes both the banner and its backdrop away.
    ads->HideBanner(true);
    EXPECT_FALSE(banner->ActiveSelf());
    EXPECT_FALSE(ads->iBanner->GetNode()->ActiveSelf());
    EXPECT_TRUE(ads->IsBannerHidden());
    ads->HideBanner(false);
    EXPECT_TRUE(banner->ActiveSelf());
}

TEST_F(AdsManagerTest, TheBannerRefreshesWhileShown) {
    Launch({{"houseAds", {{"banner", {{"refresh", 1.0}}}}}});
    WaitUntilReady();
    // The banner first shows at about 0.2 s and refreshes 1 s later; at 1.7 s it has been shown
    // twice and a third showing is not yet due.
    harness->RunSeconds(1.2f);
    EXPECT_EQ(Events("banner_show"), 2);
    ads->HideBanner(true);
    harness->RunSeconds(3.0f);
    EXPECT_EQ(Events("banner_show"), 2) << "a hidden banner does not refresh";
}

TEST(AdsManagerBackdropTest, TheBackdropFollowsTheConfigurationAndItsOverride) {
    // The override wins whenever it is set; without one the configuration decides. In the colour,
    // 1 in each channel is an opaque white backdrop and 0 an invisible one.
    const struct {
        bool transparent;
        BooleanOverride override;
        float x;
    } cases[] = {{false, BooleanOverride::NoOverride, 1.0f}, {false, BooleanOverride::True, 0.0f},
                 {false, BooleanOverride::False, 1.0f},      {true, BooleanOverride::NoOverride, 0.0f},
                 {true, BooleanOverride::True, 0.0f},        {true, BooleanOverride::False, 1.0f}};
    for (const auto& c : cases) {
        fwtest::FrameworkHarness harness({{"TransparentBannerBackground", c.transparent}});
        AdsManager* ads = harness.Start()->adsManager.Get();
        ads->SetBannerTransparencyOverride(c.override);
        EXPECT_EQ(ads->iBanner->color, engine::Color(c.x, c.x, c.x, c.x))
            << c.transparent << " " << static_cast<int>(c.override);
    }
}

TEST(AdsManagerResetTest, ARewardedRestartsTheIntervalWhenConfigured) {
    const struct {
        bool configured;
        BooleanOverride override;
        bool resets;
    } cases[] = {{false, BooleanOverride::NoOverride, false}, {false, BooleanOverride::True, true},
                 {true, BooleanOverride::NoOverride, true},   {true, BooleanOverride::False, false}};
    for (const auto& c : cases) {
        fwtest::FrameworkHarness harness(QuickAds({{"rewardedResetDelay", c.configured},
                                                   {"houseAds", {{"rewarded", {{"closeAfter", 0.0}}}}}}));
        AdsManager* ads = harness.Start()->adsManager.Get();
        ads->rewardedResetDelayOverride = c.override;
        harness.RunSeconds(3.5f);
        // The interval must have run out first; otherwise a high delay after the close could be
        // left over from before and would not prove a restart.
        ASSERT_LE(ads->delayInterstitial(), 0.0f);
        ASSERT_TRUE(ads->ShowRewarded(nullptr));
        // Closes directly and reads the delay with no frame between, so a restarted interval is
        // still close to 3 s and clears the 2.9 s bound.
        ads->Service()->Overlay()->Close();
        EXPECT_EQ(ads->delayInterstitial() > 2.9f, c.resets) << c.configured << " " << static_cast<int>(c.override);
    }
}

TEST(AdsManagerUnitTest, WithoutUnitIdsNothingStartsAndEveryRequestAnswersAtOnce) {
    // All three unit ids are empty and the start delay is 0, so the missing service is due to the
    // ids and not to a start that is still to come.
    fwtest::FrameworkHarness harness(
        {{"AndroidInterstitial", ""}, {"AndroidRewarded", ""}, {"AndroidBanner", ""}, {"houseAds", {{"initDelay", 0.0}}}});
    AdsManager* ads = harness.Start()->adsManager.Get();
    harness.RunSeconds(1.0f);
    EXPECT_EQ(ads->Service(), nullptr);
    EXPECT_EQ(fwtest::CountLog("[Playframe][CONFIG][Ads] not init"), 1);
    bool granted = true;
    EXPECT_FALSE(ads->ShowRewarded([&](bool ok) { granted = ok; }));
    EXPECT_FALSE(granted);
    int calls = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++calls; }));
    // Asked twice because the first request of a run is refused anyway; the second shows that a
    // missing service also lets the caller continue at once.
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++calls; }));
    EXPECT_EQ(calls, 2);
    ads->HideBanner(false);
    // The count covers the whole run: one line from the start and one more since.
    EXPECT_EQ(fwtest::CountLog("[Playframe][CONFIG][Ads] not init"), 2);
    EXPECT_FALSE(ads->iBanner->GetNode()->ActiveSelf());
}

TEST(AdsManagerUnitTest, AnEmptyUnitIdSwitchesOnlyItsKindOff) {
    fwtest::FrameworkHarness harness(QuickAds({{"AndroidRewarded", ""}}));
    AdsManager* ads = harness.Start()->adsManager.Get();
    harness.RunSeconds(3.5f);
    EXPECT_FALSE(ads->IsRewardBasedVideo());
    // A kind without an id is not even loaded, while the interstitial below goes on as usual.
    EXPECT_EQ(ads->Service()->LoadCount(Format::Rewarded), 0);
    ads->ShowInterstitial();
    EXPECT_TRUE(ads->IsInterstitial());
}

}
