#pragma once
#include <string>

namespace engine {

// The rules of HTTP text that every platform's web client shares.
class HttpText {
public:
    // Percent-encodes all but RFC 3986's unreserved characters.
    static std::string Escape(const std::string& value);
    // An http or https address without control characters.
    static bool IsWebAddress(const std::string& url);
    // Refuses names and values that would split or inject header lines.
    static bool IsSafeHeader(const std::string& name, const std::string& value);
};

}
