#pragma once
#include <string>

namespace Orvanta {

class OvIntegerExtensions {
public:
    // The translation key of the language's thousands separator (English: a comma).
    static inline const std::string THOUSANDS_SEPARATOR = "THOUSANDS_SEPARATOR";

    // Thousands separated as the current language writes them, no decimals: 1234567 -> "1,234,567"
    // in English, "1 234 567" (no-break spaces) in French, "1.234.567" in German.
    static std::string ToDisplay(int num);
    // Thousands separated by `separator`: (-1500, ".") -> "-1.500".
    static std::string ToDisplay(int num, const std::string& separator);
};

}
