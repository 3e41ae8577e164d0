/*
 * Runs rewarded, interstitial and banner ads on top of one ads service. Awake starts the service
 * when a key is configured, and its ready callback then sets up each format: handlers first, then
 * the first load or show. A full-screen ad freezes game time and pauses music; its hidden event
 * undoes both, loads the next ad and runs the caller's callback. Paid revenue goes to the
 * analytics session and into saved sums that are reported once large enough. Update drives both
 * the service and the interstitial interval.
 */
#include "framework/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "framework/AnalyticsEvents.h"
#include "framework/AnalyticsManager.h"
#include "framework/GdprManager.h"
#include "framework/MmpManager.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"
#include "framework/SoundManager.h"
#include "framework/UrlOpener.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(AdsManager)

namespace {
void NotInitialised() { engine::Log::Info("[Playframe][CONFIG][Ads] not init"); }

// Switches the image's whole node, children included, and does nothing when no image is assigned.
void SetActive(const engine::Ref<engine::Image>& image, bool active) {
    if (image) image->GetNode()->SetActive(active);
}
}

AdsManager::AdsManager() = default;

AdsManager::~AdsManager() = default;

// The text names are the field keys and need not match the members: _rewardedVisible goes by
// "rewardedVisible".
void AdsManager::Visit(engine::FieldVisitor& v) {
    BaseManager::Visit(v);
    v.Field("isConsentFlowShown", isConsentFlowShown);
    v.Field("consentFlowStatus", consentFlowStatus);
    v.Field("iInterstitial", iInterstitial);
    v.Field("iBanner", iBanner);
    v.Field("delayInterstitialOverride", delayInterstitialOverride);
    v.Field("rewardedResetDelayOverride", rewardedResetDelayOverride);
    v.Field("_bannerTransparencyOverride", _bannerTransparencyOverride);
    v.Field("rewardedVisible", _rewardedVisible);
    v.Field("interstitialVisible", _interstitialVisible);
    v.Field("_finishRewarded", _finishRewarded);
    v.Field("_delayInterstitial", _delayInterstitial);
    v.Field("_isEnableRewarded", _isEnableRewarded);
    v.Field("_isEnableInterstitial", _isEnableInterstitial);
    v.Field("_isEnableBanner", _isEnableBanner);
    v.Field("_bannerHide", _bannerHide);
    v.Field("_canDisplayInterstitial", _canDisplayInterstitial);
    v.Field("_onDisplayTimeScale", _onDisplayTimeScale);
}

void AdsManager::Awake() {
    OVManager* root = RegistrationRoot();
    if (!root) return;
    root->adsManager = this;
    DATA_PRIVACY_URL = root->ovConfig.dataPrivacyUrl;
    SetActive(iBanner, false);
    SetActive(iInterstitial, false);
    // One configured key is enough to start the service; formats without a key are skipped when
    // they are set up. With no key the service stays null, which is why many methods here check
    // it.
    if (!GetInterstitialKey().empty() || !GetRewardedKey().empty() || !GetBannerKey().empty()) StartService();
    else NotInitialised();
}

void AdsManager::Update() {
    // Unscaled time keeps the interval running while the game's time scale is 0. The last step can
    // go below zero, say 0.01 - 0.016, so readiness is tested with <= 0.
    if (_delayInterstitial > 0.0f) _delayInterstitial -= engine::Time::unscaledDeltaTime();
    if (_service) _service->Tick(engine::Time::unscaledDeltaTime());
}

std::string AdsManager::GetInterstitialKey() const {
    const OVManager* root = ovManager();
    return root ? root->ovConfig.AndroidInterstitial : "";
}

std::string AdsManager::GetRewardedKey() const {
    const OVManager* root = ovManager();
    return root ? root->ovConfig.AndroidRewarded : "";
}

std::string AdsManager::GetBannerKey() const {
    const OVManager* root = ovManager();
    return root ? root->ovConfig.AndroidBanner : "";
}

AnalyticsManager* AdsManager::Analytics() const {
    const OVManager* root = ovManager();
    return root ? root->analyticsManager.Get() : nullptr;
}

void AdsManager::StartService() {
    // Needs a root, which Awake has checked before it calls this.
    const OVConfig& config = ovManager()->ovConfig;
    _service = std::make_unique<HouseAdsService>(config.houseAds, GetNode());
    _service->SetUserId(OVConfig::deviceKey());
    _service->SetVerboseLogging((config.activeLogs & OVConfig::LOG_MEDIATION) != 0);
    // Comes last so that the user id and logging are set before the ready callback can run.
    _service->Initialize([this](const HouseAdsService::SdkConfiguration& c) { OnServiceReady(c); });
}

void AdsManager::OnServiceReady(const HouseAdsService::SdkConfiguration& configuration) {
    // Stored before any ad is set up, because the session records and revenue keys use its country
    // code.
    _sdkConfiguration = configuration;
    if (const OVManager* root = ovManager(); root && root->mmpManager) root->mmpManager->Init();
    InitAds();
}

void AdsManager::InitAds() {
    const OVManager* root = ovManager();
    // Sums saved earlier must be in place before a format can report revenue, or new payments
    // would start again from zero and overwrite them.
    _revenue = root && root->dataManager ? root->dataManager->GetKestrelRevenue() : std::map<std::string, double>{};
    if (root && root->ovConfig.UseBanners) InitBanner();
    InitInterstitial();
    InitRewarded();
}

// Rewarded

void AdsManager::InitRewarded() {
    // Without a key the enabled flag is not set here and nothing is loaded. Otherwise all handlers
    // are attached before the load at the end, so that none of its events is missed.
    if (GetRewardedKey().empty()) return;
    _isEnableRewarded = true;
    HouseAdsService::Events& on = _service->On(Format::Rewarded);
    on.loaded = [](const AdInfo&) {};
    on.loadFailed = [this](const std::string&, const std::string&) {
        // Each failed load schedules another, so attempts go on at this spacing until one
        // succeeds.
        engine::Scheduler::Instance().Invoke(this, RETRY_DELAY, [this] { LoadRewardedAd(); });
    };
    on.displayed = [this](const AdInfo&) {
        _rewardedVisible = true;
        TimeScaleOff();
        if (AnalyticsManager* analytics = Analytics()) analytics->RewardedShow();
        if (const OVManager* root = ovManager(); root && root->dataManager) root->dataManager->IncrementRewardedsNb();
    };
    on.displayFailed = [this](const AdInfo&, const std::string&) {
        LoadRewardedAd();
        // The request would otherwise wait for a hidden event that never comes.
        ResumeMusic();
        // The stored callback is cleared before it runs. It can therefore run once only, and a
        // callback that asks for another ad can store a new one without losing it.
        if (auto action = std::exchange(aRewarded, nullptr)) action(false);
    };
    // Only notes the reward; the caller hears of it when the ad is hidden, so this event has to
    // come before that one.
    on.rewardReceived = [this](const AdInfo&) { _finishRewarded = true; };
    on.clicked = [this](const AdInfo&) {
        if (AnalyticsManager* analytics = Analytics()) analytics->RewardedClick();
    };
    on.hidden = [this](const AdInfo&) { OnRewardedHidden(); };
    on.revenuePaid = [this](const AdInfo& info) {
        AddToSession(Format::Rewarded, info);
        ReportRevenue(info);
    };
    LoadRewardedAd();
}

void AdsManager::OnRewardedHidden() {
    _rewardedVisible = false;
    // Time and music are restored before the callback, so the caller's code runs in a game that is
    // moving again.
    TimeScaleOn();
    LoadRewardedAd();
    ResumeMusic();
    if (auto action = std::exchange(aRewarded, nullptr)) action(_finishRewarded);
    // Gives the player a full interval without interstitials after a rewarded ad.
    if (ShouldResetDelayAfterRewarded()) _delayInterstitial = GetInterstitialDelay();
}

bool AdsManager::ShouldResetDelayAfterRewarded() const {
    const OVManager* root = ovManager();
    const bool configured = root && root->ovConfig.rewardedResetDelay;
    // The override wins when it is True or False, and any other value leaves the configured
    // setting. Configured true with False gives false; configured false with True gives true.
    return configured ? rewardedResetDelayOverride != BooleanOverride::False
                      : rewardedResetDelayOverride == BooleanOverride::True;
}

bool AdsManager::IsRewardedAdReady() const {
    return _isEnableRewarded && _service && _service->IsReady(Format::Rewarded, GetRewardedKey());
}

void AdsManager::LoadRewardedAd() {
    if (_service) _service->Load(Format::Rewarded, GetRewardedKey());
}

// The callback gets true only if the reward was earned. When no ad is ready it runs with false
// before this returns false; after a return of true, the result comes from the hidden or
// display-failed handler.
bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    aRewarded = std::move(action);
    if (IsRewardedAdReady()) {
        PauseMusic();
        // Cleared before showing, or a reward earned in an earlier ad would count for this one.
        _finishRewarded = false;
        _service->Show(Format::Rewarded, GetRewardedKey());
        return true;
    }
    if (auto callback = std::exchange(aRewarded, nullptr)) callback(false);
    return false;
}

// Interstitials

void AdsManager::InitInterstitial() {
    if (GetInterstitialKey().empty()) return;
    _isEnableInterstitial = true;
    // The interval starts full, so no unforced interstitial appears right after setup.
    _delayInterstitial = GetInterstitialDelay();
    HouseAdsService::Events& on = _service->On(Format::Interstitial);
    on.loaded = [](const AdInfo&) {};
    on.loadFailed = [this](const std::string&, const std::string&) {
        engine::Scheduler::Instance().Invoke(this, RETRY_DELAY, [this] { LoadInterstitial(); });
    };
    on.displayed = [this](const AdInfo&) {
        _interstitialVisible = true;
        TimeScaleOff();
        if (AnalyticsManager* analytics = Analytics()) analytics->InterstitialShow();
        if (const OVManager* root = ovManager(); root && root->dataManager)
            root->dataManager->IncrementInterstitialsNb();
    };
    on.displayFailed = [this](const AdInfo&, const std::string&) {
        LoadInterstitial();
        // The transition behind the interstitial must go on even though none was shown.
        ResumeMusic();
        ShowInterstitialCover(false);
        // Takes no result, unlike the rewarded callback: the caller continues in the same way
        // whether or not an ad was seen.
        if (auto action = std::exchange(aInterstitial, nullptr)) action();
    };
    on.clicked = [this](const AdInfo&) {
        if (AnalyticsManager* analytics = Analytics()) analytics->InterstitialClick();
    };
    on.hidden = [this](const AdInfo&) { OnInterstitialHidden(); };
    on.revenuePaid = [this](const AdInfo& info) {
        AddToSession(Format::Interstitial, info);
        ReportRevenue(info);
    };
    LoadInterstitial();
}

void AdsManager::OnInterstitialHidden() {
    _interstitialVisible = false;
    TimeScaleOn();
    LoadInterstitial();
    ResumeMusic();
    ShowInterstitialCover(false);
    if (auto action = std::exchange(aInterstitial, nullptr)) action();
    // The interval is counted from the end of the ad, not from its start.
    _delayInterstitial = GetInterstitialDelay();
}

// ignoreDelay skips the interval alone; the ad must still be allowed, enabled and loaded.
bool AdsManager::IsInterstitial(bool ignoreDelay) const {
    return _canDisplayInterstitial && _isEnableInterstitial && (_delayInterstitial <= 0.0f || ignoreDelay) &&
           _service && _service->IsReady(Format::Interstitial, GetInterstitialKey());
}

// The action is run in either case: at once when this returns false, or after the ad is hidden or
// fails to display when it returns true.
bool AdsManager::ShowInterstitial(std::function<void()> action, float delay, bool force) {
    if (IsInterstitial(force)) {
        // A negative delay shows the ad at once without the cover, 0 shows both at once, and 2
        // puts the cover up and the ad follows after a delay of 2. The cover comes down when the
        // ad is hidden or fails.
        ShowInterstitialCover(delay >= 0.0f);
        PauseMusic();
        aInterstitial = std::move(action);
        if (delay <= 0.0f) _ShowInterstitial();
        else engine::Scheduler::Instance().Invoke(this, delay, [this] { _ShowInterstitial(); });
        return true;
    }
    // A refused request sets the flag again, so a false value holds back a single request and the
    // next one may show.
    _canDisplayInterstitial = true;
    if (action) action();
    return false;
}

void AdsManager::_ShowInterstitial() {
    if (_service) _service->Show(Format::Interstitial, GetInterstitialKey());
}

void AdsManager::LoadInterstitial() {
    if (_service) _service->Load(Format::Interstitial, GetInterstitialKey());
}

float AdsManager::GetInterstitialDelay() const {
    // An override of 0 counts and means no interval; a negative one means that none is set.
    if (delayInterstitialOverride >= 0.0f) return delayInterstitialOverride;
    const OVManager* root = ovManager();
    return root ? root->ovConfig.InterstitialInterval : 20.0f;
}

void AdsManager::ShowInterstitialCover(bool show) const { SetActive(iInterstitial, show); }

// Banner

void AdsManager::InitBanner() {
    // Done before the key check, so the background gets its colour even when no banner is
    // configured.
    SetBannerTransparency();
    if (GetBannerKey().empty()) return;
    _isEnableBanner = true;
    _service->CreateBanner(GetBannerKey(), BANNER_PLACEMENT);
    HouseAdsService::Events& on = _service->On(Format::Banner);
    on.clicked = [this](const AdInfo&) {
        if (AnalyticsManager* analytics = Analytics()) analytics->BannerClick();
    };
    on.loaded = [this](const AdInfo&) {
        if (AnalyticsManager* analytics = Analytics()) analytics->BannerShow();
    };
    on.revenuePaid = [this](const AdInfo& info) {
        AddToSession(Format::Banner, info);
        ReportRevenue(info);
    };
    // Shows the banner. It has to follow the enabled flag, since HideBanner returns early without
    // it.
    HideBanner(false);
}

void AdsManager::HideBanner(bool hide) {
    if (!_isEnableBanner) {
        NotInitialised();
        return;
    }
    // Records the last requested state alongside the change to the service and background.
    _bannerHide = hide;
    if (hide) _service->HideBanner();
    else _service->ShowBanner();
    SetActive(iBanner, !hide);
}

void AdsManager::SetBannerTransparency() {
    if (!iBanner) return;
    const OVManager* root = ovManager();
    const bool transparentByDefault = root && root->ovConfig.TransparentBannerBackground;
    // One value fills all four channels: 0 is fully transparent and 1 is opaque white. The
    // override matters only where it goes against the default, so a transparent default with False
    // gives 1.
    const float x = transparentByDefault ? (_bannerTransparencyOverride == BooleanOverride::False ? 1.0f : 0.0f)
                                         : (_bannerTransparencyOverride == BooleanOverride::True ? 0.0f : 1.0f);
    iBanner->color = {x, x, x, x};
}

void AdsManager::SetBannerTransparencyOverride(BooleanOverride value) {
    _bannerTransparencyOverride = value;
    SetBannerTransparency();
}

// Shared

void AdsManager::TimeScaleOff() {
    if (_timeScaleHeld) return;  // a second display must not save the frozen 0 as the game's scale
    _timeScaleHeld = true;
    // Keeps the game's own scale, so a game slowed to 0.5 returns to 0.5 and not to 1.
    _onDisplayTimeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.0f);
}

void AdsManager::TimeScaleOn() {
    // Without a hold there is no saved scale to restore, so a stray hidden event leaves the game's
    // time alone.
    if (!_timeScaleHeld) return;
    _timeScaleHeld = false;
    engine::Time::SetTimeScale(_onDisplayTimeScale);
}

void AdsManager::PauseMusic() const {
    if (const OVManager* root = ovManager(); root && root->soundManager) root->soundManager->PauseMusic();
}

void AdsManager::ResumeMusic() const {
    if (const OVManager* root = ovManager(); root && root->soundManager) root->soundManager->UnPauseMusic();
}

void AdsManager::AddToSession(Format format, const AdInfo& info) {
    AnalyticsManager* analytics = Analytics();
    // Without an analytics manager there is no session to add to, and the record is dropped.
    if (!analytics) return;
    AnalyticsManager::AdData data;
    data.revenue = static_cast<float>(info.revenue);
    data.country_code = _sdkConfiguration.countryCode;
    data.network_name = info.networkName;
    data.ad_unit_id = info.adUnitId;
    data.network_placement = info.networkPlacement;
    data.placement = info.placement;
    data.creative_id = info.creativeId;
    AnalyticsManager::SessionData& session = analytics->GetSession();
    switch (format) {
        case Format::Interstitial: session.ads_interstitial.push_back(data); break;
        case Format::Rewarded: session.ads_rewarded.push_back(data); break;
        case Format::Banner: session.ads_banner.push_back(data); break;
    }
}

// Collects small payments and reports them as one event. If the threshold were 0.01, payments of
// 0.004, 0.004 and 0.003 under one key would be saved as 0.004, then 0.008, and then reported as
// 0.011.
void AdsManager::ReportRevenue(const AdInfo& info) {
    const OVManager* root = ovManager();
    // Sums are kept apart by format, network and country, so payments from different sources do
    // not add up together.
    const std::string key = info.format + info.networkName + _sdkConfiguration.countryCode;
    double value = info.revenue;
    const auto save = [this, root] {
        if (root && root->dataManager) root->dataManager->SetKestrelRevenue(_revenue);
    };
    if (const auto it = _revenue.find(key); it != _revenue.end()) {
        value += it->second;
        if (value < REVENUE_THRESHOLD) {
            it->second = value;
            save();
            return;
        }
        // The sum is about to be reported, so the next payment under this key starts from nothing.
        _revenue.erase(it);
    } else if (value < REVENUE_THRESHOLD) {
        _revenue[key] = value;
        save();
        return;
    }
    if (root && root->analyticsEvents)
        root->analyticsEvents->LogEvent("ad_impression", {{"ad_platform", std::string(HouseAdsService::NAME)},
                                                          {"ad_source", info.networkName},
                                                          {"ad_unit_name", info.adUnitId},
                                                          {"ad_format", info.format},
                                                          {"value", value},
                                                          {"currency", std::string("USD")}});
    // Saves after the removal, so that a reported sum is not loaded and counted again.
    save();
}

// Returns true when a consent dialog or the privacy page was opened. The dialog is used in a
// consent region, the page everywhere else.
bool AdsManager::DisplayGDPR() {
    if (_service && _service->IsConsentRegion()) {
        _service->ShowConsentDialog([](bool accepted) {
            // Looks up the root when the answer arrives and captures nothing, so the callback does
            // not depend on this manager still existing.
            if (const OVManager* root = OVManager::instance(); root && root->gdprManager)
                root->gdprManager->OnConsentAnswered(accepted);
        });
        return true;
    }
    // The address check comes first, so text that is not a web address is never passed to Open.
    return UrlOpener::IsWebAddress(DATA_PRIVACY_URL) && UrlOpener::Open(DATA_PRIVACY_URL);
}

void AdsManager::ShowMediationDebugger() {
    if (_service) _service->ShowDebugView();
}

}
