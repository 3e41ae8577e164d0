#pragma once
#include <string>

namespace engine {

// Text sizes in the shipped fonts ("Fonts/DejaVuSans", "Fonts/DejaVuSans-Bold"), in pixels at a font
// size. Without the font file the width is estimated at kEstimatedAdvance x size per character.
class FontMetrics {
public:
    static constexpr float kEstimatedAdvance = 0.55f;
    static constexpr float kEstimatedLineHeight = 1.17f;

    static float TextWidth(const std::string& utf8, int fontSize, bool bold);
    static float LineHeight(int fontSize, bool bold);
    // Whether the font file was found and opened under the current content root.
    static bool HasFont(bool bold);
    // Closes the opened fonts.
    static void Reset();
};

}
