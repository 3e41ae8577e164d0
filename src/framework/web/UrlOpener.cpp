// In the browser an address opens in a new tab; nothing runs beside the page.
#include "framework/UrlOpener.h"

#include <algorithm>
#include <cctype>

#include <emscripten.h>

#include "engine/core/Log.h"

namespace Orvanta::Playframe {

namespace {
bool HasPrefix(const std::string& text, const std::string& prefix) {
    return text.size() > prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}
}

bool UrlOpener::IsWebAddress(const std::string& url) {
    const bool controlFree = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    return controlFree && (HasPrefix(url, "https://") || HasPrefix(url, "http://"));
}

bool UrlOpener::Open(const std::string& url) {
    if (!IsWebAddress(url)) {
        engine::Log::Error("[Playframe] refused to open \"" + url + "\": not an http or https address");
        return false;
    }
    const int opened = EM_ASM_INT({ return window.open(UTF8ToString($0), '_blank', 'noopener') !== undefined ? 1 : 0; },
                                  url.c_str());
    if (!opened) engine::Log::Error("[Playframe] the browser did not open the address");
    return opened != 0;
}

void UrlOpener::Reap() {}

int UrlOpener::Running() { return 0; }

}
