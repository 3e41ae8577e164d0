#include "app/Bench.h"

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/Options.h"

int RunBenchmarks(const Options&, int argc, char** argv) {
    // Google Benchmark sees only its own flags (--benchmark_filter=..., --benchmark_format=...).
    std::vector<char*> args = {argv[0]};
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark", 0) == 0) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
