/*
 * Runs the game through the test driver against a local recording HTTP server and checks the
 * analytics sessions it posts. The fixture plays matches from the home screen, clears
 * advertisements and panels out of the way, and notes game time and real time as it goes; the
 * tests then compare the posted JSON with those notes. A pause ends the session and posts it, a
 * resume opens the next one, and quitting posts a session that is still open. Further tests cover
 * a failing server and an empty server address.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "DriverFixture.h"
#include "RecordingHttpServer.h"

using nlohmann::json;

namespace {

namespace fs = std::filesystem;

constexpr int kHome = 1, kPlaying = 2, kFinish = 5;  // Game.States
constexpr int kAnswering = 1, kExecution = 4;        // AMap.States
constexpr double kFrame = 1.0 / 30.0;
// A third of a second; the checks on real time subtract it.
constexpr double kLoadSeconds = 10 * kFrame;  // the first ten frames count as loading
const char* const kSessionPath = "/v6/analytics/session";
// A version 4 GUID in lower case: the third group starts with 4 and the fourth with 8, 9, a or b.
const std::regex kGuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

// The shipped content with a changed framework configuration: every entry is a link to the real
// assets folder except OVConfigData.json.
class ConfiguredAssets {
public:
    // Applies the changes as a JSON merge patch: the keys named in it are replaced, a null removes
    // its key, and the other shipped settings stay.
    explicit ConfiguredAssets(const json& changes) {
        // The configuration file is left out of the links, because writing through a link would
        // change the real asset.
        for (const auto& entry : fs::directory_iterator(CROWDQUIZ_ASSETS))
            if (entry.path().filename() != "OVConfigData.json")
                fs::create_symlink(entry.path(), fs::path(dir_.Path()) / entry.path().filename());
        json config = ShippedConfig();
        config.merge_patch(changes);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a game is launched on it.
        std::ofstream(fs::path(dir_.Path()) / "OVConfigData.json") << config.dump(2);
    }
    const std::string& Path() const { return dir_.Path(); }

private:
    TempDir dir_;
};

// One advertisement on screen, in the driver's real time.
struct ShownAd {
    bool rewarded = false;
    // A closedAt of -1 means still open; AdSeconds fails on it, since it lies before shownAt.
    double shownAt = 0.0, closedAt = -1.0;
};

class AnalyticsSessionTest : public DriverFixture {
protected:
    // A press that may open an advertisement (a transition behind an interstitial, a second chance).
    bool ClickMaybeAd(const std::string& type, const std::string& ref) {
        if (!Click(type, ref)) return false;
        // Looked up right after the click and stamped with real time, because game time stands
        // still behind an interstitial and could not measure it.
        if (Active("HouseAdOverlay")) ads_.push_back({Field("HouseAdOverlay", "rewarded") == true, realTime_});
        return true;
    }

    // Closes the advertisement on screen once it can be closed (a rewarded one only once watched).
    // True while one is on screen.
    bool HandleAd() {
        if (!Active("HouseAdOverlay")) return false;
        // Not watched to the end yet: report the turn as taken without pressing, so that the
        // caller lets more time pass.
        if (Field("HouseAdOverlay", "rewarded") == true && Field("HouseAdOverlay", "_watched") != true) return true;
        // The closing time is set only when the click went through; otherwise the next turn tries
        // again.
        if (Click("HouseAdOverlay", "bClose") && !ads_.empty()) ads_.back().closedAt = realTime_;
        return true;
    }

    // Advertisements, the second-chance offer (taken once, through a rewarded advertisement) and the
    // gift panel. True when one of them held the turn.
    bool HandleOverlays() {
        // The advertisement goes first, so the panels are not pressed while one is on screen.
        if (HandleAd()) return true;
        if (Active("UIRescue")) {
            // The flag is set only once the press succeeded. After that, or when the press fails,
            // the offer is declined, so a test goes through the second chance at most once.
            if (!tookSecondChance_ && ClickMaybeAd("UIRescue", "bYes")) tookSecondChance_ = true;
            else Click("UIRescue", "bNoThanks");
            return true;
        }
        if (Active("UIKeys", "uiBuyGift")) {
            Click("UIKeys", "uiBuyGiftNoThanks");
            return true;
        }
        return false;
    }

    // Steps the game until done holds or about maxSeconds have been stepped. The condition is
    // asked only on turns without an overlay, and it may press buttons itself, as the one in
    // PlayToFinish does. With the default step, a limit of 60 seconds allows roughly 600 turns.
    template <class Done>
    bool StepUntil(Done done, double maxSeconds, double step = 0.1) {
        for (double waited = 0.0; waited < maxSeconds; waited += step) {
            if (!HandleOverlays() && done()) return true;
            Step(step);
        }
        return false;
    }

    // Plays the running match to the finish screen; returns the game time at which it got there.
    double PlayToFinish() {
        // The condition plays as well as tests: it presses the first answer when a question is
        // open and the death button during the execution. The results of the clicks are ignored,
        // because a press that fails is tried again on the next turn.
        const bool finished = StepUntil(
            [this] {
                const int state = State("Game");
                if (state == kFinish) return true;
                if (state == kPlaying) {
                    const int map = State("AMap");
                    if (map == kAnswering) Click("MenuGame", "bAnswer1");
                    else if (map == kExecution) Click("DeathButton", "bDeathOff");
                }
                return false;
            },
            600.0);
        EXPECT_TRUE(finished) << "the match never reached the finish screen";
        // Up to one step of 0.1 s later than the real arrival, which the playtime check of the
        // first match allows for.
        return time_;
    }

    // Home, and one frame on: the map made on the way home takes a match start from its first frame on.
    bool WaitForHome() {
        if (!StepUntil([this] { return State("Game") == kHome; }, 60.0)) return false;
        Step(kFrame);
        return true;
    }

    // Starts a ThisOrThat match from home; returns the game time at which it started.
    double StartMatch() {
        EXPECT_TRUE(ClickMaybeAd("MenuHome", "bThisOrThat"));
        const double pressedAt = time_;  // game time stands still behind an interstitial
        EXPECT_TRUE(StepUntil([this] { return State("Game") == kPlaying && State("AMap") == kAnswering; }, 60.0));
        Step(0.1);  // a player reads the question before answering
        return pressedAt;
    }

    // Pauses the application and runs frames (the web client advances in them) until the server
    // holds `count` requests.
    std::vector<RecordedRequest> PauseAndCollect(const RecordingHttpServer& server, size_t count) {
        // The pause ends the session, so both clocks are read directly after it. The frames run
        // below to let the post go out must not count towards the expected playtime.
        Ok({{"cmd", "pause"}, {"paused", true}});
        pausedAt_ = time_;
        pausedAtReal_ = realTime_;
        // A deadline in wall-clock time, as the request crosses a real socket while the game's own
        // clock is stepped by the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (server.Requests().size() < count && std::chrono::steady_clock::now() < deadline) {
            Step(kFrame);
            // Gives the server thread time to receive; stepping alone could run through many
            // frames before the request arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // After a timeout this holds fewer than count requests, so the callers assert the size
        // before indexing.
        return server.Requests();
    }

    double AdSeconds() const {
        double seconds = 0.0;
        for (const ShownAd& ad : ads_) {
            // An advertisement left open would otherwise add a negative time to the sum.
            EXPECT_GE(ad.closedAt, ad.shownAt) << "an advertisement was never closed";
            seconds += ad.closedAt - ad.shownAt;
        }
        return seconds;
    }

    int AdsOfKind(bool rewarded) const {
        int count = 0;
        // Serves both kinds: true counts the rewarded ones, false the interstitials.
        for (const ShownAd& ad : ads_) count += ad.rewarded == rewarded ? 1 : 0;
        return count;
    }

    std::string StoredDeviceKey() {
        const json prefs = Ok({{"cmd", "prefs"}});
        // Compares only the start of the key, so anything stored after the prefix does not matter.
        // Without a match the result is empty and the comparison with the posted key fails.
        for (const json& entry : prefs["prefs"])
            if (entry["key"].get<std::string>().rfind("OV_DEVICE_KEY", 0) == 0)
                return entry["value"].get<std::string>();
        return "";
    }

    double pausedAt_ = 0.0, pausedAtReal_ = 0.0;
    std::vector<ShownAd> ads_;
    bool tookSecondChance_ = false;
};

// The keys of one kind of record, by JSON type.
struct RecordShape {
    // An entry under ints must be a JSON integer, while one under numbers may be an integer or a
    // fraction. Kinds left out of an initialiser stay empty and check nothing.
    std::vector<const char*> strings = {}, ints = {}, numbers = {}, bools = {}, arrays = {}, objects = {};
};

const RecordShape kApp{
    .strings = {"device_key", "device_advertising_id", "device_model", "device_os_version", "device_processor_type",
                "game_key", "game_version", "game_ab_testing", "sdk_version"},
    .ints = {"device_platform", "device_memory_size", "device_processor_count", "device_processor_frequency"},
    .objects = {"session"},
};

const RecordShape kSession{
    .strings = {"key", "app_tracking_status", "push_notif_status", "bundleID", "mmp", "mediation", "installerName"},
    .ints = {"consent_flow_status", "nb_start", "nb_win", "nb_lose", "playtime", "time_load", "time_no_ads",
             "time_ads", "fps", "fps_no_ads", "fps_ads"},
    .bools = {"is_first", "is_consent_flow_shown"},
    .arrays = {"games", "ads_interstitial", "ads_rewarded", "ads_banner", "ads_inapp"},
    .objects = {"attribution", "events"},
};

const RecordShape kGame{.strings = {"status"}, .ints = {"level", "playtime"}, .numbers = {"score"}};

const RecordShape kAd{
    .strings = {"country_code", "currency", "network_name", "ad_unit_id", "network_placement", "placement",
                "creative_id"},
    .numbers = {"revenue"},
};

// Checks that the listed keys exist with the right JSON type; further keys in the record are
// accepted.
void ExpectShape(const json& record, const RecordShape& shape, const std::string& what) {
    ASSERT_TRUE(record.is_object()) << what << ": " << record.dump();
    // The type test is passed as a pointer to a json member function. A failed ASSERT inside
    // leaves only this lambda, so the remaining groups of keys are still checked.
    const auto expect = [&](const std::vector<const char*>& keys, const char* type, bool (json::*is)() const noexcept) {
        for (const char* key : keys) {
            // Has to come before the access below: reading a missing key of a const json object is
            // undefined behaviour.
            ASSERT_TRUE(record.contains(key)) << what << " lacks \"" << key << "\": " << record.dump();
            EXPECT_TRUE((record[key].*is)()) << what << "." << key << " is not " << type << ": " << record[key].dump();
        }
    };
    expect(shape.strings, "a string", &json::is_string);
    expect(shape.ints, "an integer", &json::is_number_integer);
    expect(shape.numbers, "a number", &json::is_number);
    expect(shape.bools, "a boolean", &json::is_boolean);
    expect(shape.arrays, "an array", &json::is_array);
    expect(shape.objects, "an object", &json::is_object);
}

// The application record of one posted session, with its request checked.
json SessionBody(const RecordedRequest& request) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kSessionPath);
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    // With exceptions off, a malformed body becomes a discarded value, which the object test below
    // reports as a failure instead of a throw.
    const json body = json::parse(request.body, nullptr, false);
    EXPECT_TRUE(body.is_object()) << "the body is not a JSON object: " << request.body.substr(0, 200);
    // An empty object lets the caller go on to its own assertions.
    if (!body.is_object()) return json::object();
    ExpectShape(body, kApp, "application");
    // A missing session is not reported here; the long test asserts it itself.
    if (body.contains("session")) ExpectShape(body["session"], kSession, "session");
    return body;
}

// Checks the records against the shipped configuration. An empty list passes, so the number of
// records has to be checked by the caller.
void ExpectAdRecords(const json& list, const json& kind, const std::string& unitId, const std::string& what) {
    const json config = ShippedConfig();
    for (const json& ad : list) {
        ExpectShape(ad, kAd, what);
        EXPECT_EQ(ad["ad_unit_id"], unitId) << what;
        EXPECT_EQ(ad["country_code"], config["houseAds"]["countryCode"]) << what;
        EXPECT_FALSE(ad["network_name"].get<std::string>().empty()) << what;
        EXPECT_NEAR(ad["revenue"].get<double>(), kind["revenue"].get<double>(), 1e-9) << what;
    }
}

// An event that did not happen may be absent from the object and then counts as 0.
int Events(const json& session, const std::string& name) { return session["events"].value(name, 0); }

// Plays one match to the end and leaves a second through the back button, then compares the posted
// session with what the fixture noted. After a resume it starts a third match and pauses in the
// middle of it, to see which values begin anew and which run on.
TEST_F(AnalyticsSessionTest, PausePostsTheSessionOfTheMatchesPlayedAndResumeStartsAFreshOne) {
    RecordingHttpServer server;
    ASSERT_GT(server.Port(), 0);
    // The address stops at "/v" because the game appends "6/analytics/session", which makes the
    // path the server is expected to see.
    Launch({"--analytics-url", server.Url("/v")});
    Step(1.0);
    const json config = ShippedConfig();
    const std::string versionText =
        Ok({{"cmd", "text"}, {"component", "SettingManager"}, {"ref", "tVersion"}})["text"].get<std::string>();

    const double firstStart = StartMatch();
    EXPECT_TRUE(ads_.empty()) << "the first interstitial request of the run is refused";
    const double firstEnd = PlayToFinish();
    const int rank = Field("AMap", "_rank").get<int>();
    // Either outcome is accepted: the rank decides which status and counters are expected below,
    // with a rank under 2 counting as a win.
    const bool won = rank < 2;
    // The finish screen waits for the player: decline the bonus once interstitials may show.
    const double adsAllowedAt =
        config["houseAds"]["initDelay"].get<double>() + config["InterstitialInterval"].get<double>();
    // Waits half a second past the earliest moment for an interstitial, and only if the match
    // itself took less time than that.
    if (realTime_ < adsAllowedAt + 0.5) Step(adsAllowedAt + 0.5 - realTime_);
    ASSERT_TRUE(ClickMaybeAd("MenuFinish", "bNoThanks"));
    ASSERT_TRUE(WaitForHome());

    const double secondStart = StartMatch();
    ASSERT_TRUE(ClickMaybeAd("MenuGame", "bBack"));
    // Taken right after the press, before the way home, because leaving ends the match.
    const double secondEnd = time_;
    ASSERT_TRUE(WaitForHome());
    Step(0.5);
    EXPECT_TRUE(server.Requests().empty()) << "nothing is posted before the session ends";

    const std::vector<RecordedRequest> first = PauseAndCollect(server, 1);
    ASSERT_EQ(first.size(), 1u);
    const json app = SessionBody(first[0]);
    ASSERT_TRUE(app.contains("session") && app["session"].is_object());
    const json& session = app["session"];

    EXPECT_TRUE(std::regex_match(app["device_key"].get<std::string>(), kGuid)) << app["device_key"];
    // The key sent must be the one kept in the preferences, or the device would look new on the
    // next run.
    EXPECT_EQ(app["device_key"], StoredDeviceKey());
    EXPECT_EQ(app["device_platform"], 2);
    EXPECT_EQ(app["game_key"], config["gameOvId"]);
    EXPECT_EQ(app["sdk_version"], "2.1.0");
    EXPECT_EQ(versionText, "v" + app["game_version"].get<std::string>() + "  sdk2.1.0");
    EXPECT_GT(app["device_processor_count"].get<int>(), 0);

    EXPECT_TRUE(std::regex_match(session["key"].get<std::string>(), kGuid)) << session["key"];
    EXPECT_EQ(session["is_first"], true);
    EXPECT_EQ(session["is_consent_flow_shown"], false);
    EXPECT_EQ(session["consent_flow_status"], 0);
    // Counts matches still running at the pause; both have ended here, whereas the third match
    // below gives 1.
    EXPECT_EQ(session["nb_start"], 0);
    EXPECT_EQ(session["nb_win"], won ? 1 : 0);
    // The abandoned match is a loss in either case, so a lost first match makes it two.
    EXPECT_EQ(session["nb_lose"], won ? 1 : 2);
    // The first session runs from the launch, so its playtime is the whole game time, give or take
    // one frame and 1 ms of rounding.
    EXPECT_NEAR(session["playtime"].get<int>(), pausedAt_ * 1000.0, 1000.0 * kFrame + 1.0);
    EXPECT_EQ(session["app_tracking_status"], "");
    EXPECT_EQ(session["push_notif_status"], "");
    EXPECT_FALSE(session["bundleID"].get<std::string>().empty());
    const std::string mediation = session["mediation"].get<std::string>();
    EXPECT_FALSE(mediation.empty());
    // The cast is needed because islower is undefined for negative values, which a plain char can
    // hold.
    for (char c : mediation) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << mediation;

    ASSERT_EQ(session["games"].size(), 2u) << session["games"].dump();
    const json& played = session["games"][0];
    const json& abandoned = session["games"][1];
    ExpectShape(played, kGame, "games[0]");
    ExpectShape(abandoned, kGame, "games[1]");
    EXPECT_EQ(played["status"], won ? "WIN" : "LOSE") << "rank " << rank;
    EXPECT_EQ(played["score"], 0.0);
    // The allowance is about 133 ms: one polling step of 100 ms, by which the finish can be
    // noticed late, and one frame.
    EXPECT_NEAR(played["playtime"].get<int>(), (firstEnd - firstStart) * 1000.0, 100.0 + 1000.0 * kFrame);
    EXPECT_EQ(abandoned["status"], "LOSE");
    EXPECT_EQ(abandoned["level"], played["level"].get<int>() + 1) << "finishing a match advances the level";
    EXPECT_EQ(abandoned["score"], abandoned["level"].get<double>()) << "the back button reports the level";
    // Both ends are button presses with no polling between them, so 2 ms are enough.
    EXPECT_NEAR(abandoned["playtime"].get<int>(), (secondEnd - secondStart) * 1000.0, 2.0);

    // Real time: ten loading frames, then frames with and without an advertisement on screen.
    ASSERT_GE(AdsOfKind(false), 1) << "declining the bonus after the interval shows an interstitial";
    const double adSeconds = AdSeconds();
    // The ten loading frames last a third of a second, which comes out as 0 in whole seconds.
    EXPECT_EQ(session["time_load"], 0);
    // Whole seconds again: rounding can shift the value by 0.5, and the moments of opening and
    // closing by a frame each.
    EXPECT_NEAR(session["time_ads"].get<int>(), adSeconds, 0.5 + 2 * kFrame);
    // Real time splits into loading, advertisement and remaining time; taking the first two off
    // the total leaves this one.
    EXPECT_NEAR(session["time_no_ads"].get<int>(), pausedAtReal_ - kLoadSeconds - adSeconds, 0.5 + 2 * kFrame);
    EXPECT_EQ(session["fps"], 30);
    EXPECT_EQ(session["fps_no_ads"], 30);
    // Needs an advertisement to have been on screen, which the assertion above guarantees; a rate
    // without frames is reported as 0.
    EXPECT_EQ(session["fps_ads"], 30);

    EXPECT_EQ(Events(session, "interstitial_show"), AdsOfKind(false));
    EXPECT_EQ(Events(session, "rewarded_show"), AdsOfKind(true));
    EXPECT_EQ(session["ads_interstitial"].size(), static_cast<size_t>(AdsOfKind(false)));
    EXPECT_EQ(session["ads_rewarded"].size(), static_cast<size_t>(AdsOfKind(true)));
    EXPECT_GE(Events(session, "banner_show"), 1);
    // The fixture does not follow banners, so the records are compared with the session's own
    // event count.
    EXPECT_EQ(session["ads_banner"].size(), static_cast<size_t>(Events(session, "banner_show")));
    EXPECT_TRUE(session["ads_inapp"].empty());
    const json& kinds = config["houseAds"];
    ExpectAdRecords(session["ads_interstitial"], kinds["interstitial"], config["AndroidInterstitial"], "interstitial");
    ExpectAdRecords(session["ads_rewarded"], kinds["rewarded"], config["AndroidRewarded"], "rewarded");
    ExpectAdRecords(session["ads_banner"], kinds["banner"], config["AndroidBanner"], "banner");
    for (const json& banner : session["ads_banner"]) EXPECT_EQ(banner["placement"], "MY_BANNER_PLACEMENT");

    // Back from the pause: a new session; a match left running at the next pause stays "START".
    Ok({{"cmd", "pause"}, {"paused", false}});
    const double resumedAt = time_;
    // Forgets the advertisements of the first session, so that AdsOfKind matches the event counts
    // of the new one.
    ads_.clear();
    const double thirdStart = StartMatch();
    Step(2.0);
    // The server keeps the first request too, hence a count of two, with the new session at index
    // 1.
    const std::vector<RecordedRequest> both = PauseAndCollect(server, 2);
    ASSERT_EQ(both.size(), 2u);
    const json later = SessionBody(both[1]);
    ASSERT_TRUE(later.contains("session") && later["session"].is_object());
    const json& running = later["session"];
    EXPECT_NE(running["key"], session["key"]);
    EXPECT_EQ(later["device_key"], app["device_key"]);
    EXPECT_EQ(running["nb_start"], 1);
    EXPECT_EQ(running["nb_win"], 0);
    EXPECT_EQ(running["nb_lose"], 0);
    // PauseAndCollect has overwritten pausedAt_ by now, so this is the span from the resume to the
    // second pause.
    EXPECT_NEAR(running["playtime"].get<int>(), (pausedAt_ - resumedAt) * 1000.0, 2.0);
    ASSERT_EQ(running["games"].size(), 1u);
    EXPECT_EQ(running["games"][0]["status"], "START");
    EXPECT_EQ(running["games"][0]["level"], abandoned["level"]) << "leaving a match does not advance the level";
    EXPECT_NEAR(running["games"][0]["playtime"].get<int>(), (pausedAt_ - thirdStart) * 1000.0, 2.0);
    // Unlike the counters and events, the time totals go on from the first session, so this one
    // must have grown.
    EXPECT_GT(running["time_no_ads"].get<int>(), session["time_no_ads"].get<int>()) << "run totals";
    EXPECT_GE(running["time_ads"].get<int>(), session["time_ads"].get<int>());
    EXPECT_EQ(running["events"].value("interstitial_show", 0), AdsOfKind(false)) << "events are per session";

    Ok({{"cmd", "quit"}});
    EXPECT_EQ(game_->Finish(), 0);
    // Read after the process has ended, when a further post would already have arrived.
    EXPECT_EQ(server.Requests().size(), 2u) << "a session already posted at the pause is not posted again at quit";
}

// Covers the two short ends of a run: a pause while the game is still loading, and a quit with a
// session open.
TEST_F(AnalyticsSessionTest, PauseRightAfterLaunchPostsAnEmptySessionAndQuitPostsTheNextOne) {
    RecordingHttpServer server;
    ASSERT_GT(server.Port(), 0);
    Launch({"--analytics-url", server.Url("/v")});
    // Six frames at 30 per second, fewer than the ten that count as loading.
    Step(0.2);
    const std::vector<RecordedRequest> first = PauseAndCollect(server, 1);
    ASSERT_EQ(first.size(), 1u);
    // Asking for a missing session on this temporary yields null, and the checks that follow then
    // fail.
    const json session = SessionBody(first[0])["session"];
    EXPECT_EQ(session["nb_start"], 0);
    EXPECT_TRUE(session["games"].empty());
    // The 200 ms stepped so far, with 50 ms to spare.
    EXPECT_LE(session["playtime"].get<int>(), 250);
    EXPECT_EQ(session["fps"], 30) << "the loading frames alone";
    EXPECT_EQ(session["fps_no_ads"], 0) << "no frame after loading yet";
    EXPECT_EQ(session["fps_ads"], 0);
    // The game is already paused, so no session is open. The half second of frames that follows
    // gives a wrong second post the chance to show up.
    Ok({{"cmd", "pause"}, {"paused", true}});
    Step(0.5);
    EXPECT_EQ(server.Requests().size(), 1u) << "a second pause has no session to post";

    Ok({{"cmd", "pause"}, {"paused", false}});
    const double resumedAt = time_;
    Step(1.0);
    // Noted before the command, since the session ends with it.
    const double quitAt = time_;
    Ok({{"cmd", "quit"}});
    EXPECT_EQ(game_->Finish(), 0);
    // Fetched only after Finish, because the last post goes out while the process is shutting
    // down.
    const std::vector<RecordedRequest> all = server.Requests();
    ASSERT_EQ(all.size(), 2u) << "the session open at quit is posted before the process ends";
    const json last = SessionBody(all[1])["session"];
    EXPECT_NE(last["key"], session["key"]);
    EXPECT_NEAR(last["playtime"].get<int>(), (quitAt - resumedAt) * 1000.0, 2.0);
    // The loading frames are long over, so frames without an advertisement now have a rate.
    EXPECT_EQ(last["fps_no_ads"], 30);
}

// On the desktop the frames go on while the window is in the background; the banner still refreshes.
TEST_F(AnalyticsSessionTest, WhatHappensDuringAPauseStaysOutOfTheSessionAfterTheResume) {
    RecordingHttpServer server;
    ASSERT_GT(server.Port(), 0);
    Launch({"--analytics-url", server.Url("/v")});
    Step(1.0);
    ASSERT_EQ(PauseAndCollect(server, 1).size(), 1u);
    const double bannerRefresh = ShippedConfig()["houseAds"]["banner"]["refresh"].get<double>();
    // Longer than one refresh interval, so a banner refresh is due while the game is paused.
    Step(bannerRefresh + 1.0);
    Ok({{"cmd", "pause"}, {"paused", false}});
    const double resumedAt = time_;
    Step(1.0);
    const std::vector<RecordedRequest> both = PauseAndCollect(server, 2);
    ASSERT_EQ(both.size(), 2u);
    // Had the paused stretch been counted, the playtime would be too long by more than a whole
    // refresh interval instead of close to 1000 ms.
    const json session = SessionBody(both[1])["session"];
    EXPECT_NEAR(session["playtime"].get<int>(), (pausedAt_ - resumedAt) * 1000.0, 2.0)
        << "the session runs from the resume to the next pause";
}

// A failing analytics server costs nothing but a log line (with request logging switched on).
struct ServerFailure {
    const char* name;
    RecordingHttpServer::Mode mode;
    const char* errorText;  // part of the error the log line ends with
};

// GoogleTest finds this function by argument-dependent lookup and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const ServerFailure& failure, std::ostream* out) { *out << failure.name; }

// Combines the driver helpers of the session fixture with one ServerFailure per run.
class AnalyticsServerFailureTest : public AnalyticsSessionTest, public ::testing::WithParamInterface<ServerFailure> {};

// Pauses to trigger a post that must fail, follows the log until the error appears, then resumes
// and starts a match to show that the game still works.
TEST_P(AnalyticsServerFailureTest, TheGameGoesOnAndTheErrorIsLogged) {
    const ServerFailure& failure = GetParam();
    // Request logging is needed for the lines searched below. The short timeout lets the stalled
    // request fail well within the six seconds of waiting.
    ConfiguredAssets assets(json{{"activeLogs", 2}, {"requestTimeout", 1}});
    const RecordingHttpServer server(failure.mode);
    ASSERT_GT(server.Port(), 0);
    const std::string base = server.Url("/v");
    Launch({"--assets", assets.Path(), "--analytics-url", base});
    Step(1.0);
    Ok({{"cmd", "pause"}, {"paused", true}});

    // The base ends in "v", so this gives ".../v6/analytics/session".
    const std::string url = base + "6/analytics/session";
    const std::string expected = "[Playframe - Request] [POST][ERROR] " + url + " ";
    std::string errorLine;
    bool sentLogged = false;
    size_t next = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (errorLine.empty() && std::chrono::steady_clock::now() < deadline) {
        Step(0.1);
        const json log = Ok({{"cmd", "log"}, {"since", next}});
        // Moves the position on, so the next poll gets only newer lines; a reply without the field
        // keeps the old one.
        next = log.value("next", next);
        for (const json& line : log["lines"]) {
            const std::string text = line["text"].get<std::string>();
            if (text.rfind(expected, 0) == 0) errorLine = text;
            // Looked for in the same pass as the error, because both lines can arrive in one batch
            // and the loop ends once the error is found.
            if (text.rfind("[Playframe - Request] [POST] " + url + " = {", 0) == 0) sentLogged = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(sentLogged) << "the post is logged with its body";
    ASSERT_FALSE(errorLine.empty()) << "no line starting with: " << expected;
    // The search starts behind the address; otherwise a port containing 500 could pass for the
    // status code.
    EXPECT_NE(errorLine.find(failure.errorText, expected.size()), std::string::npos) << errorLine;
    // A refused connection carries no request, so there is nothing to count in that mode.
    if (failure.mode != RecordingHttpServer::Mode::Refuse) {
        EXPECT_EQ(server.Requests().size(), 1u) << "the request reached the server";
    }

    Ok({{"cmd", "pause"}, {"paused", false}});
    Step(1.0);
    ASSERT_TRUE(Click("MenuHome", "bThisOrThat"));
    Step(1.0);
    EXPECT_EQ(State("Game"), kPlaying);
    Ok({{"cmd", "quit"}});
    EXPECT_EQ(game_->Finish(), 0);
}

// "onnect" matches the word with a capital or a small first letter. The last argument names each
// run after its failure instead of a number.
INSTANTIATE_TEST_SUITE_P(Servers, AnalyticsServerFailureTest,
                         ::testing::Values(ServerFailure{"Refused", RecordingHttpServer::Mode::Refuse, "onnect"},
                                           ServerFailure{"TimesOut", RecordingHttpServer::Mode::Stall, "timed out"},
                                           ServerFailure{"Answers500", RecordingHttpServer::Mode::Fail500, "500"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pauses and resumes twice without a server address: two sessions come due, yet the notice must
// appear a single time and no post may be logged.
TEST_F(AnalyticsSessionTest, AnEmptyServerAddressSendsNothingAndSaysSoOnce) {
    ConfiguredAssets assets(json{{"activeLogs", 2}});
    Launch({"--assets", assets.Path(), "--analytics-url", ""});
    Step(1.0);
    for (bool paused : {true, false, true, false}) {
        Ok({{"cmd", "pause"}, {"paused", paused}});
        Step(0.5);
    }
    int notices = 0;
    // Read from position 0, so lines written during the launch are searched as well.
    const json log = Ok({{"cmd", "log"}, {"since", 0}});
    for (const json& line : log["lines"]) {
        const std::string text = line["text"].get<std::string>();
        if (text == "[Playframe - Request] no analytics server address is configured: nothing is sent") ++notices;
        EXPECT_EQ(text.find("[POST]"), std::string::npos) << text;
    }
    EXPECT_EQ(notices, 1);
    // The missing address must not keep a match from starting.
    ASSERT_TRUE(Click("MenuHome", "bThisOrThat"));
    Step(1.0);
    EXPECT_EQ(State("Game"), kPlaying);
}

}
