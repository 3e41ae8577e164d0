// The game killed at any moment loses nothing it has saved: a child process writes the game's save
// data and settings through the real store in a loop and reports every write on a pipe; the parent
// kills it at a random moment, 50 times, and after each kill finds the store intact and holding the
// last value of every key (the one write in flight, if any, may hold its old or its new value).
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "content/DataManager.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/ADataManager.h"
#include "framework/OVDataManager.h"

using namespace Orvanta;
using Playframe::ADataManager;
using Playframe::OVDataManager;
namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 50;
constexpr int kMaxLifeMs = 30;

// One report on the pipe, small enough for the pipe to deliver it whole or not at all.
struct Report {
    char phase;  // 'W': about to write, 'D': written
    char key[40];
    char value[200];  // the value once written, as text (for the long language texts, their number)
};
static_assert(sizeof(Report) <= PIPE_BUF);

// Texts long enough to spread a write over several database pages.
std::string LongText(int n) { return "L" + std::to_string(n) + std::string(static_cast<size_t>(n % 3000), 'x'); }

void Send(int fd, char phase, const std::string& key, const std::string& value) {
    Report report{};
    report.phase = phase;
    std::strncpy(report.key, key.c_str(), sizeof report.key - 1);
    std::strncpy(report.value, value.c_str(), sizeof report.value - 1);
    if (write(fd, &report, sizeof report) != sizeof report) _exit(4);
}

// The child: opens the store as the game does and writes until it is killed.
[[noreturn]] void WriteUntilKilled(const std::string& file, int fd) {
    engine::Log::SetEcho(false);
    if (!engine::PrefsStore::Current().Open(file)) _exit(2);
    DataManager data;
    for (int i = 0; i < 1000000; ++i) {
        const int n = i / 4;
        switch (i % 4) {
            case 0: {
                const std::string coins = std::to_string(data.GetCoins() + 3);
                Send(fd, 'W', DataManager::COINS, coins);
                data.AddCoins(3);
                Send(fd, 'D', DataManager::COINS, coins);
                break;
            }
            case 1:
                Send(fd, 'W', OVDataManager::SOUNDEFFECT, std::to_string(n % 2));
                ADataManager::SetInt(OVDataManager::SOUNDEFFECT, n % 2);
                Send(fd, 'D', OVDataManager::SOUNDEFFECT, std::to_string(n % 2));
                break;
            case 2:
                Send(fd, 'W', OVDataManager::LANGUAGE, std::to_string(n));
                ADataManager::SetString(OVDataManager::LANGUAGE, LongText(n));
                Send(fd, 'D', OVDataManager::LANGUAGE, std::to_string(n));
                break;
            case 3: {
                const std::string key = DataManager::NUMCHARACTER + std::to_string(n % 64);
                Send(fd, 'W', key, "1");
                data.UnlockNumCharacter(n % 64);
                Send(fd, 'D', key, "1");
                break;
            }
        }
    }
    _exit(3);
}

// Reads every report until the child's end of the pipe closes; kills the child at the deadline.
std::vector<Report> ReadUntilKilled(int fd, pid_t child, std::chrono::milliseconds life) {
    std::vector<Report> reports;
    std::vector<char> buffer;
    const auto deadline = std::chrono::steady_clock::now() + life;
    bool killed = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!killed && left.count() <= 0) {
            kill(child, SIGKILL);
            killed = true;
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, killed ? 1000 : static_cast<int>(std::max<long>(left.count(), 0)));
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        char chunk[8192];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) break;
        buffer.insert(buffer.end(), chunk, chunk + got);
    }
    for (size_t at = 0; at + sizeof(Report) <= buffer.size(); at += sizeof(Report)) {
        Report report;
        std::memcpy(&report, buffer.data() + at, sizeof report);
        reports.push_back(report);
    }
    return reports;
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// The stored value of a logical key, in the form the child reports it.
std::optional<std::string> Stored(const engine::PrefsStore& store, const std::string& key) {
    const std::string physical = ADataManager::GetKey(key);
    if (!store.HasKey(physical)) return std::nullopt;
    if (key == OVDataManager::LANGUAGE) {
        const std::string text = store.GetString(physical, "");
        const size_t end = text.find_first_not_of("0123456789", 1);
        const std::string number = text.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        if (text.empty() || text[0] != 'L' || number.empty() || LongText(std::stoi(number)) != text)
            return "damaged text " + text.substr(0, 40);
        return number;
    }
    return std::to_string(store.GetInt(physical, -1));
}

class CrashSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "crowdquiz-crash-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    fs::path file_;
};

TEST_F(CrashSafetyTest, EveryValueWrittenBeforeAKillIsThereAfterIt) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lifeMs(0, kMaxLifeMs);
    std::map<std::string, std::string> model;  // what the store holds, as verified after the last kill
    int inFlight = 0;
    size_t writes = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(file_.string(), fds[1]);
        }
        close(fds[1]);
        const std::vector<Report> reports = ReadUntilKilled(fds[0], child, std::chrono::milliseconds(lifeMs(random)));
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

        std::optional<Report> pending;
        for (const Report& report : reports) {
            if (report.phase == 'D') model[report.key] = report.value;
            pending = report.phase == 'W' ? std::optional<Report>(report) : std::nullopt;
        }
        writes += reports.size() / 2;
        inFlight += pending ? 1 : 0;

        if (!fs::exists(file_)) {
            ASSERT_TRUE(reports.empty()) << "killed before the store was made, so before any write";
            continue;
        }
        ASSERT_EQ(IntegrityCheck(file_), "ok");
        engine::Log::SetEcho(false);
        engine::PrefsStore store;
        ASSERT_TRUE(store.Open(file_.string()));
        for (auto& [key, expected] : model) {
            const std::optional<std::string> actual = Stored(store, key);
            if (pending && key == pending->key && actual == std::string(pending->value)) continue;
            EXPECT_EQ(actual, expected) << key;
        }
        if (pending && !model.count(pending->key)) {
            const std::optional<std::string> actual = Stored(store, pending->key);
            EXPECT_TRUE(!actual || *actual == pending->value) << pending->key;
        }
        if (pending) {
            if (auto actual = Stored(store, pending->key)) model[pending->key] = *actual;
        }
        if (HasFailure()) break;
    }
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << "the store was never set aside";
    EXPECT_GT(writes, 100u) << "the child got to write";
    RecordProperty("kills_with_a_write_in_flight", inFlight);
}

}
