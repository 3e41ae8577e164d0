#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <optional>

#include "engine/ui/FontMetrics.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
size_t NextCodePoint(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

std::vector<std::string> Split(const std::string& s, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = s.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(s.substr(start, at - start));
    parts.push_back(s.substr(start));
    return parts;
}

// Greedy: each line takes as many words as fit; a word wider than a line is cut between characters.
void WrapParagraph(const std::string& paragraph, float maxWidth, int fontSize, bool bold,
                   std::vector<std::string>& out) {
    auto fits = [&](const std::string& s) { return FontMetrics::TextWidth(s, fontSize, bold) <= maxWidth; };
    std::string line;
    for (const std::string& word : Split(paragraph, ' ')) {
        const std::string joined = line.empty() ? word : line + " " + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.empty()) out.push_back(line);
        line.clear();
        for (size_t i = 0; i < word.size();) {
            const size_t next = NextCodePoint(word, i);
            const std::string piece = word.substr(i, next - i);
            if (!line.empty() && !fits(line + piece)) {
                out.push_back(line);
                line.clear();
            }
            line += piece;
            i = next;
        }
    }
    out.push_back(line);
}

bool Fits(const TextLayout& layout, const glm::vec2& box, bool bold) {
    return layout.Width(bold) <= box.x && static_cast<float>(layout.lines.size()) * layout.lineHeight <= box.y;
}

TextLayout LayoutAt(const Text& text, const glm::vec2& box, int fontSize) {
    TextLayout layout;
    layout.fontSize = fontSize;
    layout.lineHeight = FontMetrics::LineHeight(fontSize, text.bold);
    layout.lines = TextLayout::Lines(text.text, box.x, fontSize, text.bold, text.wrap);
    return layout;
}

size_t CountWords(const std::string& text) {
    size_t words = 0;
    bool inWord = false;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n';
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return words;
}

// A word split over two lines shows up as one word more than the text has.
bool CutsAWord(const TextLayout& layout, const std::string& text) {
    size_t words = 0;
    for (const std::string& line : layout.lines) words += CountWords(line);
    return words > CountWords(text);
}

// The largest size from lo to hi whose layout passes; smaller sizes never need more room.
template <class Accept>
std::optional<TextLayout> Largest(const Text& text, const glm::vec2& box, int lo, int hi, Accept accept) {
    std::optional<TextLayout> best;
    while (lo <= hi) {
        const int mid = (lo + hi + 1) / 2;
        TextLayout candidate = LayoutAt(text, box, mid);
        if (accept(candidate)) {
            best = std::move(candidate);
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

}

std::vector<std::string> TextLayout::Lines(const std::string& utf8, float maxWidth, int fontSize, bool bold,
                                           bool wrap) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : Split(utf8, '\n')) {
        if (wrap) WrapParagraph(paragraph, maxWidth, fontSize, bold, lines);
        else lines.push_back(paragraph);
    }
    return lines;
}

float TextLayout::Width(bool bold) const {
    float widest = 0.0f;
    for (const std::string& line : lines) widest = std::max(widest, FontMetrics::TextWidth(line, fontSize, bold));
    return widest;
}

TextLayout TextLayout::Of(const Text& text, const glm::vec2& box) {
    if (!text.autoSize || text.minSize >= text.fontSize) return LayoutAt(text, box, text.fontSize);
    // Prefer a size that keeps every word whole; cut words only when even the smallest needs it.
    const int lo = std::max(1, text.minSize), hi = text.fontSize;
    if (auto whole = Largest(text, box, lo, hi, [&](const TextLayout& l) {
            return Fits(l, box, text.bold) && !CutsAWord(l, text.text);
        }))
        return *whole;
    if (auto fitting = Largest(text, box, lo, hi, [&](const TextLayout& l) { return Fits(l, box, text.bold); }))
        return *fitting;
    return LayoutAt(text, box, lo);
}

}
