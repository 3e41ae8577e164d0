/*
 * Drives the game over two pipes, one command line into its stdin and one answer line back from
 * its stdout. The constructor forks and executes the binary, Send writes a line and waits in
 * ReadLine for the reply, and Finish or Kill reaps the child. pid_ is positive as long as there is
 * a child to reap; otherwise Send, Finish and Kill return at once.
 */
#include "DriverProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

DriverProcess::DriverProcess(const std::vector<std::string>& extraArgs, const std::string& dataDir)
    : dataDir_(dataDir) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    std::vector<std::string> args = {CROWDQUIZ_BINARY, "--drive", "--data-dir", dataDir};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0 && !std::getenv("CROWDQUIZ_TEST_STDERR")) dup2(devnull, STDERR_FILENO);
        // The child must not hold the write end of its own stdin, or it would never see the end of
        // input when Finish closes the parent's end.
        close(in[1]);
        close(out[0]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. Started() is still true then, and the failure shows as a
        // closed pipe and exit code 127.
        _exit(127);
    }
    close(in[0]);
    // With the parent's copy of the write end gone, read() returns 0 once the game exits.
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    // Writing to a game that has exited now fails in Send instead of killing the test process.
    signal(SIGPIPE, SIG_IGN);
}

DriverProcess::~DriverProcess() {
    if (pid_ > 0) Finish(5000);
}

bool DriverProcess::ReadLine(std::string& line, int timeoutMs) {
    // One deadline covers the whole line, so output arriving in small pieces can't extend the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const size_t newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            line = buffer_.substr(0, newline);
            // Bytes after the newline stay in buffer_ for the next call.
            buffer_.erase(0, newline + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{fromChild_, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
        char chunk[65536];
        const ssize_t n = read(fromChild_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

nlohmann::json DriverProcess::Send(const std::string& line, int timeoutMs) {
    if (pid_ <= 0) return nullptr;
    const std::string data = line + "\n";
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = write(toChild_, data.data() + written, data.size() - written);
        if (n <= 0) return nullptr;
        written += static_cast<size_t>(n);
    }
    std::string answer;
    if (!ReadLine(answer, timeoutMs)) return nullptr;
    // With exceptions off, an unparsable answer becomes a discarded value, for which is_object()
    // is false.
    return nlohmann::json::parse(answer, nullptr, false);
}

int DriverProcess::Finish(int timeoutMs) {
    if (pid_ <= 0) return -1;
    if (toChild_ >= 0) close(toChild_);
    toChild_ = -1;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            close(fromChild_);
            return -1;
        }
        usleep(10000);
    }
    pid_ = -1;
    close(fromChild_);
    // A death by signal also reports -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void DriverProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Makes a later Finish and the destructor do nothing, so a reused process id is never
    // signalled.
    pid_ = -1;
    if (toChild_ >= 0) close(toChild_);
    toChild_ = -1;
    close(fromChild_);
}

TempDir::TempDir() {
    // mkdtemp fills in the X characters in place. If it fails, path_ stays empty and the
    // destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "crowdquiz-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}
