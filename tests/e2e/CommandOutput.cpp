/*
 * Runs a shell command to its end and collects its standard output as lines, then its exit code.
 */
#include "CommandOutput.h"

#include <sys/wait.h>

#include <cstdio>

CommandOutput RunCommand(const std::string& shellCommand) {
    CommandOutput output;
    FILE* pipe = popen(shellCommand.c_str(), "r");
    if (!pipe) return output;
    std::string line;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        output.lines.push_back(line);
        line.clear();
    }
    // Keeps a last line that has no newline; after a final newline nothing is left to add.
    if (!line.empty()) output.lines.push_back(line);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) output.exitCode = WEXITSTATUS(status);
    return output;
}
