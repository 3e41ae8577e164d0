/*
 * Builds one session record at a time and posts it as JSON when the application pauses or quits.
 * Start fills the device and game data and opens the first session; matches and events then write
 * into it through GetSession, which opens one whenever none exists. Update sorts real frame times
 * into load, advertisement and other totals, which are turned into rates only when the session
 * ends. The open match is tracked by its index in the session's list, so that index and the
 * session have to be reset together.
 */
#include "framework/AnalyticsManager.h"

#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "framework/ABTestingManager.h"
#include "framework/AdsManager.h"
#include "framework/DeviceInfo.h"
#include "framework/Guid.h"
#include "framework/HouseAdsService.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"
#include "framework/PushNotificationManager.h"
#include "framework/RequestManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(AnalyticsManager)

namespace {
std::string Upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Halves to even, as the record's rounding rule asks.
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Gives 0 when nothing was measured, which also avoids a division by zero. For example, 125 frames
// in 2 seconds are 62.5 and round to the even 62.
int Rate(long frames, double seconds) { return frames > 0 && seconds > 0.0 ? RoundEven(frames / seconds) : 0; }

nlohmann::json ToJson(const MmpManager::Attribution& a) {
    return {{"install_campaign", a.installCampaign},
            {"network", a.network},
            {"referrer", a.referrer},
            {"is_first_session", a.isFirstSession}};
}

nlohmann::json ToJson(const AnalyticsManager::GameData& g) {
    return {{"level", g.level}, {"score", g.score}, {"status", g.status}, {"playtime", g.playtime}};
}

nlohmann::json ToJson(const AnalyticsManager::AdData& a) {
    return {{"revenue", a.revenue},
            {"country_code", a.country_code},
            {"currency", a.currency},
            {"network_name", a.network_name},
            {"ad_unit_id", a.ad_unit_id},
            {"network_placement", a.network_placement},
            {"placement", a.placement},
            {"creative_id", a.creative_id}};
}

template <class T>
nlohmann::json ListJson(const std::vector<T>& items) {
    // Starting from an explicit array makes an empty list serialize as [] instead of null.
    nlohmann::json list = nlohmann::json::array();
    for (const T& item : items) list.push_back(ToJson(item));
    return list;
}

nlohmann::json ToJson(const AnalyticsManager::SessionData& s) {
    return {{"key", s.key},
            {"is_first", s.is_first},
            {"is_consent_flow_shown", s.is_consent_flow_shown},
            {"consent_flow_status", s.consent_flow_status},
            {"nb_start", s.nb_start},
            {"nb_win", s.nb_win},
            {"nb_lose", s.nb_lose},
            {"playtime", s.playtime},
            {"time_load", s.time_load},
            {"time_no_ads", s.time_no_ads},
            {"time_ads", s.time_ads},
            {"fps", s.fps},
            {"fps_no_ads", s.fps_no_ads},
            {"fps_ads", s.fps_ads},
            {"app_tracking_status", s.app_tracking_status},
            {"push_notif_status", s.push_notif_status},
            {"attribution", ToJson(s.attribution)},
            {"bundleID", s.bundleID},
            {"mmp", s.mmp},
            {"mediation", s.mediation},
            {"installerName", s.installerName},
            {"events", s.events},
            {"games", ListJson(s.games)},
            {"ads_interstitial", ListJson(s.ads_interstitial)},
            {"ads_rewarded", ListJson(s.ads_rewarded)},
            {"ads_banner", ListJson(s.ads_banner)},
            {"ads_inapp", ListJson(s.ads_inapp)}};
}

// The session key is present even when no session is open; its value is then null.
nlohmann::json ToJson(const AnalyticsManager::AppData& a) {
    return {{"device_key", a.device_key},
            {"device_platform", a.device_platform},
            {"device_advertising_id", a.device_advertising_id},
            {"device_model", a.device_model},
            {"device_os_version", a.device_os_version},
            {"device_memory_size", a.device_memory_size},
            {"device_processor_count", a.device_processor_count},
            {"device_processor_frequency", a.device_processor_frequency},
            {"device_processor_type", a.device_processor_type},
            {"game_key", a.game_key},
            {"game_version", a.game_version},
            {"game_ab_testing", a.game_ab_testing},
            {"sdk_version", a.sdk_version},
            {"session", a.session ? ToJson(*a.session) : nlohmann::json(nullptr)}};
}

// Rounds halves away from zero, unlike RoundEven: 0.0625 s is 62.5 ms and becomes 63.
int Milliseconds(double seconds) { return static_cast<int>(std::lround(seconds * 1000.0)); }
}

void AnalyticsManager::Awake() {
    if (OVManager* root = RegistrationRoot()) root->analyticsManager = this;
}

void AnalyticsManager::Start() {
    // A manager whose own parent root is not the one ovManager() returns stays unstarted, so it
    // neither measures frames nor posts on pause or quit.
    if (ovManager() != GetNode()->GetComponentInParent<OVManager>()) return;
    FillApp();
    GetSession();
    _started = true;
}

// Absent managers leave their fields empty. The advertising identifier is read again in
// EndSession, so the value taken here is not the one posted.
void AnalyticsManager::FillApp() {
    const OVManager* root = ovManager();
    _app.device_key = OVConfig::deviceKey();
    _app.device_advertising_id = root && root->dataManager ? root->dataManager->GetAdvertisingId() : "";
    _app.device_model = DeviceInfo::Model();
    _app.device_os_version = DeviceInfo::OsVersion();
    _app.device_memory_size = DeviceInfo::MemoryMegabytes();
    _app.device_processor_count = DeviceInfo::ProcessorCount();
    _app.device_processor_frequency = DeviceInfo::ProcessorFrequency();
    _app.device_processor_type = DeviceInfo::ProcessorType();
    _app.game_key = root ? root->ovConfig.gameOvId : "";
    _app.game_version = DeviceInfo::AppVersion();
    _app.game_ab_testing = root && root->abTestingManager ? root->abTestingManager->GetPlayerSample() : "";
    _app.sdk_version = OVConfig::VERSION;
}

// Opens a session on first use, so even an event arriving between sessions has a record to go to.
// The reference points into _app and is invalid once the session is reset.
AnalyticsManager::SessionData& AnalyticsManager::GetSession() {
    if (_app.session) return *_app.session;
    SessionData session;
    session.key = CreateGUIDV4();
    _sessionStart = engine::Time::time();
    session.bundleID = OVConfig::GetAndroidId();
    const OVManager* root = ovManager();
    const bool mmpOn = root && root->ovConfig.useMmp;
    session.mmp = mmpOn ? Upper(MmpManager::SERVICE_NAME) : "";
    session.mediation = Upper(HouseAdsService::NAME);
    session.installerName = DeviceInfo::InstallerName();
    if (root && root->mmpManager) session.attribution = root->mmpManager->GetAttribution();
    _app.session = std::move(session);
    // Runs after the session is stored, because the debug text is read from _app.
    DebugSession();
    return *_app.session;
}

// An index is kept instead of a pointer because adding a match can move the vector's elements. Use
// the result before the next push_back or session reset.
AnalyticsManager::GameData* AnalyticsManager::OpenGame() {
    if (!_app.session || _openGame < 0 || _openGame >= static_cast<int>(_app.session->games.size())) return nullptr;
    return &_app.session->games[_openGame];
}

void AnalyticsManager::OnGameStarted(int level) {
    SessionData& session = GetSession();
    const double now = engine::Time::time();
    // A match still open is timed before _gameStart is overwritten. If it began at 10 s and the
    // next starts at 25 s, it gets 15000 ms, keeps the status START and stays counted in nb_start.
    if (GameData* open = OpenGame()) open->playtime = Milliseconds(now - _gameStart);
    GameData game;
    game.level = level;
    session.games.push_back(game);
    _openGame = static_cast<int>(session.games.size()) - 1;
    _gameStart = now;
    ++session.nb_start;
    DebugSession();
}

void AnalyticsManager::OnGameFinished(bool win, float score) {
    GameData* open = OpenGame();
    // Without an open match the call is ignored. Past this point the session surely exists, since
    // OpenGame checks it.
    if (!open) return;
    SessionData& session = *_app.session;
    GameData& game = *open;
    game.score = score;
    game.playtime = Milliseconds(engine::Time::time() - _gameStart);
    // Moves the match from the started count to the won or lost one, so nb_start holds matches
    // without a result. Two starts and one win leave nb_start at 1 and nb_win at 1.
    --session.nb_start;
    if (win) {
        game.status = "WIN";
        ++session.nb_win;
    } else {
        game.status = "LOSE";
        ++session.nb_lose;
    }
    // Clearing the index makes a second finish for the same match do nothing.
    _openGame = -1;
    DebugSession();
}

void AnalyticsManager::AddEvent(const std::string& key, int amount) {
    // A new key starts at 0, so amounts of 1 and then 2 give 3.
    GetSession().events[key] += amount;
    DebugSession();
}

void AnalyticsManager::AddCustomEvent(int key, int amount) {
    // Both ends are valid: 0 and 63 pass, while -1 and 64 are logged and dropped without opening a
    // session. Key 7 is counted as custom_event_7.
    if (key < 0 || key > 63) {
        engine::Log::Error(
            "[Analytics Manager] The custom event ID  you are trying to send is out of bounds. Please have it "
            "between 0 and 63 included");
        return;
    }
    AddEvent("custom_event_" + std::to_string(key), amount);
}

bool AnalyticsManager::AdOnScreen() const {
    const OVManager* root = ovManager();
    // Without a root or an advertisement manager, frames count as free of advertisements.
    return root && root->adsManager && root->adsManager->IsInterstitialOrRewardedVisible();
}

void AnalyticsManager::Update() {
    if (!_started || _paused) return;
    // Drops the frame from both time and count, so a long gap cannot pull the rates down.
    if (_skipNextFrame) {
        _skipNextFrame = false;
        return;
    }
    // Unscaled time keeps the measurement running when the game's time scale is changed or
    // stopped.
    const double frame = engine::Time::unscaledDeltaTime();
    // The first TIME_LOAD_NB measured frames go to the load total, even if an advertisement is on
    // screen.
    if (_loadFrames < TIME_LOAD_NB) {
        _loadTime += frame;
        ++_loadFrames;
    } else if (AdOnScreen()) {
        _adsTime += frame;
        ++_adsFrames;
    } else {
        _noAdsTime += frame;
        ++_noAdsFrames;
    }
}

void AnalyticsManager::FillSessionTotals(SessionData& session) const {
    const OVManager* root = ovManager();
    session.is_first = root && root->IsFirstTimeAppLaunched();
    if (root && root->adsManager) {
        session.is_consent_flow_shown = root->adsManager->isConsentFlowShown;
        session.consent_flow_status = root->adsManager->consentFlowStatus;
        session.app_tracking_status = root->adsManager->GetAppTrackingStatus();
    }
    session.push_notif_status = root && root->pushNotificationManager ? root->pushNotificationManager->GetStatus() : "";
    // Measured on the game clock, whereas the totals below come from unscaled frame times, so the
    // two need not agree.
    session.playtime = Milliseconds(engine::Time::time() - _sessionStart);
    // Whole seconds, halves to even: 0.5 becomes 0 and 1.5 becomes 2.
    session.time_load = RoundEven(_loadTime);
    session.time_no_ads = RoundEven(_noAdsTime);
    session.time_ads = RoundEven(_adsTime);
    // Pools frames and seconds instead of averaging rates: 10 load frames in 2 s and 590 others in
    // 10 s give 600 / 12 = 50.
    session.fps = Rate(_loadFrames + _noAdsFrames + _adsFrames, _loadTime + _noAdsTime + _adsTime);
    session.fps_ads = Rate(_adsFrames, _adsTime);
    session.fps_no_ads = Rate(_noAdsFrames, _noAdsTime);
}

void AnalyticsManager::EndSession() {
    // Makes a quit after a pause harmless: the pause already posted and cleared the session, so
    // nothing goes out twice.
    if (!_app.session) return;
    const OVManager* root = ovManager();
    _app.device_advertising_id = root && root->dataManager ? root->dataManager->GetAdvertisingId() : "";
    SessionData& session = *_app.session;
    FillSessionTotals(session);
    // Only a match still running is measured up to now; a finished one keeps its own play time.
    if (GameData* open = OpenGame()) open->playtime = Milliseconds(engine::Time::time() - _gameStart);
    if (root && root->requestManager) {
        RequestManager& requests = *root->requestManager;
        // GetAppJson serializes _app with its session, so the totals must be filled before this
        // and the reset must come after. Without a request manager the record is discarded.
        requests.SendPost(requests.GetUrlEmpty(SESSION_PATH), GetAppJson());
    }
    _openGame = -1;
    _app.session.reset();
}

void AnalyticsManager::OnApplicationPause(bool paused) {
    if (!_started) return;
    if (paused) {
        EndSession();
        _paused = true;
        return;
    }
    // A resume with no pause before it leaves the running session as it is.
    if (!_paused) return;
    _paused = false;
    _skipNextFrame = true;
    // Events that arrived while paused opened a session of their own; the new one starts now and
    // takes over a match begun meanwhile, so that its end is recorded.
    std::optional<GameData> running;
    // Copied by value because the reset below destroys the original. _gameStart is left alone, so
    // the match is still timed from its real start.
    if (const GameData* open = OpenGame()) running = *open;
    _openGame = -1;
    _app.session.reset();
    SessionData& session = GetSession();
    if (!running) return;
    session.games.push_back(*running);
    _openGame = static_cast<int>(session.games.size()) - 1;
    // Restores the started count that OnGameFinished will take back when this match ends.
    ++session.nb_start;
}

void AnalyticsManager::OnApplicationQuit() {
    BaseManager::OnApplicationQuit();
    if (_started) EndSession();
}

std::string AnalyticsManager::GetAppJson() const { return engine::JsonText(ToJson(_app)); }

std::string AnalyticsManager::GetSessionJson() const {
    // Gives the same null that the whole record shows for a missing session.
    return _app.session ? engine::JsonText(ToJson(*_app.session)) : "null";
}

std::string AnalyticsManager::CreateGUIDV4() { return Guid::NewV4(); }

void AnalyticsManager::DebugSession() const {
    // The text is built only when debugging is on, which spares serializing the session after
    // every change.
    if (SHOW_DEBUG) engine::Log::Info("DebugSession " + GetSessionJson());
}

}
