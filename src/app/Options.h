#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What the command line asked for.
struct Options {
    bool headless = false;
    bool drive = false;
    int autoplay = 0;
    bool checkContent = false;
    bool bench = false;
    bool benchJson = false;
    bool viewer = false;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string analyticsUrl;
    bool analyticsUrlSet = false;
    std::string assets;
    int width = 540;
    int height = 1170;
};
