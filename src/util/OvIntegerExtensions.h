#pragma once
#include <string>

namespace Orvanta {

class OvIntegerExtensions {
public:
    // The translation key of how the language writes one thousand ("1,000", "1 000", "1.000"):
    // what stands between the 1 and the 000 separates the thousands.
    static inline const std::string ONE_THOUSAND = "ONE_THOUSAND";

    // Thousands separated as the current language writes them, no decimals: 1234567 -> "1,234,567"
    // in English, "1 234 567" (no-break spaces) in French, "1.234.567" in German.
    static std::string ToDisplay(int num);
    // Thousands separated by `separator`: (-1500, ".") -> "-1.500".
    static std::string ToDisplay(int num, const std::string& separator);
    // The separator in a written thousand; a comma when the text is not "1", a separator and "000".
    static std::string SeparatorOf(const std::string& oneThousand);
};

}
