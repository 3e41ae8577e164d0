#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What the command line asked for.
struct Options {
    bool headless = false;
    bool drive = false;
    int autoplay = 0;
    bool checkInvariants = false;
    float botAccuracy = 0.5f;  // chance that the autoplay bot picks the right answer
    bool window = false;       // autoplay in a window instead of headless
    int frames = 0;            // quit after this many frames (0: no limit)
    std::optional<float> adsFillRate;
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
