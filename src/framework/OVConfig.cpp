/*
 * Turns the JSON configuration into an OVConfig and supplies the per-install device key. Create
 * fetches the asset and hands it to FromJson, which starts from an object with the default values
 * and overwrites the members that the JSON names with the right type. ConfigReader does the
 * checking, so a wrong member costs a log line and its own value, not the whole configuration.
 * Nested sections get a reader of their own, with a longer source name for the log.
 */
#include "framework/OVConfig.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "framework/ADataManager.h"
#include "framework/Guid.h"

namespace Orvanta::Playframe {

namespace {
const char* const kDeviceKey = "OV_DEVICE_KEY";

// Reads the members a JSON object names; a member of the wrong type keeps the default, with a log line.
class ConfigReader {
public:
    // The JSON is held by reference and must outlive the reader, while the source name is the
    // reader's own.
    ConfigReader(const nlohmann::json& data, std::string source) : data_(data), source_(std::move(source)) {}

    template <class T>
    void Read(const char* name, T& value) const {
        const auto it = data_.find(name);
        // A null counts as a missing member: the default stays and nothing is logged.
        if (it == data_.end() || it->is_null()) return;
        // Checked first because get throws on a type it cannot convert.
        if (!Matches<T>(*it)) {
            engine::Log::Error("[Playframe][CONFIG] " + source_ + ": \"" + name + "\" has the wrong type");
            return;
        }
        value = it->get<T>();
    }

    ConfigReader Child(const char* name) const {
        const auto it = data_.find(name);
        if (it != data_.end() && it->is_object()) return ConfigReader(*it, source_ + "." + name);
        // A missing section, or one that is not an object, reads as an empty object, so its
        // members all keep their defaults and callers need no test.
        return ConfigReader(Empty(), source_);
    }

    const nlohmann::json& Array(const char* name) const {
        const auto it = data_.find(name);
        if (it != data_.end() && it->is_array()) return *it;
        // Static because a reference to it is returned; a local array would be gone by then.
        static const nlohmann::json none = nlohmann::json::array();
        return none;
    }

private:
    static const nlohmann::json& Empty() {
        static const nlohmann::json empty = nlohmann::json::object();
        return empty;
    }

    template <class T>
    static bool Matches(const nlohmann::json& j) {
        // The order matters: bool and unsigned are integral types too, so they must be tested
        // before the general integer case. A value of -1 is refused for ABVersion, which is
        // unsigned, but accepted for activeLogs, an int. A float member such as
        // InterstitialInterval takes both 20 and 20.5, whereas an int member refuses 20.5.
        if constexpr (std::is_same_v<T, bool>) return j.is_boolean();
        else if constexpr (std::is_same_v<T, std::string>) return j.is_string();
        else if constexpr (std::is_same_v<T, unsigned>) return j.is_number_unsigned();
        else if constexpr (std::is_integral_v<T>) return j.is_number_integer();
        else if constexpr (std::is_arithmetic_v<T>) return j.is_number();
        else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            if (!j.is_array()) return false;
            // One entry that is not a string refuses the whole list, so a list is never taken over
            // in part.
            for (const auto& e : j)
                if (!e.is_string()) return false;
            return true;
        }
        return false;
    }

    const nlohmann::json& data_;
    std::string source_;
};

// Members the section lacks keep the values already in kind, so the caller's object must hold the
// defaults beforehand.
void ReadHouseAdKind(const ConfigReader& r, OVConfig::HouseAdKind& kind) {
    r.Read("fillRate", kind.fillRate);
    r.Read("loadTime", kind.loadTime);
    r.Read("displayFailRate", kind.displayFailRate);
    r.Read("duration", kind.duration);
    r.Read("closeAfter", kind.closeAfter);
    r.Read("refresh", kind.refresh);
    r.Read("revenue", kind.revenue);
}

// The source names the list and not the position, so a log line for a wrong member does not tell
// which entry it was in.
OVConfig::Notification ReadNotification(const nlohmann::json& j, const std::string& source) {
    OVConfig::Notification n;
    const ConfigReader r(j, source);
    r.Read("key", n.key);
    r.Read("title", n.title);
    r.Read("message", n.message);
    r.Read("minutes", n.minutes);
    r.Read("repeats", n.repeats);
    r.Read("optionAlert", n.optionAlert);
    r.Read("optionSound", n.optionSound);
    r.Read("optionBadge", n.optionBadge);
    r.Read("numberBadge", n.numberBadge);
    return n;
}
}

OVConfig OVConfig::Create(const std::string& path) {
    const nlohmann::json* data = engine::ContentStore::Json(path);
    // A failure here still yields a usable configuration, so callers get no error result and the
    // log line is the one sign of it.
    if (!data || !data->is_object()) {
        engine::Log::Error("[Playframe][CONFIG] " + path + " is missing or not a JSON object: using the defaults");
        return OVConfig{};
    }
    return FromJson(*data, path);
}

OVConfig OVConfig::FromJson(const nlohmann::json& data, const std::string& source) {
    OVConfig c;
    const ConfigReader r(data, source);
    r.Read("gameOvId", c.gameOvId);
    r.Read("Vibration", c.Vibration);
    r.Read("VibrationDebugLog", c.VibrationDebugLog);
    r.Read("SoundEffect", c.SoundEffect);
    r.Read("SoundMusic", c.SoundMusic);
    r.Read("NotifAuthorizationAlert", c.NotifAuthorizationAlert);
    r.Read("NotifAuthorizationBadge", c.NotifAuthorizationBadge);
    r.Read("NotifAuthorizationSound", c.NotifAuthorizationSound);
    // Entries that are not objects are skipped without a log line; the others keep their order.
    for (const auto& n : r.Array("NotificationsAuto"))
        if (n.is_object()) c.NotificationsAuto.push_back(ReadNotification(n, source + ".NotificationsAuto"));
    r.Read("ABVersion", c.ABVersion);
    r.Read("ABForcedSample", c.ABForcedSample);
    r.Read("ABSamples", c.ABSamples);
    r.Read("ABDebugLog", c.ABDebugLog);
    r.Read("UseBanners", c.UseBanners);
    r.Read("UseBannersInEditor", c.UseBannersInEditor);
    r.Read("TransparentBannerBackground", c.TransparentBannerBackground);
    r.Read("InterstitialInterval", c.InterstitialInterval);
    r.Read("rewardedResetDelay", c.rewardedResetDelay);
    r.Read("activeLogs", c.activeLogs);
    r.Read("Name", c.Name);
    r.Read("socialAppId", c.socialAppId);
    r.Read("socialClientToken", c.socialClientToken);
    r.Read("storeAppId", c.storeAppId);
    r.Read("useMmp", c.useMmp);
    r.Read("mediationAppId", c.mediationAppId);
    r.Read("AndroidInterstitial", c.AndroidInterstitial);
    r.Read("AndroidRewarded", c.AndroidRewarded);
    r.Read("AndroidBanner", c.AndroidBanner);
    r.Read("IosInterstitial", c.IosInterstitial);
    r.Read("IosRewarded", c.IosRewarded);
    r.Read("IosBanner", c.IosBanner);
    r.Read("dataPrivacyUrl", c.dataPrivacyUrl);
    r.Read("analyticsUrl", c.analyticsUrl);
    r.Read("analyticsDevUrl", c.analyticsDevUrl);
    r.Read("requestTimeout", c.requestTimeout);
    // Child readers extend the source name: with the default path, a wrong fillRate of the banner
    // is logged under "OVConfigData.houseAds.banner".
    const ConfigReader ads = r.Child("houseAds");
    ads.Read("initDelay", c.houseAds.initDelay);
    ads.Read("countryCode", c.houseAds.countryCode);
    ads.Read("consentRegion", c.houseAds.consentRegion);
    ReadHouseAdKind(ads.Child("interstitial"), c.houseAds.interstitial);
    ReadHouseAdKind(ads.Child("rewarded"), c.houseAds.rewarded);
    ReadHouseAdKind(ads.Child("banner"), c.houseAds.banner);
    return c;
}

// Changes this object alone, so it has to be called on the configuration in use after it was
// created; a newly created one has the asset's values again.
void OVConfig::ForceLogsOff() {
    activeLogs = 0;
    ABDebugLog = false;
}

std::string OVConfig::deviceKey() {
    std::string key = ADataManager::GetString(kDeviceKey, "");
    // An empty stored value counts as no key. The new identifier is saved before it is returned,
    // so later calls read the same one back.
    if (key.empty()) {
        key = Guid::NewV4();
        ADataManager::SetString(kDeviceKey, key);
    }
    return key;
}

std::string OVConfig::GetAndroidId() { return "com.orvanta.crowdquiz"; }

}
