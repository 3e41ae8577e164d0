/*
 * Keeps the framework's persistent values in ADataManager, one string key per value, and turns
 * some counters into one-time milestone events. An ad counter is read from the store, written back
 * plus one, and the new count goes to CheckMmpEvent. That method looks for an equal milestone,
 * checks the stored flag for the event, sends it through the root's mmpManager, sets the flag and
 * logs the same name to analytics. The root and its managers are looked up at each use and may be
 * null.
 */
#include "framework/OVDataManager.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/ADataManager.h"
#include "framework/AnalyticsEvents.h"
#include "framework/MmpManager.h"
#include "framework/OVManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(OVDataManager)

void OVDataManager::Awake() {
    OVManager* root = RegistrationRoot();
    if (!root) return;
    root->dataManager = this;
    // The stamp is written only when the key is missing, so later launches keep the first one and
    // GetDiffTimestamp measures from it.
    if (!ADataManager::HasKey(TIMESTAMP)) ADataManager::SetInt(TIMESTAMP, GetTimestamp());
}

bool OVDataManager::GetSwitch(const std::string& key, int defaultValue) {
    // Only a stored 1 means on; 0 or another number reads as off.
    return ADataManager::GetInt(key, defaultValue) == 1;
}

void OVDataManager::ToggleSwitch(const std::string& key, int defaultValue) {
    // The flip starts from the default when nothing is stored: with a default of 1 the switch
    // reads as on, so the first toggle stores 0.
    ADataManager::SetInt(key, GetSwitch(key, defaultValue) ? 0 : 1);
}

bool OVDataManager::GetVibration() const { return GetSwitch(VIBRATION, DEFAULT_VIBRATION); }
void OVDataManager::ToggleVibration() const { ToggleSwitch(VIBRATION, DEFAULT_VIBRATION); }
void OVDataManager::SetVibration(bool on) const { ADataManager::SetInt(VIBRATION, on ? 1 : 0); }
bool OVDataManager::GetSoundEffect() const { return GetSwitch(SOUNDEFFECT, DEFAULT_SOUNDEFFECT); }
void OVDataManager::ToggleSoundEffect() const { ToggleSwitch(SOUNDEFFECT, DEFAULT_SOUNDEFFECT); }
void OVDataManager::SetSoundEffect(bool on) const { ADataManager::SetInt(SOUNDEFFECT, on ? 1 : 0); }
bool OVDataManager::GetSoundMusic() const { return GetSwitch(SOUNDMUSIC, DEFAULT_SOUNDMUSIC); }
void OVDataManager::ToggleSoundMusic() const { ToggleSwitch(SOUNDMUSIC, DEFAULT_SOUNDMUSIC); }
void OVDataManager::SetSoundMusic(bool on) const { ADataManager::SetInt(SOUNDMUSIC, on ? 1 : 0); }

// "EN" is only the fallback for a missing key. Callers that must tell a stored language from this
// fallback ask HasLanguage.
std::string OVDataManager::GetLanguage() const { return ADataManager::GetString(LANGUAGE, "EN"); }
void OVDataManager::SetLanguage(const std::string& language) const { ADataManager::SetString(LANGUAGE, language); }
bool OVDataManager::HasLanguage() const { return ADataManager::HasKey(LANGUAGE); }

bool OVDataManager::GetGdprAds() const { return ADataManager::GetBool(GDPR_ADS, true); }
void OVDataManager::SetGdprAds(bool consent) const { ADataManager::SetBool(GDPR_ADS, consent); }
bool OVDataManager::GetGdprAnalytics() const { return ADataManager::GetBool(GDPR_ANALYTICS, true); }
void OVDataManager::SetGdprAnalytics(bool analytics) const { ADataManager::SetBool(GDPR_ANALYTICS, analytics); }
bool OVDataManager::GetIosConsentFlowShown() const { return ADataManager::GetBool(IOS_CONSENT_SHOWN, false); }
void OVDataManager::SetIosConsentFlowShown() const { ADataManager::SetBool(IOS_CONSENT_SHOWN, true); }

int OVDataManager::GetPlayerLaunchCount() const { return ADataManager::GetInt(PLAYER_LAUNCH_COUNT, 0); }
void OVDataManager::SetPlayerLaunchCount(int amount) const { ADataManager::SetInt(PLAYER_LAUNCH_COUNT, amount); }
void OVDataManager::IncrementPlayerLaunchCount() const { SetPlayerLaunchCount(GetPlayerLaunchCount() + 1); }
int OVDataManager::GetPlayerGameCount() const { return ADataManager::GetInt(PLAYER_GAME_COUNT, 0); }
void OVDataManager::SetPlayerGameCount(int amount) const { ADataManager::SetInt(PLAYER_GAME_COUNT, amount); }
void OVDataManager::IncrementPlayerGameCount() const { SetPlayerGameCount(GetPlayerGameCount() + 1); }

int OVDataManager::GetInterstitialsNb() const { return ADataManager::GetInt(INTERSTITIALS_NB, 0); }

void OVDataManager::IncrementInterstitialsNb() const {
    const int count = GetInterstitialsNb() + 1;
    ADataManager::SetInt(INTERSTITIALS_NB, count);
    // The tenth interstitial gives a count of 10, which is a milestone, so the event is
    // "10_interstitials_watched". A count of 11 matches nothing.
    CheckMmpEvent(count, interstitialsWatchedMilestones, "_interstitials_watched");
}

int OVDataManager::GetRewardedsNb() const { return ADataManager::GetInt(REWARDEDS_NB, 0); }

void OVDataManager::IncrementRewardedsNb() const {
    const int count = GetRewardedsNb() + 1;
    ADataManager::SetInt(REWARDEDS_NB, count);
    CheckMmpEvent(count, rewardedsWatchedMilestones, "_rewardeds_watched");
}

void OVDataManager::IncrementLevelPlayed(int level, bool win) const {
    // The level number itself is compared with the milestones, not how many levels were played.
    // Winning level 5 sends "5_level_reached" once; losing it sends no milestone, yet the finish
    // below is logged either way.
    if (win) CheckMmpEvent(level, levelsReachedMilestones, "_level_reached");
    LogAnalyticsEvent("ov_level_finished");
}

std::string OVDataManager::GetAdvertisingId() const { return ADataManager::GetString(ADVERTISING_ID, ""); }
void OVDataManager::SetAdvertisingId(const std::string& id) const { ADataManager::SetString(ADVERTISING_ID, id); }
std::string OVDataManager::GetPlayerSample() const { return ADataManager::GetString(AB_PLAYER_SAMPLE, ""); }
void OVDataManager::SetPlayerSample(const std::string& sample) const {
    ADataManager::SetString(AB_PLAYER_SAMPLE, sample);
}
bool OVDataManager::HasPlayerSample() const { return ADataManager::HasKey(AB_PLAYER_SAMPLE); }
void OVDataManager::DeletePlayerSample() const { ADataManager::DeleteKey(AB_PLAYER_SAMPLE); }

int OVDataManager::GetTimestamp() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // Integer division drops the part of a second: 1999 ms becomes 1.
    return static_cast<int>(ms / 1000);
}

// Seconds since the stamp that Awake stored. Without a stamp the fallback 0 makes the result the
// full time since the epoch.
int OVDataManager::GetDiffTimestamp() const { return GetTimestamp() - ADataManager::GetInt(TIMESTAMP, 0); }

std::map<std::string, double> OVDataManager::GetKestrelRevenue() const {
    std::map<std::string, double> revenue;
    // A missing key falls back to an empty object, so the loop does not run and the caller gets an
    // empty map.
    const nlohmann::json stored = ADataManager::GetObject(KESTREL_REVENUE, "{}");
    for (const auto& [key, value] : stored.items()) {
        // The type is checked first because get<double> throws on a value such as a string. One
        // bad entry is logged and skipped while the others are kept.
        if (value.is_number()) revenue[key] = value.get<double>();
        else engine::Log::Error("[Playframe][DATA] " + KESTREL_REVENUE + ": \"" + key + "\" is not a number, dropped");
    }
    return revenue;
}

void OVDataManager::SetKestrelRevenue(const std::map<std::string, double>& revenue) const {
    ADataManager::SetObject(KESTREL_REVENUE, nlohmann::json(revenue));
}

// The flag has its own key per event, for example "MMP_EVENT_10_interstitials_watched". An event
// with no stored flag counts as not sent.
bool OVDataManager::IsMmpEventSent(const std::string& name) const { return ADataManager::GetBool(MMP_EVENT + name, false); }

void OVDataManager::SetMmpEventSent(const std::string& name, bool value) const {
    ADataManager::SetBool(MMP_EVENT + name, value);
}

// Sends at most one event per call, and only when value equals a milestone exactly. A value that
// jumps from 9 to 11 does not trigger the milestone 10.
void OVDataManager::CheckMmpEvent(int value, const std::vector<int>& milestones, const std::string& endString) const {
    for (const int milestone : milestones) {
        const std::string name = std::to_string(value) + endString;
        // The flag check matters for values that can come back, such as a level won twice; without
        // it the event would be sent again.
        if (value != milestone || IsMmpEventSent(name)) continue;
        if (const OVManager* root = ovManager(); root && root->mmpManager) root->mmpManager->SendEvent(name);
        SetMmpEventSent(name, true);
        LogAnalyticsEvent("ov_" + name);
        return;
    }
}

// Does nothing when there is no root or no analyticsEvents, so callers need no check of their own.
void OVDataManager::LogAnalyticsEvent(const std::string& name) const {
    if (const OVManager* root = ovManager(); root && root->analyticsEvents) root->analyticsEvents->LogEvent(name);
}

}
