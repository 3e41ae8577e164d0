#pragma once
#include <string>

namespace Orvanta {

class OvIntegerExtensions {
public:
    // Thousands separated by commas, no decimals: 1234567 -> "1,234,567", -1500 -> "-1,500".
    static std::string ToDisplay(int num);
};

}
