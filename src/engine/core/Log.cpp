#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
std::vector<Log::Line>& Capture() {
    static std::vector<Log::Line> lines;
    return lines;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
size_t& Dropped() {
    static size_t dropped = 0;
    return dropped;
}
constexpr size_t kMaxCapturedLines = 100000;
}

void Log::Info(const std::string& text) { Write(Level::Info, text); }
void Log::Error(const std::string& text) { Write(Level::Error, text); }

const std::vector<Log::Line>& Log::Lines() { return Capture(); }
void Log::Clear() {
    Dropped() += Capture().size();
    Capture().clear();
}
size_t Log::FirstIndex() { return Dropped(); }
void Log::SetEcho(bool toStderr) { Echo() = toStderr; }

bool Log::Contains(const std::string& fragment) {
    for (const Line& line : Capture())
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Write(Level level, const std::string& text) {
    auto& lines = Capture();
    if (lines.size() >= kMaxCapturedLines) {
        lines.erase(lines.begin(), lines.begin() + kMaxCapturedLines / 2);
        Dropped() += kMaxCapturedLines / 2;
    }
    lines.push_back({level, text});
    if (Echo()) std::fprintf(stderr, "%s %s\n", level == Level::Error ? "[E]" : "[I]", text.c_str());
}

}
