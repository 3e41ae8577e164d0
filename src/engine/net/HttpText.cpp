/*
 * Checks and encodes the text that goes into web requests, byte by byte and without any state.
 */
#include "engine/net/HttpText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {

namespace {
// ASCII only, whatever the process locale says.
bool IsAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// strchr also finds the terminating zero of its list, so a zero byte has to be ruled out first.
bool IsTokenChar(unsigned char c) { return IsAlnum(c) || (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr); }

bool HasPrefix(const std::string& text, const std::string& prefix) {
    return text.size() > prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}
}

bool HttpText::IsWebAddress(const std::string& url) {
    const bool controlFree = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    return controlFree && (HasPrefix(url, "https://") || HasPrefix(url, "http://"));
}

bool HttpText::IsSafeHeader(const std::string& name, const std::string& value) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsTokenChar)) return false;
    // The explicit length 3 keeps the zero byte in the set; without it the string would end after
    // "\r\n".
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

std::string HttpText::Escape(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(value.size());
    // The byte must be unsigned, or values above 0x7F could give a negative index into kHex. A
    // space, 0x20, becomes "%20".
    for (const unsigned char c : value) {
        if (IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0xF];
        }
    }
    return escaped;
}

}
