#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/BaseManager.h"
#include "framework/MmpManager.h"

namespace Orvanta::Playframe {

// One analytics record per play session, posted to the analytics server when the application
// is paused or quits; a fresh one starts on resume.
class AnalyticsManager : public BaseManager {
    ENGINE_COMPONENT(AnalyticsManager)
public:
    enum class e_Platforms { None = 0, Ios = 1, Android = 2 };

    static inline bool SHOW_DEBUG = false;
    static constexpr int TIME_LOAD_NB = 10;
    static constexpr const char* SESSION_PATH = "analytics/session";

    struct GameData {
        int level = 0;
        float score = 0.0f;
        std::string status = "START";
        int playtime = 0;  // ms of game time
    };

    struct AdData {
        float revenue = 0.0f;
        std::string country_code, currency, network_name, ad_unit_id, network_placement, placement, creative_id;
    };

    struct SessionData {
        std::string key;
        bool is_first = false;
        bool is_consent_flow_shown = false;
        int consent_flow_status = 0;
        int nb_start = 0, nb_win = 0, nb_lose = 0;
        int playtime = 0;
        int time_load = 0, time_no_ads = 0, time_ads = 0;
        int fps = 0, fps_no_ads = 0, fps_ads = 0;
        std::string app_tracking_status, push_notif_status;
        MmpManager::Attribution attribution;
        std::string bundleID, mmp, mediation, installerName;
        std::map<std::string, int> events;
        std::vector<GameData> games;
        std::vector<AdData> ads_interstitial, ads_rewarded, ads_banner, ads_inapp;
    };

    struct AppData {
        std::string device_key;
        int device_platform = static_cast<int>(e_Platforms::Android);
        std::string device_advertising_id, device_model, device_os_version;
        int device_memory_size = 0, device_processor_count = 0, device_processor_frequency = 0;
        std::string device_processor_type, game_key, game_version, game_ab_testing, sdk_version;
        std::optional<SessionData> session;
    };

    void OnGameStarted(int level);
    void OnGameFinished(bool win, float score);
    void AddEvent(const std::string& key, int amount);
    void AddCustomEvent(int key, int amount);
    void RewardedShow() { AddEvent("rewarded_show", 1); }
    void RewardedClick() { AddEvent("rewarded_click", 1); }
    void InterstitialShow() { AddEvent("interstitial_show", 1); }
    void InterstitialClick() { AddEvent("interstitial_click", 1); }
    void BannerShow() { AddEvent("banner_show", 1); }
    void BannerClick() { AddEvent("banner_click", 1); }
    void InappAdShow() { AddEvent("inapp_show", 1); }
    void InappAdClick() { AddEvent("inapp_click", 1); }

    SessionData& GetSession();
    bool HasSession() const { return _app.session.has_value(); }
    const AppData& GetApp() const { return _app; }
    std::string GetAppJson() const;
    std::string GetSessionJson() const;
    static std::string CreateGUIDV4();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void FillApp();
    // The record of the match being played, when the open session holds one.
    GameData* OpenGame();
    void EndSession();
    void FillSessionTotals(SessionData& session) const;
    void DebugSession() const;
    bool AdOnScreen() const;

    AppData _app;
    bool _started = false;
    int _openGame = -1;  // index in the session's games, -1 when none is open
    double _gameStart = 0.0;
    double _sessionStart = 0.0;
    double _loadTime = 0.0, _noAdsTime = 0.0, _adsTime = 0.0;  // real seconds
    long _loadFrames = 0, _noAdsFrames = 0, _adsFrames = 0;
    bool _paused = false;        // frames are not measured while the application is paused
    bool _skipNextFrame = false;  // the first frame after a resume may span the whole pause
};

}
