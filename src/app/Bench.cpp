/*
 * Runs the benchmark cases with the game's options, passing on just the benchmark flags of the
 * command line. The flags go either to GameBench for JSON output or to Google Benchmark itself.
 */
#include "app/Bench.h"

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/GameBench.h"
#include "app/Options.h"

int RunBenchmarks(const Options& options, int argc, char** argv) {
    GameBench::Configure(options);
    // Google Benchmark sees only its own flags (--benchmark_filter=..., --benchmark_format=...).
    std::vector<std::string> flags;
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--benchmark", 0) != 0) continue;
        flags.push_back(arg);
        repetitionsGiven = repetitionsGiven || arg.rfind("--benchmark_repetitions", 0) == 0;
    }
    // Taken before the defaults are added, so the JSON output gets the flags exactly as given.
    if (options.benchJson) return GameBench::PrintJson(flags);
    // Every figure as the median and spread of several runs.
    if (!repetitionsGiven) flags.insert(flags.begin(), {"--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"});
    // These pointers lead into the strings of flags, which must not change until the benchmarks
    // have run.
    std::vector<char*> args = {argv[0]};
    for (std::string& flag : flags) args.push_back(flag.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
