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
    // The worst break inside a word: none, after a hyphen ("Lémure-de-" "cauda-anelada"), between letters.
    enum class WordBreak { None, AfterHyphen, BetweenLetters };
    WordBreak wordBreak = WordBreak::None;

    static TextLayout Of(const Text& text, const glm::vec2& box);
    // Breaks at newlines and, when wrapping, before words; a word too long for a line breaks after its
    // hyphens, and a part still too long is cut between characters.
    static std::vector<std::string> Lines(const std::string& utf8, float maxWidth, int fontSize, bool bold,
                                          bool wrap);
    float Width(bool bold) const;  // of the longest line
};

}
