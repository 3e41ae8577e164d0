/*
 * Checks the analytics sessions that the framework posts, by running it against a local HTTP
 * server that records what it receives. A pause or a quit closes the open session and posts it,
 * and a resume opens a new one. Frames advance simulated time while the server answers in real
 * time, so tests run frames until a post has arrived and then read its JSON body. Each test
 * launches the framework itself, as the server address is part of the configuration. Other tests
 * cover redirects, failing servers, address building, request completion and what may appear in
 * the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "FrameworkHarness.h"
#include "RecordingHttpServer.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "framework/ADataManager.h"
#include "framework/AnalyticsManager.h"
#include "framework/OVConfig.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"
#include "framework/RequestManager.h"

using namespace Orvanta::Playframe;
using namespace std::chrono_literals;

namespace {

// The configured base ends in "/v" and the request manager adds "6/analytics/session", which
// together give this path.
const char* const kSessionPath = "/v6/analytics/session";

// The sessions posted to the server so far, in order.
std::vector<RecordedRequest> SessionPosts(const RecordingHttpServer& server) {
    // Filtering by method and path keeps other requests, such as the echo calls, from shifting the
    // session indices.
    std::vector<RecordedRequest> posts;
    for (const RecordedRequest& request : server.Requests())
        if (request.method == "POST" && request.path == kSessionPath) posts.push_back(request);
    return posts;
}

// There is no SetUp: the pointers stay null until a test calls Launch, usually after it has
// created its server.
class AnalyticsTest : public ::testing::Test {
protected:
    // The patch is taken by value because the address is written into it, replacing any
    // analyticsUrl it already held.
    void Launch(const std::string& base, nlohmann::json patch = nlohmann::json::object()) {
        patch["analyticsUrl"] = base;
        harness.reset();  // one run at a time: the old one gives back the content root and the store
        harness = std::make_unique<fwtest::FrameworkHarness>(patch);
        root = harness->Start();
        analytics = root->analyticsManager.Get();
        requests = root->requestManager.Get();
        ASSERT_TRUE(analytics && requests);
    }

    // Runs frames until the condition holds, for at most a few seconds of wall-clock time.
    template <class Condition>
    bool FramesUntil(Condition done) {
        // Frames alone would run through in no time while the server needs real time, so each
        // round also sleeps for a millisecond and the limit is taken from the wall clock. The
        // frames that pass also advance the framework's own time.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            harness->Frames(1);
            std::this_thread::sleep_for(1ms);
        }
        // Asked once more, so a condition met by the last frame still counts.
        return done();
    }

    // The index counts session posts from 0 in order of arrival. The result is the whole posted
    // body, with device and game fields at the top and the session nested under "session". On a
    // time-out it is an empty value and the test is marked as failed.
    nlohmann::json PostedSession(const RecordingHttpServer& server, size_t index) {
        EXPECT_TRUE(FramesUntil([&] { return SessionPosts(server).size() > index; })) << "no session arrived";
        const std::vector<RecordedRequest> posts = SessionPosts(server);
        if (posts.size() <= index) return {};
        return nlohmann::json::parse(posts[index].body);
    }

    void Pause() { harness->GetScene().SendApplicationPause(true); }
    void Resume() { harness->GetScene().SendApplicationPause(false); }

    std::unique_ptr<fwtest::FrameworkHarness> harness;
    OVManager* root = nullptr;
    AnalyticsManager* analytics = nullptr;
    RequestManager* requests = nullptr;
};

TEST_F(AnalyticsTest, APauseRightAfterLaunchPostsAnEmptySession) {
    RecordingHttpServer server;
    Launch(server.Url("/v"));
    harness->Frames(5);
    // Copied before the pause, because the pause closes this session and the resume brings one
    // with another key.
    const std::string firstKey = analytics->GetSession().key;
    Pause();
    EXPECT_FALSE(analytics->HasSession());
    const nlohmann::json app = PostedSession(server, 0);
    EXPECT_EQ(SessionPosts(server).at(0).Header("Content-Type"), "application/json");
    for (const char* field : {"device_key", "device_platform", "device_advertising_id", "device_model",
                              "device_os_version", "device_memory_size", "device_processor_count",
                              "device_processor_frequency", "device_processor_type", "game_key", "game_version",
                              "game_ab_testing", "sdk_version", "session"})
        EXPECT_TRUE(app.contains(field)) << field;
    EXPECT_EQ(app["device_key"], OVConfig::deviceKey());
    EXPECT_EQ(app["device_platform"], 2);
    EXPECT_EQ(app["game_key"], "crowdquiz");
    EXPECT_EQ(app["sdk_version"], "2.1.0");
    const nlohmann::json& session = app["session"];
    for (const char* field : {"key", "is_first", "is_consent_flow_shown", "consent_flow_status", "nb_start", "nb_win",
                              "nb_lose", "playtime", "time_load", "time_no_ads", "time_ads", "fps", "fps_no_ads",
                              "fps_ads", "app_tracking_status", "push_notif_status", "attribution", "bundleID", "mmp",
                              "mediation", "installerName", "events", "games", "ads_interstitial", "ads_rewarded",
                              "ads_banner", "ads_inapp"})
        EXPECT_TRUE(session.contains(field)) << field;
    EXPECT_EQ(session["key"], firstKey);
    EXPECT_EQ(session["is_first"], true);
    EXPECT_EQ(session["nb_start"], 0);
    EXPECT_TRUE(session["games"].empty());
    // Play time is in milliseconds; five frames of 1/30 s make about 167.
    EXPECT_LT(session["playtime"].get<int>(), 300);
    EXPECT_EQ(session["mediation"], "HOUSEADS");
    EXPECT_EQ(session["mmp"], "PLAYFRAME ATTRIBUTION");
    EXPECT_EQ(session["bundleID"], "com.orvanta.crowdquiz");
    // The list is posted as an array even when nothing was added to it.
    EXPECT_TRUE(session["ads_inapp"].is_array());

    Resume();
    EXPECT_TRUE(analytics->HasSession());
    EXPECT_NE(analytics->GetSession().key, firstKey);
}

TEST_F(AnalyticsTest, AMatchStillRunningIsReportedAsStarted) {
    RecordingHttpServer server;
    Launch(server.Url("/v"));
    root->OnGameStarted(4);
    harness->RunSeconds(1.0f);
    Pause();
    const nlohmann::json session = PostedSession(server, 0)["session"];
    EXPECT_EQ(session["nb_start"], 1);
    ASSERT_EQ(session["games"].size(), 1u);
    EXPECT_EQ(session["games"][0]["status"], "START");
    EXPECT_EQ(session["games"][0]["level"], 4);
    // 1 s is 1000 ms; the tolerance of 40 allows for one frame of about 33 ms.
    EXPECT_NEAR(session["games"][0]["playtime"].get<int>(), 1000, 40);
}

TEST_F(AnalyticsTest, FinishedMatchesKeepTheirOwnPlayTime) {
    RecordingHttpServer server;
    Launch(server.Url("/v"));
    root->OnGameStarted(1);
    harness->RunSeconds(1.0f);
    root->OnGameFinished(true, 0.0f);
    root->OnGameStarted(2);
    harness->RunSeconds(0.5f);
    root->OnGameFinished(false, 0.0f);
    harness->RunSeconds(2.0f);
    Pause();
    const nlohmann::json session = PostedSession(server, 0)["session"];
    // nb_start counts matches still running when the session closes. A finished match moves to the
    // won or lost count, so two started and finished matches leave 0 here.
    EXPECT_EQ(session["nb_start"], 0);
    EXPECT_EQ(session["nb_win"], 1);
    EXPECT_EQ(session["nb_lose"], 1);
    ASSERT_EQ(session["games"].size(), 2u);
    EXPECT_EQ(session["games"][0]["status"], "WIN");
    EXPECT_NEAR(session["games"][0]["playtime"].get<int>(), 1000, 40);
    EXPECT_EQ(session["games"][1]["status"], "LOSE");
    // The match took 0.5 s and the pause came 2 s later; measured to the end of the session it
    // would be about 2500.
    EXPECT_NEAR(session["games"][1]["playtime"].get<int>(), 500, 40) << "not stretched to the session end";
}

// Pauses and resumes around one match: what each posted session says of it. Steps: 'p' pause,
// 'r' resume, 's' match start, 'w' match won, '.' half a second; a pause posts the open session.
struct PauseAroundAMatch {
    const char* name;
    const char* steps;
    std::vector<std::vector<std::string>> statuses;  // per posted session, its games' statuses
    std::vector<int> started;                        // per posted session, nb_start
};

// The test framework finds this function by the type of its argument and prints the case name
// instead of the raw bytes.
void PrintTo(const PauseAroundAMatch& c, std::ostream* out) { *out << c.name; }

class AnalyticsPauseTest : public AnalyticsTest, public ::testing::WithParamInterface<PauseAroundAMatch> {};

TEST_P(AnalyticsPauseTest, EachPostedSessionTellsTheMatchOnce) {
    const PauseAroundAMatch& c = GetParam();
    RecordingHttpServer server;
    Launch(server.Url("/v"));
    size_t posts = 0;
    // Plays the script one character at a time. Spaces of half a second between the steps put each
    // event clearly before or after its neighbours.
    for (const char* step = c.steps; *step; ++step) {
        switch (*step) {
            case 'p': {
                // Posts travel side by side: each is awaited so that they arrive in order.
                const bool posting = analytics->HasSession();
                // Whether a session is open has to be read before this call, which closes it. The
                // second pause in "pp" finds none open and posts nothing, so waiting for a post
                // there would run into the time-out.
                Pause();
                if (posting) PostedSession(server, posts++);
                break;
            }
            case 'r': Resume(); break;
            case 's': root->OnGameStarted(3); break;
            case 'w': root->OnGameFinished(true, 0.0f); break;
            default: harness->RunSeconds(0.5f); break;
        }
    }
    for (size_t i = 0; i < c.statuses.size(); ++i) {
        const nlohmann::json session = PostedSession(server, i)["session"];
        std::vector<std::string> statuses;
        for (const nlohmann::json& game : session["games"]) {
            statuses.push_back(game["status"].get<std::string>());
            EXPECT_EQ(game["level"], 3);
        }
        EXPECT_EQ(statuses, c.statuses[i]) << "session " << i;
        EXPECT_EQ(session["nb_start"], c.started[i]) << "session " << i;
        // The expected number of wins is derived from the statuses, so the counter and the list of
        // games must agree.
        const int won = static_cast<int>(std::count(statuses.begin(), statuses.end(), "WIN"));
        EXPECT_EQ(session["nb_win"], won) << "session " << i;
    }
    // A few more frames give an unwanted extra post the chance to show up before the count is
    // checked.
    harness->Frames(3);
    EXPECT_EQ(SessionPosts(server).size(), c.statuses.size()) << "one post per pause";
}

// A match is told by the session in which it is first seen. In "s.p.r.w.p" the first post reports
// it as started, so the win after the resume adds nothing to the second. In "p.s.r.w.p" no session
// was open at the start, so the match appears in the second post as won. One played wholly during
// a pause appears in none.
INSTANTIATE_TEST_SUITE_P(
    Moments, AnalyticsPauseTest,
    ::testing::Values(
        PauseAroundAMatch{"StartedWhilePausedFinishedAfterTheResume", "p.s.r.w.p", {{}, {"WIN"}}, {0, 0}},
        PauseAroundAMatch{"PausedAndResumedDuringTheMatch", "s.p.r.w.p", {{"START"}, {}}, {1, 0}},
        PauseAroundAMatch{"PausedTwiceResumedTwice", "pp.s.rr.w.p", {{}, {"WIN"}}, {0, 0}},
        PauseAroundAMatch{"StartedWhilePausedThenPausedAgain", "p.s.r.p.r.w.p", {{}, {"START"}, {}}, {0, 1, 0}},
        PauseAroundAMatch{"PlayedWhollyWhilePaused", "p.s.w.r.p", {{}, {}}, {0, 0}}),
    [](const ::testing::TestParamInfo<PauseAroundAMatch>& info) { return std::string(info.param.name); });

TEST_F(AnalyticsTest, FramesAreTimedOnRealTime) {
    RecordingHttpServer server;
    Launch(server.Url("/v"));
    // With game time stopped, any frame timing above zero must come from real time, while the play
    // time has to stay at 0.
    engine::Time::SetTimeScale(0.0f);
    harness->RunSeconds(2.0f);
    Pause();
    const nlohmann::json session = PostedSession(server, 0)["session"];
    // Ten frames take 0.33 s, which comes out as 0 because these fields hold whole seconds.
    EXPECT_EQ(session["time_load"], 0) << "10 frames of 1/30 s";
    EXPECT_EQ(session["time_no_ads"], 2);
    EXPECT_EQ(session["fps"], 30);
    EXPECT_EQ(session["fps_no_ads"], 30);
    // No frame ran under an advertisement, and the rate for that empty group is 0.
    EXPECT_EQ(session["fps_ads"], 0);
    EXPECT_EQ(session["playtime"], 0) << "game time stood still";
}

TEST_F(AnalyticsTest, EventCountersAndCustomEvents) {
    RecordingHttpServer server;
    Launch(server.Url("/v"));
    // The second argument is the amount to add, so one call brings this counter to 2.
    analytics->AddCustomEvent(0, 2);
    analytics->AddCustomEvent(63, 1);
    // 64 and -1 lie just outside the accepted range of 0 to 63; each writes a log line and leaves
    // no key behind, hence three entries in all.
    analytics->AddCustomEvent(64, 1);
    analytics->AddCustomEvent(-1, 1);
    analytics->BannerClick();
    analytics->BannerClick();
    const auto& events = analytics->GetSession().events;
    EXPECT_EQ(events.at("custom_event_0"), 2);
    EXPECT_EQ(events.at("custom_event_63"), 1);
    EXPECT_EQ(events.at("banner_click"), 2);
    EXPECT_EQ(events.size(), 3u);
    // The message is matched literally, including the two blanks after "ID".
    EXPECT_EQ(fwtest::CountLog("[Analytics Manager] The custom event ID  you are trying to send is out of bounds. "
                               "Please have it between 0 and 63 included"),
              2);
}

TEST_F(AnalyticsTest, QuittingPostsTheOpenSession) {
    RecordingHttpServer server;
    Launch(server.Url("/v"));
    // No pause comes before the quit, so the session is still open and the quit itself has to post
    // it.
    harness->GetScene().SendApplicationQuit();
    EXPECT_EQ(PostedSession(server, 0)["session"]["nb_start"], 0);
}

TEST_F(AnalyticsTest, WithoutAnAddressNothingIsSentAndOneLineSaysSo) {
    Launch("");
    // Three session ends and one more request all lack an address, yet the log tells it once for
    // the whole run.
    for (int i = 0; i < 3; ++i) {
        Pause();
        Resume();
    }
    int calls = 0;
    // The caller still gets its callback, once and with no answer, so code that waits for a reply
    // is not left hanging.
    requests->SendGet(requests->GetUrl("echo"), [&](const std::optional<std::string>& answer) {
        ++calls;
        EXPECT_FALSE(answer);
    });
    harness->Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fwtest::CountLog("[Playframe - Request] no analytics server address is configured"), 1);
}

// Saved texts with bytes that are not UTF-8 (another tool, a damaged disk) end up in the session
// record; every session end still posts a valid JSON body, with or without a server.
TEST_F(AnalyticsTest, SavedTextsThatAreNotUtf8DoNotStopTheSession) {
    RecordingHttpServer server;
    // The first pass has no address and sends nothing; the second posts twice, on the pause and on
    // the quit after the resume. All posts on the server therefore come from the second pass.
    for (const std::string& base : {std::string(), server.Url("/v")}) {
        SCOPED_TRACE("server \"" + base + "\"");
        harness.reset();
        nlohmann::json patch{{"analyticsUrl", base}};
        // Launch is not used here, because the saved texts must be written after the harness has
        // set up its store and before Start reads them.
        harness = std::make_unique<fwtest::FrameworkHarness>(patch);
        // The byte ff cannot occur in UTF-8. In the next value, c3 opens a two-byte character but
        // the bracket after it cannot complete one.
        ADataManager::SetString(OVDataManager::AB_PLAYER_SAMPLE, "B\xff");
        ADataManager::SetString(OVDataManager::ADVERTISING_ID, "id\xc3(");
        root = harness->Start();
        analytics = root->analyticsManager.Get();
        // The JSON library throws by default when it writes out a string that is not valid UTF-8,
        // so a session end must deal with such text beforehand.
        EXPECT_NO_THROW(Pause());
        EXPECT_NO_THROW(Resume());
        EXPECT_NO_THROW(harness->GetScene().SendApplicationQuit());
    }
    EXPECT_FALSE(PostedSession(server, 1).empty()) << "the pause and the quit both post";
    const nlohmann::json app = PostedSession(server, 0);
    // The three bytes ef bf bd are the replacement character U+FFFD. It takes the place of the bad
    // byte, and the text around it, such as the bracket in the next value, is kept.
    EXPECT_EQ(app.value("game_ab_testing", ""), "B\xef\xbf\xbd");
    EXPECT_EQ(app.value("device_advertising_id", ""), "id\xef\xbf\xbd(");
}

TEST_F(AnalyticsTest, ASessionIsNotPostedOnToWhereARedirectPoints) {
    RecordingHttpServer server, elsewhere;
    // Status 307 asks the client to repeat the same method and body at the new address, so
    // following it would hand the whole session to the second server.
    server.Reply(kSessionPath, {.status = 307, .redirectTo = elsewhere.Url("/collect")});
    Launch(server.Url("/v"));
    Pause();
    ASSERT_TRUE(FramesUntil([] { return fwtest::CountLog("[POST][ERROR]") > 0; }));
    EXPECT_EQ(fwtest::CountLog("redirect refused (HTTP status 307"), 1);
    // The refused post is not sent a second time.
    EXPECT_EQ(SessionPosts(server).size(), 1u);
    EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(AnalyticsTest, TheCommandLineAddressReplacesTheConfiguredOne) {
    RecordingHttpServer server;
    Launch("");
    // Set after the launch and used by the very next pause, so the address is looked up when a
    // request is built and not fixed at start.
    RequestManager::SetBaseUrlOverride(server.Url("/v"));
    Pause();
    EXPECT_FALSE(PostedSession(server, 0).empty());
    RequestManager::SetBaseUrlOverride("");
    EXPECT_EQ(requests->GetUrlEmpty("analytics/session"), "") << "an empty override sends nothing";
}

TEST_F(AnalyticsTest, QueryValuesArePercentEncoded) {
    RecordingHttpServer server;
    // These values hold characters with a meaning in a query. Unencoded, "quiz&x=1" would end the
    // game key at "quiz" and add a parameter x; encoded it travels as "quiz%26x%3D1".
    Launch(server.Url("/v"), {{"gameOvId", "quiz&x=1"}, {"ABForcedSample", "a b/c?"}});
    const std::string url = requests->GetUrl("echo", "&page=2");
    // The caller's own "&page=2" is appended as given, without encoding, so callers encode their
    // values themselves. An empty advertising id keeps its name in the query with nothing after
    // it.
    EXPECT_EQ(url, server.Url("/v") + "6/echo?&game_key=quiz%26x%3D1&game_version=" + CROWDQUIZ_VERSION +
                       "&game_ab_testing=a%20b%2Fc%3F&device_platform=2&device_key=" + OVConfig::deviceKey() +
                       "&device_advertising_id=&page=2");
    std::optional<std::string> answer;
    requests->SendGet(url, [&](const std::optional<std::string>& a) { answer = a; });
    ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }));
    const std::vector<RecordedRequest> received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/v6/echo");
    // The target is checked as received, to show that the encoding is neither undone nor applied
    // twice on the way.
    EXPECT_NE(received[0].target.find("game_key=quiz%26x%3D1"), std::string::npos) << received[0].target;
}

TEST_F(AnalyticsTest, RequestsCompleteOnePerFrame) {
    RecordingHttpServer server;
    Launch(server.Url("/v"));
    int done = 0;
    for (int i = 0; i < 4; ++i)
        requests->SendGet(requests->GetUrlEmpty("echo"), [&](const std::optional<std::string>& answer) {
            EXPECT_TRUE(answer);
            ++done;
        });
    int previous = 0;
    // The frame limit ends the loop if an answer is missing: 2000 frames with 5 ms of sleep are
    // about 10 s.
    for (int frame = 0; frame < 2000 && done < 4; ++frame) {
        harness->Frames(1);
        // Several answers may be waiting when a frame begins, but callbacks are handed out one per
        // frame; this check fails if two arrive together.
        EXPECT_LE(done - previous, 1) << "two completions in one frame";
        previous = done;
        // Gives the server time to answer several requests between two frames.
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(done, 4);
}

struct FailingServerCase {
    const char* name;
    RecordingHttpServer::Mode mode;
    const char* error;
};

void PrintTo(const FailingServerCase& c, std::ostream* os) { *os << c.name; }

class FailingServerTest : public AnalyticsTest, public ::testing::WithParamInterface<FailingServerCase> {};

TEST_P(FailingServerTest, AFailedPostIsLoggedAndTheGameGoesOn) {
    const FailingServerCase& c = GetParam();
    const RecordingHttpServer server(c.mode);
    const std::string base = server.Url("/v");
    // The time-out of 0.5 s lets the stalling server fail well within the 5 s that FramesUntil
    // waits.
    Launch(base, {{"activeLogs", OVConfig::LOG_REQUESTS}, {"requestTimeout", 0.5}});
    Pause();
    // A failed request also leaves the pending count, so reaching zero means finished and not
    // successful.
    ASSERT_TRUE(FramesUntil([&] { return requests->Pending() == 0; })) << c.name;
    // Store builds switch request logging off whatever the configuration says.
    const int expectedLines = OVManager::IsTestBuild() ? 1 : 0;
    const std::string line = "[Playframe - Request] [POST][ERROR] " + base + "6/analytics/session";
    EXPECT_EQ(fwtest::CountLog(line), expectedLines) << c.name;
    if (expectedLines) {
        EXPECT_TRUE(engine::Log::Contains(c.error)) << c.name;
    }

    Resume();
    root->OnGameStarted(1);
    harness->RunSeconds(0.5f);
    // The match is counted in the session opened by the resume; the lost post leaves nothing
    // behind that changes this count.
    EXPECT_EQ(analytics->GetSession().nb_start, 1) << "the framework goes on";
}

// The status 500 case expects its own message; the other two accept any line about a failed POST.
INSTANTIATE_TEST_SUITE_P(
    Servers, FailingServerTest,
    ::testing::Values(FailingServerCase{"refused", RecordingHttpServer::Mode::Refuse, "[POST][ERROR]"},
                      FailingServerCase{"status 500", RecordingHttpServer::Mode::Fail500, "HTTP status 500"},
                      FailingServerCase{"time-out", RecordingHttpServer::Mode::Stall, "[POST][ERROR]"}),
    [](const auto& info) {
        // Test names may not contain blanks or hyphens, so "status 500" becomes "status_500" and
        // "time-out" becomes "time_out".
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(AnalyticsTest, NoIdentifierOrBodyIsLoggedWithoutRequestLogging) {
    const RecordingHttpServer refusing(RecordingHttpServer::Mode::Refuse);
    // Request logging is left at its default here, unlike in the failing-server tests.
    Launch(refusing.Url("/v"));
    Pause();
    harness->RunSeconds(1.0f);
    const std::string key = OVConfig::deviceKey();
    bool failureReported = false;
    for (const auto& line : engine::Log::Lines()) {
        // The device key must not appear in any line, whichever part of the framework wrote it.
        EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(" = {"), std::string::npos) << "a posted body: " << line.text;
        if (line.text.find("[POST][ERROR]") != std::string::npos) {
            failureReported = true;
            EXPECT_EQ(line.text.find('?'), std::string::npos) << "the query holds identifiers: " << line.text;
        }
    }
    // Also makes sure that the loop had a failure line to examine; without one the check for a
    // query would pass on nothing.
    EXPECT_TRUE(failureReported) << "a failing server is always reported";
}

}
