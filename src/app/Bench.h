#pragma once

struct Options;

// Runs the Google Benchmark cases compiled into the binary.
int RunBenchmarks(const Options& options, int argc, char** argv);
