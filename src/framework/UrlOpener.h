#pragma once
#include <string>

namespace Orvanta::Playframe {

// Opens a web address in the desktop's browser: runs the opener program with the address as its
// only argument (no shell), for http and https addresses only.
class UrlOpener {
public:
    static inline std::string command = "xdg-open";

    // False when the address is refused or the opener cannot be started (with a log line).
    static bool Open(const std::string& url);
    static bool IsWebAddress(const std::string& url);
    // Collects opener processes that have ended; Open does it too.
    static void Reap();
    static int Running();
};

}
