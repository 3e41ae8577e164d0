/*
 * Reads the first 24 bytes of a PNG to learn its width and height, and explains in words why a
 * picture is turned down. Read checks the signature and the header chunk, and Refusal adds the
 * size limit on top.
 */
#include "engine/content/PngHeader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {

namespace {
constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, the header chunk's length and type, its width and height.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 4 + 4;

uint32_t BigEndian(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}
}

std::optional<PngHeader> PngHeader::Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, kHeaderBytes> bytes{};
    // A file shorter than 24 bytes fails here, so the offsets below always lie on bytes that were
    // read.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) return std::nullopt;
    if (std::memcmp(bytes.data(), kSignature.data(), kSignature.size()) != 0) return std::nullopt;
    // PNG puts IHDR first, with a body of 13 bytes: length at 8, type at 12, width at 16, height
    // at 20.
    if (BigEndian(&bytes[8]) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0) return std::nullopt;
    const uint32_t width = BigEndian(&bytes[16]);
    const uint32_t height = BigEndian(&bytes[20]);
    // The format caps both at 2^31 - 1.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
    return PngHeader{static_cast<int>(width), static_cast<int>(height)};
}

std::string PngHeader::Refusal(const std::string& file) {
    const std::optional<PngHeader> header = Read(file);
    if (!header) return "not a PNG picture";
    // The limit is inclusive: 8192 x 8192 passes, 8193 x 1 is refused.
    if (header->FitsDecoding()) return "";
    return std::to_string(header->width) + " x " + std::to_string(header->height) + " pixels, over the " +
           std::to_string(MAX_SIDE) + " a picture may have on a side";
}

}
