/*
 * Measures startup time, memory, frame cost, bot speed and coin credits, and prints the medians as
 * JSON. Startup and memory are taken from a child process running this same binary, the rest from
 * a game or scene inside this process. Configure has to run first, because it sets the asset
 * folder and binary path the others read. Every measurement works on its own temporary save
 * folder. The preference store and engine state are shared by the process, so in-process
 * measurements reset the engine first and close the store afterwards.
 */
#include "app/GameBench.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/Options.h"
#include "content/DataManager.h"
#include "contestants/DeathButton.h"
#include "engine/core/FrameLoop.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "framework/ADataManager.h"
#include "match/AMap.h"
#include "match/Game.h"

extern char** environ;  // posix_spawn passes the environment on

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Orvanta::Game;
using Orvanta::OvBehaviour;

namespace {

std::string& Assets() {
    static std::string assets;
    return assets;
}

std::string& Binary() {
    static std::string binary;
    return binary;
}

constexpr int kRssFrames = 1800;  // a minute of play: start, questions, eliminations, often a finish
constexpr int kMaxStepsPerFrame = 400;  // a phase comes round well within this many frames per wanted frame
constexpr double kChildTimeoutSeconds = 600.0;
constexpr double kRssPollSeconds = 0.02;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "crowdquiz-bench-XXXXXX").string();
        // If the folder cannot be made, the path stays empty and the destructor removes nothing.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A save whose newest unlocked map is the one the game opens on.
void WriteSave(const std::string& dir, int newestMap) {
    engine::PrefsStore store;
    if (!store.Open((fs::path(dir) / "prefs.sqlite").string())) return;
    store.SetInt(Orvanta::Playframe::ADataManager::GetKey(Orvanta::DataManager::NUM_MAP), newestMap);
    // Closed before the caller starts a game on this folder, so the save is complete by then.
    store.Close();
}

// This binary run as a child with its standard output on a pipe and its errors dropped.
class Child {
public:
    explicit Child(const std::vector<std::string>& args) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child performs these actions in the order they are added, before the new program
        // starts.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        // argv needs writable strings, so the arguments are copied. The copy must stay alive and
        // unchanged until the spawn, because argv points into it.
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn returns an error number instead of setting errno. A pid_ of -1 marks a child
        // that never started, which Started, the destructor and the later calls go by.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // This process has to close its own writing end, or read would never report the end of the
        // output after the child exits.
        close(out[1]);
        out_ = out[0];
    }
    ~Child() {
        // A child nobody waited for is killed and then collected, so a measurement that gives up
        // early leaves no process behind.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) close(out_);
    }

    bool Started() const { return pid_ > 0; }

    bool OutputEnded() const { return ended_; }

    // The next line of output; false at the end of the output or after the timeout.
    bool ReadLine(std::string& line, double timeoutSeconds) {
        const auto start = Clock::now();
        for (;;) {
            // Looks in the buffer first, since one read can bring several lines. What follows the
            // newline stays for the next call.
            if (const size_t newline = buffer_.find('\n'); newline != std::string::npos) {
                line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return true;
            }
            const double left = timeoutSeconds - SecondsSince(start);
            pollfd fd{out_, POLLIN, 0};
            // The added millisecond rounds the wait up: 0.0004 seconds left would otherwise become
            // 0 and poll would not wait at all. Both a timeout and a failed poll return false
            // without setting ended_.
            if (left <= 0.0 || poll(&fd, 1, static_cast<int>(left * 1000.0) + 1) <= 0) return false;
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            // 0 is the end of the pipe and a negative count an error, and both end the output.
            // Text without a closing newline stays in the buffer and is not returned.
            if (n <= 0) {
                ended_ = true;
                return false;
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // The child's peak resident memory so far in kilobytes (0 once it has gone). The kernel's
    // ru_maxrss of a spawned child also counts this process's memory at the spawn, so it is not used.
    long PeakKilobytes() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        long value = 0;
        // Reads the file word by word until the label of the peak resident size, whose next word
        // is the number in kilobytes. An exited process no longer has this entry, so the value
        // must be sampled while the child runs.
        while (status >> key)
            if (key == "VmHWM:" && status >> value) return value;
        return 0;
    }

    // True when the child exited with 0.
    bool Wait() {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, 0);
        // Cleared whatever the result, so the destructor cannot signal a process number that the
        // system may have given to another process.
        pid_ = -1;
        return done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    std::string buffer_;
};

std::vector<std::string> ChildArgs(const std::string& dataDir, std::vector<std::string> extra) {
    // The fixed seed is the same for every child, and the options of the single measurement follow
    // the common ones.
    std::vector<std::string> args = {Binary(), "--data-dir", dataDir, "--assets", Assets(), "--seed", "1",
                                     "--analytics-url", ""};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

bool DisplayAvailable() {
    // The first call starts a windowed game as a trial, and its result is kept for the rest of the
    // process.
    static const bool available = GameBench::StartupMs(true).has_value();
    return available;
}

// A game in this process on a throwaway save, played by the bot on the 100-contestant map
// (answering right nine times in ten, so matches last), never browsing to another map.
class Session {
public:
    explicit Session(bool windowed) {
        // The save has to be in place before Init, and the engine state is reset so that nothing
        // from an earlier measurement carries over.
        WriteSave(dir_.Path(), GameBench::kMapWith100);
        engine::ResetEngineState();
        Options options;
        options.assets = Assets();
        options.dataDir = dir_.Path();
        options.seed = 1;
        options.headless = !windowed;
        options.analyticsUrlSet = true;  // an empty address: nothing is sent
        app_ = std::make_unique<App>(options);
        // A windowed request that ended up headless counts as not ready, so its frames are not
        // reported as rendered ones.
        ready_ = app_->Init() && (!windowed || !app_->Headless());
        // The match limit is INT_MAX, so in practice the caller's frame count ends the session.
        bot_ = std::make_unique<Autoplay>(*app_, INT_MAX, quiet_, Autoplay::Settings{0.9f, false, false, 0});
    }
    ~Session() {
        // The bot was built on the application, so it goes first. The store is closed after both,
        // and the folder goes last, with the members.
        bot_.reset();
        app_.reset();
        engine::PrefsStore::Current().Close();
    }

    bool Ready() const { return ready_; }

    // One timed frame, then the bot's turn; false once the bot gave up.
    bool Step(double& seconds) {
        // Only the frame lies between the two clock readings, so the bot's own work is not part of
        // the result.
        const auto start = Clock::now();
        app_->Frame();
        seconds = SecondsSince(start);
        return bot_->AfterFrame();
    }

    int DrawCalls() const { return app_->LastDrawCalls(); }
    int Triangles() const { return app_->LastTriangles(); }

    static GameBench::Phase PhaseNow() {
        const Game* game = OvBehaviour::GAME.Get();
        if (!game || game->state() != Game::States::Playing || !game->map) return GameBench::Phase::Other;
        switch (game->map->state()) {
            case Orvanta::AMap::States::Showing: return GameBench::Phase::CrowdAnswering;
            // Execution counts as elimination only after the roulette has been stopped. The frames
            // before that are Other.
            case Orvanta::AMap::States::Execution:
                return RouletteStopped() ? GameBench::Phase::Elimination : GameBench::Phase::Other;
            default: return GameBench::Phase::Other;
        }
    }

    static bool Playing() {
        const Game* game = OvBehaviour::GAME.Get();
        return game && game->state() == Game::States::Playing;
    }

private:
    // The roulette hides its button once the player has stopped it: the losers are leaving.
    static bool RouletteStopped() {
        engine::Scene* scene = engine::Scene::Active();
        const auto* roulette = scene ? scene->FindComponent<Orvanta::DeathButton>() : nullptr;
        return roulette && roulette->bDeathOff && !roulette->bDeathOff->GetNode()->ActiveSelf();
    }

    // Declared before the application, so it is created before it and deleted after it.
    TempDir dir_;
    // A stream without a buffer discards what the bot prints.
    std::ostream quiet_{nullptr};
    std::unique_ptr<App> app_;
    std::unique_ptr<Autoplay> bot_;
    bool ready_ = false;
};

}

void GameBench::Configure(const Options& options) {
    Assets() = fs::absolute(options.assets).string();
    std::error_code ec;
    // On Linux this link names the running executable. If it cannot be read the path is empty, and
    // starting a child then fails.
    Binary() = fs::read_symlink("/proc/self/exe", ec).string();
}

std::optional<double> GameBench::StartupMs(bool windowed) {
    TempDir dir;
    WriteSave(dir.Path(), kMapWith100);
    std::vector<std::string> extra = {"--frames", "1"};
    if (!windowed) extra.push_back("--headless");
    // The clock starts after the save is written and just before the spawn, so creating the
    // process is part of the startup time.
    const auto start = Clock::now();
    Child child(ChildArgs(dir.Path(), extra));
    std::string line;
    if (!child.Started() || !child.ReadLine(line, kChildTimeoutSeconds)) return std::nullopt;
    // Taken when the first line arrives, before Wait, so the child's shutdown is not counted.
    const double ms = SecondsSince(start) * 1000.0;
    if (!child.Wait()) return std::nullopt;
    // The line names the mode the child really ran in, so a windowed request that came up headless
    // gives no figure.
    if (line != std::string("first frame ") + (windowed ? "windowed" : "headless")) return std::nullopt;
    return ms;
}

std::optional<double> GameBench::PeakRssMb(bool windowed) {
    if (windowed && !DisplayAvailable()) return std::nullopt;
    TempDir dir;
    WriteSave(dir.Path(), kMapWith100);
    std::vector<std::string> extra = {"--autoplay", "1000", "--frames", std::to_string(kRssFrames), "--bot-accuracy", "0.9"};
    if (windowed) extra.push_back("--window");
    Child child(ChildArgs(dir.Path(), extra));
    long peak = 0;
    std::string line;
    const auto start = Clock::now();
    while (!child.OutputEnded() && SecondsSince(start) < kChildTimeoutSeconds) {
        // Samples the peak and then uses ReadLine as a pause of at most 0.02 seconds, which also
        // drains the pipe so that the child cannot block on a full one. The lines themselves are
        // not used.
        peak = std::max(peak, child.PeakKilobytes());
        child.ReadLine(line, kRssPollSeconds);
    }
    // A peak of 0 means that no sample succeeded, which is reported as no result instead of as
    // zero memory.
    if (!child.Wait() || peak == 0) return std::nullopt;
    // Kilobytes to megabytes: 204800 gives 200.
    return static_cast<double>(peak) / 1024.0;
}

// Plays a headless session and averages only the frames that end in the wanted phase. The result
// may hold fewer frames than asked for, so callers should look at its frame count.
GameBench::FrameRun GameBench::Frames(Phase phase, int frames) {
    FrameRun run;
    Session session(false);
    if (!session.Ready()) return run;
    double total = 0.0, seconds = 0.0;
    // The limit keeps a phase that never comes from running forever: for 100 wanted frames it
    // stops after 40,000 steps.
    for (long steps = 0; run.frames < frames && steps < static_cast<long>(frames) * kMaxStepsPerFrame; ++steps) {
        if (!session.Step(seconds)) break;
        // The phase is read after the step, so a frame belongs to the phase it led to.
        if (Session::PhaseNow() != phase) continue;
        total += seconds;
        ++run.frames;
    }
    if (run.frames > 0) run.meanMs = total * 1000.0 / run.frames;
    return run;
}

std::optional<GameBench::FrameRun> GameBench::RenderFrames(int frames) {
    if (!DisplayAvailable()) return std::nullopt;
    Session session(true);
    if (!session.Ready()) return std::nullopt;
    FrameRun run;
    double total = 0.0, seconds = 0.0, drawCalls = 0.0, triangles = 0.0;
    for (long steps = 0; run.frames < frames && steps < static_cast<long>(frames) * kMaxStepsPerFrame; ++steps) {
        if (!session.Step(seconds)) break;
        // Any frame of a running match counts here, whatever its phase. Menus and loading are left
        // out.
        if (!Session::Playing()) continue;
        total += seconds;
        drawCalls += session.DrawCalls();
        triangles += session.Triangles();
        ++run.frames;
    }
    if (run.frames == 0) return std::nullopt;
    run.meanMs = total * 1000.0 / run.frames;
    // Draw calls and triangles are averages per counted frame, like the time.
    run.drawCalls = drawCalls / run.frames;
    run.triangles = triangles / run.frames;
    return run;
}

// Returns how many game seconds pass per real second while the bot plays the matches: 120
// simulated seconds in 2 real ones give 60. A failed start or run gives 0.
double GameBench::AutoplaySpeedup(int matches) {
    TempDir dir;
    WriteSave(dir.Path(), kMapWith100);
    engine::ResetEngineState();
    Options options;
    options.assets = Assets();
    options.dataDir = dir.Path();
    options.seed = 1;
    options.headless = true;
    options.analyticsUrlSet = true;
    App app(options);
    if (!app.Init()) return 0.0;
    std::ostream quiet(nullptr);
    Autoplay bot(app, matches, quiet, Autoplay::Settings{0.5f, false, false, 0});
    // Both clocks start after Init, so loading does not lower the figure.
    const double simulatedStart = engine::Time::unscaledTime();
    const auto start = Clock::now();
    const int code = bot.Run();
    const double wall = SecondsSince(start);
    const double simulated = engine::Time::unscaledTime() - simulatedStart;
    app.Quit();
    engine::PrefsStore::Current().Close();
    return code == 0 && wall > 0.0 ? simulated / wall : 0.0;
}

double GameBench::CoinCreditUs(int credits) {
    TempDir dir;
    engine::ResetEngineState();
    engine::PrefsStore& store = engine::PrefsStore::Current();
    // Opens the shared store on a throwaway file, so the credits do not touch a real save.
    if (!store.Open((fs::path(dir.Path()) / "prefs.sqlite").string())) return 0.0;
    double us = 0.0;
    {
        engine::Scene scene;
        auto* data = scene.CreateNode("DataManager")->AddComponent<Orvanta::DataManager>();
        // Starts after the node and component exist, so only the credits are timed.
        const auto start = Clock::now();
        for (int i = 0; i < credits; ++i) data->AddCoins(10);
        // Seconds become microseconds per credit: 1000 credits in 0.05 seconds give 50.
        us = SecondsSince(start) * 1e6 / credits;
        // Each credit adds 10 coins, so 1000 credits must end at 10,000. Any other total turns the
        // result into 0.
        if (data->GetCoins() != 10 * credits) us = 0.0;
        scene.Clear();
    }
    store.Close();
    return us;
}

namespace {

// Where each member of the JSON object comes from: a case's median time in a unit, or its median counter.
struct Figure {
    const char* key;
    const char* benchmark;
    const char* counter;  // null: the time
    double perSecond;     // time unit of the member, per second
};

// Entries with a null counter use the time and need perSecond. For the others perSecond is not
// read, so it is 0. BM_GameRender fills several members from one run.
const Figure kFigures[] = {
    {"startup_ms_windowed", "BM_GameStartupWindowed", nullptr, 1e3},
    {"startup_ms_headless", "BM_GameStartupHeadless", nullptr, 1e3},
    {"frame_ms_answering", "BM_GameFrameCrowdAnswering", nullptr, 1e3},
    {"frame_ms_elimination", "BM_GameFrameElimination", nullptr, 1e3},
    {"autoplay_speedup", "BM_GameAutoplaySpeed", "speedup", 0.0},
    {"render_fps", "BM_GameRender", "fps", 0.0},
    {"render_draw_calls", "BM_GameRender", "draw_calls", 0.0},
    {"render_triangles", "BM_GameRender", "triangles", 0.0},
    {"render_fps_floor", "BM_GameRender", "fps_floor", 0.0},
    {"render_ratio", "BM_GameRender", "ratio", 0.0},
    {"rss_mb_windowed", "BM_GamePeakRssWindowed", "rss_mb", 0.0},
    {"rss_mb_headless", "BM_GamePeakRssHeadless", "rss_mb", 0.0},
    {"coin_credit_us", "BM_GameCoinCredit", nullptr, 1e6},
};

// Keeps the median of every case's repetitions; prints nothing.
class MedianCollector : public benchmark::BenchmarkReporter {
public:
    // Returning true lets the benchmarks go ahead.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        // Single repetitions and the other aggregates are passed over. The library computes
        // medians only for repeated runs, so a case run once leaves no entry here.
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[run.run_name.function_name] = run;
    }

    nlohmann::ordered_json Figures() const {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const Figure& f : kFigures) {
            // Set to null first, so every key appears in table order even when its case failed,
            // was filtered out or has no median.
            out[f.key] = nullptr;
            const auto it = medians_.find(f.benchmark);
            if (it == medians_.end()) continue;
            const Run& run = it->second;
            if (!f.counter) {
                // The division turns the case's own unit into seconds, and perSecond turns those
                // into the unit of the key. A time of 0.05 milliseconds is 0.00005 seconds, or 50
                // as coin_credit_us.
                out[f.key] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * f.perSecond;
            } else if (const auto c = run.counters.find(f.counter); c != run.counters.end()) {
                out[f.key] = c->second.value;
            }
        }
        return out;
    }

private:
    std::map<std::string, Run> medians_;
};

}

int GameBench::PrintJson(const std::vector<std::string>& benchmarkFlags) {
    std::vector<std::string> args = {Binary(), "--benchmark_filter=^BM_Game"};
    args.insert(args.end(), benchmarkFlags.begin(), benchmarkFlags.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here on.
    for (std::string& a : args) argv.push_back(a.data());
    int argc = static_cast<int>(argv.size());
    benchmark::Initialize(&argc, argv.data());
    MedianCollector collector;
    // The collector takes the place of the usual console reporter, which keeps its table out of
    // the JSON on standard output.
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    std::cout << collector.Figures().dump(2) << std::endl;
    return 0;
}
