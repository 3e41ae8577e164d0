#include "util/OvIntegerExtensions.h"

#include <cstdlib>

namespace Orvanta {

std::string OvIntegerExtensions::ToDisplay(int num) {
    // Through a wider type so that the lowest int keeps its digits.
    const long long value = num;
    const std::string digits = std::to_string(std::llabs(value));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

}
