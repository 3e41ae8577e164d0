/*
 * Writes integers with the thousands separator of the current language, which it cuts out of a
 * translated "one thousand" and replaces by a comma when there is no manager or usable text.
 */
#include "util/OvIntegerExtensions.h"

#include <cstdlib>

#include "framework/I18nManager.h"
#include "framework/OVManager.h"

namespace Orvanta {

namespace {
std::string CurrentSeparator() {
    const Playframe::OVManager* root = Playframe::OVManager::instance();
    if (!root || !root->i18nManager) return ",";
    return OvIntegerExtensions::SeparatorOf(root->i18nManager->GetString(OvIntegerExtensions::ONE_THOUSAND));
}
}

std::string OvIntegerExtensions::SeparatorOf(const std::string& oneThousand) {
    const bool written = oneThousand.size() > 4 && oneThousand.front() == '1' && oneThousand.ends_with("000");
    // For "1.000", of size 5, one character is taken from index 1; a separator of several bytes
    // comes out whole.
    return written ? oneThousand.substr(1, oneThousand.size() - 4) : ",";
}

std::string OvIntegerExtensions::ToDisplay(int num) { return ToDisplay(num, CurrentSeparator()); }

std::string OvIntegerExtensions::ToDisplay(int num, const std::string& separator) {
    // Through a wider type so that the lowest int keeps its digits.
    const long long value = num;
    const std::string digits = std::to_string(std::llabs(value));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // In 1234567 a separator goes in at i = 1 and i = 4, where 6 and 3 digits remain.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

}
