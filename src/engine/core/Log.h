#pragma once
#include <string>
#include <vector>

namespace engine {

// Information and error lines: written to stderr and kept in a capture that tests and the driver read.
class Log {
public:
    enum class Level { Info, Error };
    struct Line {
        Level level;
        std::string text;
    };

    static void Info(const std::string& text);
    static void Error(const std::string& text);

    static const std::vector<Line>& Lines();
    // Index of Lines()[0] among every line written (older lines are dropped past a cap).
    static size_t FirstIndex();
    static void Clear();
    static bool Contains(const std::string& fragment);
    static void SetEcho(bool toStderr);
    // Control characters as escapes (\n, \r, \t, \x1b).
    static std::string Escaped(const std::string& text);

private:
    static void Write(Level level, const std::string& text);
};

}
