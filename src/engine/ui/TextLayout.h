#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Text;

// How a label breaks into lines inside its rectangle, at the size a best fit shrinks it to.
struct TextLayout {
    std::vector<std::string> lines;
    int fontSize = 0;
    float lineHeight = 0.0f;

    static TextLayout Of(const Text& text, const glm::vec2& box);
    // Breaks at newlines and, when wrapping, before words (or inside a word too long for a line).
    static std::vector<std::string> Lines(const std::string& utf8, float maxWidth, int fontSize, bool bold,
                                          bool wrap);
    float Width(bool bold) const;  // of the longest line
};

}
