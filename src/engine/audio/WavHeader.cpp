/*
 * Works out how long a WAV file lasts by walking its RIFF chunks: the format chunk gives the bytes
 * per second, the data chunk the number of bytes, and the quotient is the duration. Chunk bodies
 * are skipped by seeking, so the cost does not grow with the sound.
 */
#include "engine/audio/WavHeader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {

namespace {
uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool Read(std::ifstream& in, unsigned char* out, size_t count) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count)));
}
}

std::optional<double> WavHeader::ReadDuration(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const auto fileSize = static_cast<uint64_t>(in.tellg());
    in.seekg(0);
    std::array<unsigned char, 12> riff{};
    if (!Read(in, riff.data(), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;

    uint32_t byteRate = 0;
    for (uint64_t at = 12; at + 8 <= fileSize;) {
        std::array<unsigned char, 8> chunk{};
        in.seekg(static_cast<std::streamoff>(at));
        if (!Read(in, chunk.data(), chunk.size())) return std::nullopt;
        // Held in 64 bits so that a declared size near 4 GB cannot wrap the offsets computed from
        // it.
        const uint64_t size = Le32(chunk.data() + 4);
        const uint64_t body = at + 8;
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 16> format{};
            if (size < format.size() || !Read(in, format.data(), format.size())) return std::nullopt;
            byteRate = Le32(format.data() + 8);
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            // The format chunk has to come before the data; without its byte rate there is nothing
            // to divide by.
            if (byteRate == 0) return std::nullopt;
            // A stream writer may leave the size unset; the file then ends with the data.
            const uint64_t dataSize = std::min(size, fileSize - body);
            // For example, 88200 bytes at 176400 bytes per second give 0.5.
            return static_cast<double>(dataSize) / byteRate;
        }
        // A 5-byte body at offset 20 ends at 25, so the next chunk starts at 26.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    return std::nullopt;
}

}
