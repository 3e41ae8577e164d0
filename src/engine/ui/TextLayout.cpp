#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <optional>

#include "engine/ui/FontMetrics.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// Keeping a hyphenated word on one line may take the size down to this share of the size that breaking
// it allows.
constexpr int kWholeWordSizePercent = 90;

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

// A word may break after a hyphen inside it ("Lémure-" "de-" "cauda-" "anelada"); a leading or trailing hyphen
// stays with the word ("-5").
std::vector<std::string> HyphenParts(const std::string& word) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = 1; at + 1 < word.size(); ++at) {
        if (word[at] != '-' || word[at - 1] == '-') continue;
        parts.push_back(word.substr(start, at + 1 - start));
        start = at + 1;
    }
    parts.push_back(word.substr(start));
    return parts;
}

// Greedy: each line takes as many words as fit. A word wider than a line starts a new line and is laid
// out part by part (after its hyphens); a part wider than a line is cut between characters.
class ParagraphWrapper {
public:
    ParagraphWrapper(float maxWidth, int fontSize, bool bold, std::vector<std::string>& out)
        : maxWidth_(maxWidth), fontSize_(fontSize), bold_(bold), out_(out) {}

    TextLayout::WordBreak wordBreak = TextLayout::WordBreak::None;

    void Wrap(const std::string& paragraph) {
        for (const std::string& word : Split(paragraph, ' ')) {
            const std::string joined = line_.empty() ? word : line_ + " " + word;
            if (Fits(joined)) {
                line_ = joined;
                continue;
            }
            if (!line_.empty()) out_.push_back(line_);
            line_.clear();
            for (const std::string& part : HyphenParts(word)) Place(part);
        }
        out_.push_back(line_);
        line_.clear();
    }

private:
    bool Fits(const std::string& s) const { return FontMetrics::TextWidth(s, fontSize_, bold_) <= maxWidth_; }
    void Note(TextLayout::WordBreak seen) { wordBreak = std::max(wordBreak, seen); }

    void Place(const std::string& part) {
        if (Fits(line_ + part)) {
            line_ += part;
            return;
        }
        if (!line_.empty()) {
            out_.push_back(line_);
            Note(TextLayout::WordBreak::AfterHyphen);
        }
        line_.clear();
        if (Fits(part)) {
            line_ = part;
            return;
        }
        for (size_t i = 0; i < part.size();) {
            const size_t next = NextCodePoint(part, i);
            const std::string piece = part.substr(i, next - i);
            if (!line_.empty() && !Fits(line_ + piece)) {
                out_.push_back(line_);
                line_.clear();
                Note(TextLayout::WordBreak::BetweenLetters);
            }
            line_ += piece;
            i = next;
        }
    }

    float maxWidth_;
    int fontSize_;
    bool bold_;
    std::vector<std::string>& out_;
    std::string line_;
};

// Returns the worst break inside a word.
TextLayout::WordBreak BreakLines(const std::string& utf8, float maxWidth, int fontSize, bool bold, bool wrap,
                                 std::vector<std::string>& lines) {
    ParagraphWrapper wrapper(maxWidth, fontSize, bold, lines);
    for (const std::string& paragraph : Split(utf8, '\n')) {
        if (wrap) wrapper.Wrap(paragraph);
        else lines.push_back(paragraph);
    }
    return wrapper.wordBreak;
}

bool Fits(const TextLayout& layout, const glm::vec2& box, bool bold) {
    return layout.Width(bold) <= box.x && static_cast<float>(layout.lines.size()) * layout.lineHeight <= box.y;
}

TextLayout LayoutAt(const Text& text, const glm::vec2& box, int fontSize) {
    TextLayout layout;
    layout.fontSize = fontSize;
    layout.lineHeight = FontMetrics::LineHeight(fontSize, text.bold);
    layout.wordBreak = BreakLines(text.text, box.x, fontSize, text.bold, text.wrap, layout.lines);
    return layout;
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
    BreakLines(utf8, maxWidth, fontSize, bold, wrap, lines);
    return lines;
}

float TextLayout::Width(bool bold) const {
    float widest = 0.0f;
    for (const std::string& line : lines) widest = std::max(widest, FontMetrics::TextWidth(line, fontSize, bold));
    return widest;
}

TextLayout TextLayout::Of(const Text& text, const glm::vec2& box) {
    if (!text.autoSize || text.minSize >= text.fontSize) return LayoutAt(text, box, text.fontSize);
    const int lo = std::max(1, text.minSize), hi = text.fontSize;
    auto fits = [&](const TextLayout& l) { return Fits(l, box, text.bold); };
    // Prefer a size that cuts no word between letters; cut only when even the smallest needs it.
    auto uncut = Largest(text, box, lo, hi, [&](const TextLayout& l) {
        return fits(l) && l.wordBreak != WordBreak::BetweenLetters;
    });
    if (!uncut) {
        if (auto fitting = Largest(text, box, lo, hi, fits)) return *fitting;
        return LayoutAt(text, box, lo);
    }
    if (uncut->wordBreak == WordBreak::None) return *uncut;
    // A hyphenated word stays on one line when that costs little of the size.
    const int floor = std::max(lo, (uncut->fontSize * kWholeWordSizePercent + 99) / 100);
    if (auto whole = Largest(text, box, floor, uncut->fontSize - 1, [&](const TextLayout& l) {
            return fits(l) && l.wordBreak == WordBreak::None;
        }))
        return *whole;
    return *uncut;
}

}
