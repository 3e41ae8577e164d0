/*
 * Declares the store keys, the switch defaults, the milestone lists and the typed accessors over
 * them. The setters are const because they change the save store and no member of the object, so
 * code holding a const root can still call them. Vibration, sound effects and music share the
 * private switch helpers, while the ad counters and won levels feed their milestone list to
 * CheckMmpEvent.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "framework/BaseManager.h"

namespace Orvanta::Playframe {

// The framework's persisted settings, consent answers, counters and milestone flags.
// Nothing is cached: every getter reads the save store.
class OVDataManager : public BaseManager {
    ENGINE_COMPONENT(OVDataManager)
public:
    // These strings are the names under which values are saved. Changing one leaves the value
    // saved under the old name unread, and the getter falls back to its default.
    static inline const std::string PLAYER_LAUNCH_COUNT = "OV_PLAYER_LAUNCH_COUNT";
    static inline const std::string PLAYER_GAME_COUNT = "OV_PLAYER_GAME_COUNT";
    static inline const std::string SOUNDEFFECT = "SOUNDEFFECT";
    static inline const std::string SOUNDMUSIC = "SOUNDMUSIC";
    static inline const std::string VIBRATION = "VIBRATION";
    static inline const std::string LANGUAGE = "LANGUAGE";
    static inline const std::string GDPR_ADS = "GDPR_ADS";
    static inline const std::string GDPR_ANALYTICS = "GDPR_ANALYTICS";
    static inline const std::string IOS_CONSENT_SHOWN = "IOS_CONSENT_SHOWN";
    static inline const std::string ADVERTISING_ID = "ADVERTISING_ID";
    static inline const std::string AB_PLAYER_SAMPLE = "OV_PLAYER_SAMPLE";
    static inline const std::string INTERSTITIALS_NB = "INTERSTITIALS_NB";
    static inline const std::string REWARDEDS_NB = "REWARDEDS_NB";
    static inline const std::string TIMESTAMP = "TIMESTAMP";
    static inline const std::string KESTREL_REVENUE = "KESTREL_REVENUE";
    // A prefix, not a full key: the event name is appended to it.
    static inline const std::string MMP_EVENT = "MMP_EVENT_";
    // The switch defaults are ints because switches are stored as 0 or 1; 1 means on until the
    // player changes it.
    static constexpr int DEFAULT_VIBRATION = 1;
    static constexpr int DEFAULT_SOUNDEFFECT = 1;
    static constexpr int DEFAULT_SOUNDMUSIC = 1;

    // Counts are compared with these entries by equality. An entry added below a player's current
    // count will not fire for that player, since the count only goes up by one.
    const std::vector<int> interstitialsWatchedMilestones{10, 15, 20};
    const std::vector<int> rewardedsWatchedMilestones{2, 5, 7};
    // These are level numbers, matched against the level just won.
    const std::vector<int> levelsReachedMilestones{3,   5,   7,   10,  15,  20,  25,  30,  40,
                                                   50,  100, 150, 200, 250, 300, 400, 500};

    bool GetVibration() const;
    void ToggleVibration() const;
    void SetVibration(bool on) const;
    bool GetSoundEffect() const;
    void ToggleSoundEffect() const;
    void SetSoundEffect(bool on) const;
    bool GetSoundMusic() const;
    void ToggleSoundMusic() const;
    void SetSoundMusic(bool on) const;
    std::string GetLanguage() const;
    void SetLanguage(const std::string& language) const;
    bool HasLanguage() const;

    bool GetGdprAds() const;
    void SetGdprAds(bool consent) const;
    bool GetGdprAnalytics() const;
    void SetGdprAnalytics(bool analytics) const;
    bool GetIosConsentFlowShown() const;
    void SetIosConsentFlowShown() const;

    int GetPlayerLaunchCount() const;
    void SetPlayerLaunchCount(int amount) const;
    void IncrementPlayerLaunchCount() const;
    int GetPlayerGameCount() const;
    void SetPlayerGameCount(int amount) const;
    void IncrementPlayerGameCount() const;
    int GetInterstitialsNb() const;
    void IncrementInterstitialsNb() const;
    int GetRewardedsNb() const;
    void IncrementRewardedsNb() const;
    // Stores no play count; it checks the level milestone on a win and logs the finish.
    void IncrementLevelPlayed(int level, bool win) const;

    std::string GetAdvertisingId() const;
    void SetAdvertisingId(const std::string& id) const;
    std::string GetPlayerSample() const;
    void SetPlayerSample(const std::string& sample) const;
    // Looks at the key, not the text, so it can tell a missing sample from a stored empty one;
    // GetPlayerSample returns "" for both.
    bool HasPlayerSample() const;
    void DeletePlayerSample() const;

    static int GetTimestamp();
    int GetDiffTimestamp() const;

    std::map<std::string, double> GetKestrelRevenue() const;
    // Replaces the whole stored object, so a caller adding one entry must start from the map
    // GetKestrelRevenue returns.
    void SetKestrelRevenue(const std::map<std::string, double>& revenue) const;

    bool IsMmpEventSent(const std::string& name) const;
    void SetMmpEventSent(const std::string& name, bool value) const;
    // endString completes the event name after the number, so it has to start with its own
    // underscore.
    void CheckMmpEvent(int value, const std::vector<int>& milestones, const std::string& endString) const;

    void Awake() override;

private:
    static bool GetSwitch(const std::string& key, int defaultValue);
    static void ToggleSwitch(const std::string& key, int defaultValue);
    void LogAnalyticsEvent(const std::string& name) const;
};

}
