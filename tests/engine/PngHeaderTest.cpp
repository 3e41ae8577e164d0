/*
 * Checks that a PNG is accepted or refused from its declared size alone, before any pixel is
 * decoded. A table pairs file contents with the expected refusal text, where an empty text means
 * accepted; each entry is written to one temporary file and read back through its path.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/content/PngHeader.h"

using engine::PngHeader;
namespace fs = std::filesystem;

namespace {

// Highest byte first, as PNG stores its integers: 8192 (0x2000) becomes 00 00 20 00.
void PutBigEndian(std::string& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xff);
}

// The signature and a header chunk declaring that size; nothing of the picture follows.
std::string PngStart(uint32_t width, uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    // The chunk length counts what follows the chunk name: 4 bytes of width, 4 of height and the 5
    // below.
    PutBigEndian(bytes, 13);
    bytes += "IHDR";
    PutBigEndian(bytes, width);
    PutBigEndian(bytes, height);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    bytes += std::string("\x08\x06\x00\x00\x00", 5);
    return bytes;
}

TEST(PngHeaderTest, TheDeclaredSizeDecidesBeforeAnyDecoding) {
    const struct {
        const char* what;
        std::string bytes;
        std::string refusal;
    } cases[] = {
        {"largest allowed", PngStart(8192, 8192), ""},
        {"small", PngStart(64, 32), ""},
        {"one column too wide", PngStart(8193, 1), "8193 x 1 pixels, over the 8192 a picture may have on a side"},
        {"one row too tall", PngStart(1, 8193), "1 x 8193 pixels, over the 8192 a picture may have on a side"},
        {"bomb", PngStart(20000, 20000), "20000 x 20000 pixels, over the 8192 a picture may have on a side"},
        {"beyond the format", PngStart(0x80000000u, 1), "not a PNG picture"},
        {"empty picture", PngStart(0, 5), "not a PNG picture"},
        {"cut in its header", PngStart(64, 32).substr(0, 20), "not a PNG picture"},
        {"another format", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00xxxx", 24),
         "not a PNG picture"},
        {"empty file", "", "not a PNG picture"},
    };
    // The process id keeps test processes running at the same time from sharing a file.
    const fs::path file = fs::temp_directory_path() / ("crowdquiz-png-header-" + std::to_string(getpid()) + ".png");
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before Refusal opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(PngHeader::Refusal(file.string()), c.refusal) << c.what;
    }
    fs::remove(file);
    EXPECT_EQ(PngHeader::Refusal(file.string()), "not a PNG picture") << "a missing file";
}

}
