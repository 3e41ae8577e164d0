#pragma once
#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

class App;

// The automation protocol: one JSON command per input line, one JSON answer per output line.
class Driver {
public:
    explicit Driver(App& app) : app_(app) {}

    // Reads commands until "quit" or end of input; returns the process exit code.
    int Run(std::istream& in, std::ostream& out);
    // Answers one command line (exposed for tests).
    std::string Handle(const std::string& line);

    static constexpr size_t kMaxLineBytes = 1 << 20;

private:
    nlohmann::json Dispatch(const nlohmann::json& command);
    nlohmann::json Step(const nlohmann::json& command);
    nlohmann::json Click(const nlohmann::json& command);
    nlohmann::json Get(const nlohmann::json& command);
    nlohmann::json TextOf(const nlohmann::json& command);
    nlohmann::json Active(const nlohmann::json& command);
    nlohmann::json Tree(const nlohmann::json& command);
    nlohmann::json Prefs();
    nlohmann::json LogSince(const nlohmann::json& command);
    nlohmann::json SoundsSince(const nlohmann::json& command);
    nlohmann::json ScreenshotTo(const nlohmann::json& command);
    nlohmann::json RectOf(const nlohmann::json& command);
    nlohmann::json KeyPress(const nlohmann::json& command);
    nlohmann::json GamepadPress(const nlohmann::json& command);

    App& app_;
    bool quit_ = false;
};
