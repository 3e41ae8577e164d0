/*
 * Launches the opener as a child process and keeps its pid in a shared list until it has ended.
 * Open reaps first, then checks the address, then spawns; unreaped children would stay behind as
 * zombies.
 */
#include "framework/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/HttpText.h"

extern char** environ;

namespace Orvanta::Playframe {

namespace {
std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
}
}

bool UrlOpener::IsWebAddress(const std::string& url) { return engine::HttpText::IsWebAddress(url); }

bool UrlOpener::Open(const std::string& url) {
    Reap();
    if (!IsWebAddress(url)) {
        engine::Log::Error("[Playframe] refused to open \"" + url + "\": not an http or https address");
        return false;
    }
    // The argv array needs mutable char pointers, so both texts are copied into locals that
    // outlive the spawn call.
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
    // waitpid gives 0 while the child still runs, which keeps it listed. Its pid (ended) or -1
    // (nothing to wait for) removes it.
    std::erase_if(Children(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

int UrlOpener::Running() {
    Reap();
    return static_cast<int>(Children().size());
}

}
