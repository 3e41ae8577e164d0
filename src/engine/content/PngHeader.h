#pragma once
#include <optional>
#include <string>

namespace engine {

// The size a PNG file declares in its header chunk, read without decoding the picture, so that
// a small file declaring a huge picture is refused before it costs its decoded size in memory.
class PngHeader {
public:
    static constexpr int MAX_SIDE = 8192;  // pixels; the largest side a picture may have

    int width = 0;
    int height = 0;

    // None when the file is unreadable or does not start as a PNG does.
    static std::optional<PngHeader> Read(const std::string& file);
    // "" when the file is a PNG the game decodes; otherwise why it is refused.
    static std::string Refusal(const std::string& file);

    bool FitsDecoding() const { return width <= MAX_SIDE && height <= MAX_SIDE; }
};

}
