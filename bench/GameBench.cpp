/*
 * Reports whole-game figures taken by GameBench: startup time, frame time in two match phases,
 * autoplay speed, window rendering, peak memory and the cost of a coin credit. The shared helpers
 * Startup, Frames and PeakRss each serve a pair of benchmarks that differ in one argument.
 * GameBench does the measuring, and the code here converts its units to the seconds that
 * SetIterationTime expects. A figure that could not be taken becomes a skipped benchmark with a
 * message, never a zero result.
 */
#include "app/GameBench.h"

#include "RenderFloor.h"

#include <benchmark/benchmark.h>

// Whole-game figures. Every case runs once per repetition and reports the figure as its manual
// time (or as a counter), so the aggregates give the median and the spread over the runs.
namespace {

constexpr int kRuns = 5;
constexpr int kChildRuns = 3;
constexpr int kPhaseFrames = 300;
constexpr int kRenderFrames = 240;
constexpr int kAutoplayMatches = 10;
constexpr int kCredits = 2000;

// StartupMs gives an empty result on failure. The flag also picks the message, as a windowed start
// is put down to a missing display.
void Startup(benchmark::State& state, bool windowed) {
    for (auto _ : state) {
        const auto ms = GameBench::StartupMs(windowed);
        if (!ms) {
            state.SkipWithError(windowed ? "no display for a window" : "the game did not start");
            return;
        }
        state.SetIterationTime(*ms / 1e3);
    }
}

void BM_GameStartupWindowed(benchmark::State& state) { Startup(state, true); }
void BM_GameStartupHeadless(benchmark::State& state) { Startup(state, false); }
BENCHMARK(BM_GameStartupWindowed)->Iterations(1)->Repetitions(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartupHeadless)->Iterations(1)->Repetitions(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

void Frames(benchmark::State& state, GameBench::Phase phase) {
    for (auto _ : state) {
        const GameBench::FrameRun run = GameBench::Frames(phase, kPhaseFrames);
        // A mean over fewer frames than asked for would not compare with other runs, so a short
        // run is rejected.
        if (run.frames < kPhaseFrames) {
            state.SkipWithError("the match never reached the phase often enough");
            return;
        }
        state.SetIterationTime(run.meanMs / 1e3);
    }
}

void BM_GameFrameCrowdAnswering(benchmark::State& state) { Frames(state, GameBench::Phase::CrowdAnswering); }
void BM_GameFrameElimination(benchmark::State& state) { Frames(state, GameBench::Phase::Elimination); }
BENCHMARK(BM_GameFrameCrowdAnswering)->Iterations(1)->Repetitions(kRuns)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameElimination)->Iterations(1)->Repetitions(kRuns)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GameAutoplaySpeed(benchmark::State& state) {
    double speedup = 0.0;
    for (auto _ : state) {
        speedup = GameBench::AutoplaySpeedup(kAutoplayMatches);
        if (speedup <= 0.0) {
            state.SkipWithError("the autoplay run failed");
            return;
        }
        state.SetIterationTime(1.0 / speedup);  // wall seconds per simulated second
    }
    state.counters["speedup"] = speedup;
}
BENCHMARK(BM_GameAutoplaySpeed)->Iterations(1)->Repetitions(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// The game's window on the 100-contestant map, with the floor measured just before it on the same
// cores, so that the ratio of the two holds whatever else the machine is doing.
void BM_GameRender(benchmark::State& state) {
    // Both values live outside the loop because the counters are set after it.
    GameBench::FrameRun run;
    double floor = 0.0;
    for (auto _ : state) {
        floor = RenderFloorFps();
        const auto rendered = GameBench::RenderFrames(kRenderFrames);
        // Returning here also keeps the ratio below from dividing by a zero floor.
        if (!rendered || floor <= 0.0) {
            state.SkipWithError("no display for a window");
            return;
        }
        run = *rendered;
        state.SetIterationTime(run.meanMs / 1e3);
    }
    // A mean of 4 ms gives 250 frames per second. Against a floor of 1000 the ratio is 0.25, and a
    // ratio nearer 1 means the game adds less over the bare drawing.
    state.counters["fps"] = 1e3 / run.meanMs;
    state.counters["fps_floor"] = floor;
    state.counters["ratio"] = 1e3 / run.meanMs / floor;
    state.counters["draw_calls"] = run.drawCalls;
    state.counters["triangles"] = run.triangles;
}
BENCHMARK(BM_GameRender)->Iterations(1)->Repetitions(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// The result is a size and not a time, so it goes out only as a counter. These cases do not use
// manual time, and the time column is just how long the measurement took.
void PeakRss(benchmark::State& state, bool windowed) {
    double mb = 0.0;
    for (auto _ : state) {
        const auto peak = GameBench::PeakRssMb(windowed);
        if (!peak) {
            state.SkipWithError(windowed ? "no display for a window" : "the game did not run");
            return;
        }
        mb = *peak;
    }
    state.counters["rss_mb"] = mb;
}

void BM_GamePeakRssWindowed(benchmark::State& state) { PeakRss(state, true); }
void BM_GamePeakRssHeadless(benchmark::State& state) { PeakRss(state, false); }
BENCHMARK(BM_GamePeakRssWindowed)->Iterations(1)->Repetitions(kChildRuns)->Unit(benchmark::kSecond);
BENCHMARK(BM_GamePeakRssHeadless)->Iterations(1)->Repetitions(kChildRuns)->Unit(benchmark::kSecond);

void BM_GameCoinCredit(benchmark::State& state) {
    for (auto _ : state) {
        // One figure in microseconds for kCredits credits; zero or less marks a failed run.
        const double us = GameBench::CoinCreditUs(kCredits);
        if (us <= 0.0) {
            state.SkipWithError("no store in the temp folder");
            return;
        }
        state.SetIterationTime(us / 1e6);
    }
}
BENCHMARK(BM_GameCoinCredit)->Iterations(1)->Repetitions(kRuns)->UseManualTime()->Unit(benchmark::kMicrosecond);

}
