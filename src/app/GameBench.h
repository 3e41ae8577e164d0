#pragma once
#include <optional>
#include <string>
#include <vector>

struct Options;

// Whole-game measurements. Start-up and peak memory are taken from a child process of this
// binary; frame costs, rendering, the autoplay speed and a coin credit are taken in this process.
// The games run on a throwaway save whose newest map is the 100-contestant one.
class GameBench {
public:
    enum class Phase { Other, CrowdAnswering, Elimination };

    struct FrameRun {
        double meanMs = 0.0;
        int frames = 0;
        double drawCalls = 0.0;  // mean per frame
        double triangles = 0.0;  // mean per frame
    };

    // The content folder and the binary the measurements use.
    static void Configure(const Options& options);

    // Process start to the first drawn home frame; nothing when no window could be opened.
    static std::optional<double> StartupMs(bool windowed);
    // Peak resident memory of a child whose bot plays on the 100-contestant map for a while.
    static std::optional<double> PeakRssMb(bool windowed);
    // Headless frames of one phase of a question, on the 100-contestant map.
    static FrameRun Frames(Phase phase, int frames);
    // Windowed frames of a match on the 100-contestant map; nothing without a display.
    static std::optional<FrameRun> RenderFrames(int frames);
    // Simulated seconds per wall-clock second of `--autoplay` on the 100-contestant map.
    static double AutoplaySpeedup(int matches);
    // Microseconds of one DataManager::AddCoins on a store in the temp folder, averaged over credits.
    static double CoinCreditUs(int credits);

    // Runs the whole-game benchmarks and prints one JSON object of their medians.
    static int PrintJson(const std::vector<std::string>& benchmarkFlags);

    static constexpr int kMapWith100 = 5;
};
