#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Runs the game binary with --drive and talks to it one JSON line at a time.
class DriverProcess {
public:
    DriverProcess(const std::vector<std::string>& extraArgs, const std::string& dataDir);
    ~DriverProcess();

    bool Started() const { return pid_ > 0; }
    // Sends one line and waits (at most timeoutMs) for the answer line; null on time-out or exit.
    nlohmann::json Send(const std::string& line, int timeoutMs = 60000);
    nlohmann::json Command(const nlohmann::json& command, int timeoutMs = 60000) { return Send(command.dump(), timeoutMs); }
    // Closes stdin and waits for the exit code (-1 if it had to be killed).
    int Finish(int timeoutMs = 30000);
    // Ends the game at once, as a crash or a power cut would: SIGKILL, no quit and no save.
    void Kill();
    const std::string& DataDir() const { return dataDir_; }

private:
    bool ReadLine(std::string& line, int timeoutMs);

    int pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
    std::string dataDir_;
};

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};
