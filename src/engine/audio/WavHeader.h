#pragma once
#include <optional>
#include <string>

namespace engine {

// The length of a WAV file, read from its format and data chunks without decoding the sound.
class WavHeader {
public:
    // Seconds of sound, or nothing when the file is not a readable PCM-style WAV.
    static std::optional<double> ReadDuration(const std::string& file);
};

}
