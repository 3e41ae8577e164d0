#pragma once
#include <string>

namespace Orvanta {

class OvStringExtensions {
public:
    // The first character upper-cased, the rest unchanged; "" stays "".
    // UTF-8 aware for ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters.
    static std::string ToCapitalize(const std::string& that);
};

}
