/*
 * Puts rewarded, interstitial and banner advertisements behind one component that owns the
 * HouseAdsService. Callers request an advertisement and hand over a callback, then read the state
 * back through const accessors. The consent fields are public because the analytics manager copies
 * them into its session record when that record closes. Music, time scale and visibility are
 * shared state for the whole game, so the paired private and public methods that change them
 * belong together.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/scene/Ref.h"
#include "framework/BaseManager.h"
#include "framework/HouseAdsService.h"

namespace engine {
class Image;
}

namespace Orvanta::Playframe {

class AnalyticsManager;

// Three states, so that a setting can be left alone or forced either way. False is 2, not 0:
// compare with the named values, since a cast to bool would turn False into true.
enum class BooleanOverride { NoOverride = 0, True = 1, False = 2 };

// Banner, interstitial and rewarded advertisements through the mediation service: loading and
// retries, interstitial pacing in real time, the frozen game while one covers it, counting and revenue.
class AdsManager : public BaseManager {
    ENGINE_COMPONENT(AdsManager)
public:
    static constexpr const char* BANNER_PLACEMENT = "MY_BANNER_PLACEMENT";
    static constexpr float RETRY_DELAY = 2.0f;
    static constexpr double REVENUE_THRESHOLD = 0.0001;
    static inline std::string DATA_PRIVACY_URL;  // from the configuration

    bool isConsentFlowShown = false;
    int consentFlowStatus = 0;
    engine::Ref<engine::Image> iInterstitial;
    engine::Ref<engine::Image> iBanner;
    // Both callbacks are empty until assigned, and calling an empty std::function throws
    // std::bad_function_call, so test them first.
    std::function<void(bool)> aRewarded;
    std::function<void()> aInterstitial;
    float delayInterstitialOverride = -1.0f;
    BooleanOverride rewardedResetDelayOverride = BooleanOverride::NoOverride;

    AdsManager();
    ~AdsManager() override;

    bool rewardedVisible() const { return _rewardedVisible; }
    bool interstitialVisible() const { return _interstitialVisible; }
    float delayInterstitial() const { return _delayInterstitial; }
    BooleanOverride bannerTransparencyOverride() const { return _bannerTransparencyOverride; }
    void SetBannerTransparencyOverride(BooleanOverride value);

    bool ShowRewarded(std::function<void(bool)> action);
    bool IsRewardedAdReady() const;
    bool IsRewardBasedVideo() const { return IsRewardedAdReady(); }
    void LoadRewardedAd();
    bool ShowInterstitial(std::function<void()> action = nullptr, float delay = -1.0f, bool force = false);
    bool IsInterstitial(bool ignoreDelay = false) const;
    void _ShowInterstitial();
    void LoadInterstitial();
    float GetInterstitialDelay() const;
    void HideBanner(bool hide);
    void SetBannerTransparency();
    // Decides how the analytics manager files a frame once its load frames are over: true adds it
    // to the advertisement totals, false to the totals without advertisements.
    bool IsInterstitialOrRewardedVisible() const { return _rewardedVisible || _interstitialVisible; }
    void TimeScaleOff();
    void TimeScaleOn();
    // The consent dialog in the consent region, else the privacy address in the browser; false when
    // neither shows (no web address is configured, or it cannot be opened).
    bool DisplayGDPR();
    void ShowMediationDebugger();
    std::string GetAppTrackingStatus() const { return ""; }

    std::string GetInterstitialKey() const;
    std::string GetRewardedKey() const;
    std::string GetBannerKey() const;

    // The manager keeps ownership. The pointer is null before a service exists and must not be
    // kept beyond the manager's life.
    HouseAdsService* Service() const { return _service.get(); }
    // Refers to the live map, not a snapshot: copy it to compare revenue before and after.
    const std::map<std::string, double>& RevenueAccumulator() const { return _revenue; }
    bool IsBannerHidden() const { return _bannerHide; }

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

private:
    using Format = HouseAdsService::Format;
    using AdInfo = HouseAdsService::AdInfo;

    void StartService();
    void OnServiceReady(const HouseAdsService::SdkConfiguration& configuration);
    void InitAds();
    void InitBanner();
    void InitInterstitial();
    void InitRewarded();
    void OnRewardedHidden();
    void OnInterstitialHidden();
    void ReportRevenue(const AdInfo& info);
    void AddToSession(Format format, const AdInfo& info);
    bool ShouldResetDelayAfterRewarded() const;
    void PauseMusic() const;
    void ResumeMusic() const;
    void ShowInterstitialCover(bool show) const;
    AnalyticsManager* Analytics() const;

    std::unique_ptr<HouseAdsService> _service;
    HouseAdsService::SdkConfiguration _sdkConfiguration;
    bool _rewardedVisible = false;
    bool _interstitialVisible = false;
    bool _finishRewarded = false;
    float _delayInterstitial = 0.0f;
    BooleanOverride _bannerTransparencyOverride = BooleanOverride::NoOverride;
    bool _isEnableRewarded = false;
    bool _isEnableInterstitial = false;
    bool _isEnableBanner = false;
    // Starts as hidden, so IsBannerHidden reports true until something shows the banner.
    bool _bannerHide = true;
    bool _canDisplayInterstitial = false;
    float _onDisplayTimeScale = 1.0f;
    bool _timeScaleHeld = false;
    std::map<std::string, double> _revenue;
};

}
