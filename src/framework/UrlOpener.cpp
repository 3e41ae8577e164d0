#include "framework/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace Orvanta::Playframe {

namespace {
std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
}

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
    Reap();
    if (!IsWebAddress(url)) {
        engine::Log::Error("[Playframe] refused to open \"" + url + "\": not an http or https address");
        return false;
    }
    std::string program = command;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        engine::Log::Error("[Playframe] could not start " + program + " to open the address");
        return false;
    }
    Children().push_back(pid);
    return true;
}

void UrlOpener::Reap() {
    std::erase_if(Children(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

int UrlOpener::Running() {
    Reap();
    return static_cast<int>(Children().size());
}

}
