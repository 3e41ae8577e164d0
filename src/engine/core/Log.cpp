/*
 * Escapes each message, stores it in a capped in-memory list and echoes it to stderr unless that
 * is switched off. Info and Error both go through Write; the dropped count lets a reader number
 * lines across clears and trims.
 */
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
    // Cleared lines count as dropped, so the index of the next line continues: after 10 lines and
    // a Clear, FirstIndex is 10.
    Dropped() += Capture().size();
    Capture().clear();
}
size_t Log::FirstIndex() { return Dropped(); }
void Log::SetEcho(bool toStderr) { Echo() = toStderr; }

bool Log::Contains(const std::string& fragment) {
    // Searches the stored, escaped text of the lines still held, so a fragment with a real line
    // break finds nothing.
    for (const Line& line : Capture())
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

// One line per call, whatever the text holds: a line break or a terminal control in a URL or a
// content name is written as an escape.
std::string Log::Escaped(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text whole.
        if (byte >= 0x20 && byte != 0x7f) {
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\t') {
            escaped += "\\t";
        } else {
            escaped += "\\x";
            // High half first: byte 0x1b becomes \x1b.
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xf];
        }
    }
    return escaped;
}

void Log::Write(Level level, const std::string& raw) {
    const std::string text = Escaped(raw);
    auto& lines = Capture();
    if (lines.size() >= kMaxCapturedLines) {
        // Erasing at the front moves all the lines kept, so half go at once instead of one per
        // write. At 100000 lines, 50000 are dropped and FirstIndex rises by as many.
        lines.erase(lines.begin(), lines.begin() + kMaxCapturedLines / 2);
        Dropped() += kMaxCapturedLines / 2;
    }
    lines.push_back({level, text});
    if (Echo()) std::fprintf(stderr, "%s %s\n", level == Level::Error ? "[E]" : "[I]", text.c_str());
}

}
