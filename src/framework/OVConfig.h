#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Orvanta::Playframe {

// The framework's configuration asset ("OVConfigData"): content, read once at start-up.
// Keys of the JSON file are the field names; a missing key keeps the default below.
class OVConfig {
public:
    static inline const std::string VERSION = "2.1.0";
    static constexpr int LOG_RESOURCES = 1;
    static constexpr int LOG_REQUESTS = 2;
    static constexpr int LOG_MEDIATION = 4;

    struct Notification {
        std::string key, title, message;
        int minutes = 0;
        bool repeats = false, optionAlert = true, optionSound = true, optionBadge = true;
        int numberBadge = 0;
    };

    // One kind of house advertisement: how often and how fast it loads, how it shows, what it earns.
    struct HouseAdKind {
        float fillRate = 1.0f;         // chance that a load finds an advertisement
        float loadTime = 1.0f;         // real seconds a load takes
        float displayFailRate = 0.0f;  // chance that showing a ready advertisement fails
        float duration = 5.0f;         // real seconds until the advertisement has been watched
        float closeAfter = 5.0f;       // real seconds until the close button shows
        float refresh = 30.0f;         // banner only: real seconds between two banner loads
        double revenue = 0.0;          // USD earned per display
    };

    struct HouseAds {
        float initDelay = 0.5f;  // real seconds before the service reports ready
        std::string countryCode = "US";
        bool consentRegion = false;  // the consent regulation applies to the player
        HouseAdKind interstitial, rewarded, banner;
    };

    std::string gameOvId;
    bool Vibration = false;
    bool VibrationDebugLog = false;
    bool SoundEffect = false;
    bool SoundMusic = false;
    bool NotifAuthorizationAlert = true;
    bool NotifAuthorizationBadge = true;
    bool NotifAuthorizationSound = true;
    std::vector<Notification> NotificationsAuto;
    unsigned ABVersion = 1;
    std::string ABForcedSample;
    std::vector<std::string> ABSamples;
    bool ABDebugLog = true;
    bool UseBanners = true;
    bool UseBannersInEditor = true;
    bool TransparentBannerBackground = false;
    float InterstitialInterval = 20.0f;
    bool rewardedResetDelay = false;
    int activeLogs = 0;
    std::string Name;
    std::string socialAppId, socialClientToken, storeAppId;
    bool useMmp = true;
    std::string mediationAppId;
    std::string AndroidInterstitial, AndroidRewarded, AndroidBanner;
    std::string IosInterstitial, IosRewarded, IosBanner;
    std::string dataPrivacyUrl;
    // Analytics server base addresses, both ending in "/v"; empty sends nothing.
    std::string analyticsUrl, analyticsDevUrl;
    float requestTimeout = 10.0f;  // seconds
    HouseAds houseAds;

    // From the content store; a missing or broken asset gives the defaults, with a log line.
    static OVConfig Create(const std::string& path = "OVConfigData");
    static OVConfig FromJson(const nlohmann::json& data, const std::string& source);

    // Store builds: the developer log categories are switched off whatever the asset says.
    void ForceLogsOff();

    // A random identifier made once per install and kept in the save store.
    static std::string deviceKey();
    static std::string GetAndroidId();
};

}
