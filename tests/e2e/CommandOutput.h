#pragma once
#include <string>
#include <vector>

// The standard output of a shell command, line by line, and its exit code.
struct CommandOutput {
    int exitCode = -1;  // -1 when it could not start or did not exit normally
    std::vector<std::string> lines;
};

CommandOutput RunCommand(const std::string& shellCommand);
