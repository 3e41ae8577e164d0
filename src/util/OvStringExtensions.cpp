/*
 * Upper-cases the first letter of a UTF-8 text and leaves the rest alone. ToCapitalize decodes the
 * first code point, maps it with ToUpper and encodes it again in front of the remaining bytes. For
 * "é", bytes C3 A9, the steps give E9, then C9, then C3 89.
 */
#include "util/OvStringExtensions.h"

namespace Orvanta {

namespace {

// Decodes the first UTF-8 sequence; length 0 when it is not a well-formed one.
char32_t DecodeFirst(const std::string& s, size_t& length) {
    // Through unsigned char, since a plain char may be signed and turn 0xC3 into a negative
    // number.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // A continuation byte as lead, or a sequence cut off by the end of the text, counts as
    // malformed.
    if (length == 0 || length > s.size()) {
        length = 0;
        return 0;
    }
    // The mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            length = 0;
            return 0;
        }
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    return cp;
}

std::string Encode(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

char32_t ToUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1 letters
    // The capital of ÿ lies outside Latin-1, so the offset above does not fit.
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x137 && (c & 1)) return c - 1;  // Latin Extended-A, pairs from even
    if (c >= 0x139 && c <= 0x148 && !(c & 1)) return c - 1;  // pairs from odd
    if (c >= 0x14A && c <= 0x177 && (c & 1)) return c - 1;
    if (c == 0x17A || c == 0x17C || c == 0x17E) return c - 1;
    // The final sigma 0x3C2 has no capital at this offset and stays as it is.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;  // Greek
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;                  // Cyrillic
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

}

std::string OvStringExtensions::ToCapitalize(const std::string& that) {
    if (that.empty()) return "";
    size_t length = 0;
    const char32_t first = DecodeFirst(that, length);
    if (length == 0) return that;
    return Encode(ToUpper(first)) + that.substr(length);
}

}
