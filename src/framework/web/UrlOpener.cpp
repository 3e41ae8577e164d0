// In the browser an address opens in a new tab; nothing runs beside the page.
#include "framework/UrlOpener.h"


#include <emscripten.h>

#include "engine/core/Log.h"
#include "engine/net/HttpText.h"

namespace Orvanta::Playframe {

bool UrlOpener::IsWebAddress(const std::string& url) { return engine::HttpText::IsWebAddress(url); }

// The address is checked first, so one that fails is logged and does not reach the browser.
bool UrlOpener::Open(const std::string& url) {
    if (!IsWebAddress(url)) {
        engine::Log::Error("[Playframe] refused to open \"" + url + "\": not an http or https address");
        return false;
    }
    // With noopener, window.open returns null even when the tab opened, so null has to count as
    // success and the test is against undefined.
    const int opened = EM_ASM_INT({ return window.open(UTF8ToString($0), '_blank', 'noopener') !== undefined ? 1 : 0; },
                                  url.c_str());
    if (!opened) engine::Log::Error("[Playframe] the browser did not open the address");
    return opened != 0;
}

void UrlOpener::Reap() {}

int UrlOpener::Running() { return 0; }

}
