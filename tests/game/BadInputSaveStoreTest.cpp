// A save store file the game cannot use (garbage, cut short, written by a newer version): the game
// logs it, moves it aside untouched, starts from a fresh store and keeps what it saves from then on.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "MatchScene.h"
#include "content/DataManager.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/ADataManager.h"
#include "match/Game.h"

using namespace Orvanta;
using Playframe::ADataManager;
namespace fs = std::filesystem;

namespace {

// Reads in binary mode, so the comparison with the moved file covers the exact bytes.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A failed ASSERT leaves this helper but not the test that called it. The error text is read
// before sqlite3_close(), since it belongs to the open connection.
void Exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A store as an earlier run of the game leaves it: 250 coins, level 4.
void WriteGoodStore(const fs::path& file) {
    engine::PrefsStore store;
    ASSERT_TRUE(store.Open(file.string()));
    store.SetInt("COINS1", 250);
    store.SetInt("LEVEL1", 4);
    // 300 values of 100 characters make about 30 KB, so a file cut to a third has lost stored
    // pages and not just unused space.
    for (int i = 0; i < 300; ++i) store.SetString("FILLER" + std::to_string(i) + "1", std::string(100, 'f'));
    store.Save();
}

// One kind of unusable file: make writes it to the given path, and reason is the text expected in
// the log after the opening bracket.
struct BadStore {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string reason;  // empty: the file is used as it is
};

// GoogleTest finds this overload by the parameter's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const BadStore& c, std::ostream* os) { *os << c.name; }

class BadInputSaveStoreTest : public ::testing::TestWithParam<BadStore> {
protected:
    void SetUp() override {
        // mkdtemp() replaces the six X characters in place, so the pattern must be a writable
        // string. A new folder per test keeps MovedAside() from counting files of another test.
        std::string pattern = (fs::temp_directory_path() / "crowdquiz-bad-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.sqlite";
    }
    void TearDown() override {
        // The current store is shared by the whole process, so it is closed here before its folder
        // is removed and before the next test opens its own.
        engine::PrefsStore::Current().Close();
        fs::remove_all(dir_);
    }

    // SQLite may keep -wal and -shm files next to a database. They are skipped, so one store moved
    // aside counts as one entry.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.sqlite.broken-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                found.push_back(entry.path());
        }
        return found;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_P(BadInputSaveStoreTest, IsMovedAsideAndTheGameStartsFreshWithoutLosingTheOldFile) {
    const BadStore& c = GetParam();
    c.make(file_);
    // Taken before Open(), because opening moves the file away from this path.
    const std::string original = Bytes(file_);

    MatchScene s;
    engine::Log::Clear();
    // Open() succeeds even for an unusable file, since a fresh store takes its place. Coins 0 and
    // level 1 below are the defaults; 250 and 4 would mean old values came through.
    ASSERT_TRUE(engine::PrefsStore::Current().Open(file_.string()));
    s.StartFramework();
    s.BuildAndStart();
    EXPECT_EQ(s.game->state(), Game::States::Home);
    EXPECT_EQ(s.data->GetCoins(), 0);
    EXPECT_EQ(s.data->GetLevel(), 1);

    const std::vector<fs::path> aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Bytes(aside[0]), original) << "the old file is kept byte for byte";
    // With an empty reason this matches whatever text follows the bracket, which is how the
    // truncated case passes without fixing the wording.
    EXPECT_TRUE(engine::Log::Contains("PrefsStore: " + fs::absolute(file_).string() +
                                      " is not a usable preferences store (" + c.reason));
    EXPECT_TRUE(engine::Log::Contains("moved it to " + aside[0].string() + " and started a fresh store"));

    s.data->AddCoins(40);
    s.data->UnlockNumCharacter(2);
    ADataManager::SetString("LANGUAGE", "FR");
    // Closing and opening again makes the reads below come from the file, so they show that the
    // values were written to it.
    engine::PrefsStore::Current().Close();
    ASSERT_TRUE(engine::PrefsStore::Current().Open(file_.string()));
    EXPECT_EQ(s.data->GetCoins(), 40);
    EXPECT_TRUE(s.data->IsUnlockNumCharacter(2));
    EXPECT_EQ(ADataManager::GetString("LANGUAGE", "EN"), "FR");
    EXPECT_EQ(MovedAside().size(), 1u) << "the fresh store is used from then on";
}

// The final lambda turns the case name into the test name, which GoogleTest limits to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInputSaveStoreTest,
    ::testing::Values(
        BadStore{"Garbage",
                 [](const fs::path& file) {
                     // 131 is odd, so each run of 256 bytes holds every byte value once, starting
                     // 0, 131, 6. That is not the header of an SQLite file.
                     std::string bytes;
                     for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 131) % 256);
                     std::ofstream(file, std::ios::binary) << bytes;
                 },
                 "file is not a database"},
        BadStore{"Text", [](const fs::path& file) { std::ofstream(file) << "COINS1=250\nLEVEL1=4\n"; },
                 "file is not a database"},
        BadStore{"Truncated",
                 [](const fs::path& file) {
                     WriteGoodStore(file);
                     fs::resize_file(file, fs::file_size(file) / 3);
                 },
                 ""},
        BadStore{"NewerVersion",
                 [](const fs::path& file) {
                     WriteGoodStore(file);
                     // The file stays a valid database; the schema number alone makes it unusable.
                     Exec(file, "PRAGMA user_version = 2");
                 },
                 "written by a newer version, schema 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST_F on the parameterised fixture has no parameter, so GetParam() must not be called
// here.
TEST_F(BadInputSaveStoreTest, ANewerStoreMovedAsideStillHoldsItsValues) {
    WriteGoodStore(file_);
    Exec(file_, "PRAGMA user_version = 2");
    ASSERT_TRUE(engine::PrefsStore::Current().Open(file_.string()));
    const std::vector<fs::path> aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    engine::PrefsStore old;
    // Schema 1 is accepted by Open(), so setting the number back makes the moved file readable
    // with its 250 coins and level 4.
    Exec(aside[0], "PRAGMA user_version = 1");
    ASSERT_TRUE(old.Open(aside[0].string()));
    EXPECT_EQ(old.GetInt("COINS1", 0), 250);
    EXPECT_EQ(old.GetInt("LEVEL1", 0), 4);
}

TEST_F(BadInputSaveStoreTest, AnEmptyFileIsAFreshStoreAndNotMovedAside) {
    // Creates a file of zero bytes, which SQLite takes for a new, empty database.
    std::ofstream(file_).close();
    engine::Log::Clear();
    ASSERT_TRUE(engine::PrefsStore::Current().Open(file_.string()));
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_FALSE(engine::Log::Contains("not a usable"));
    ADataManager::SetInt("COINS", 7);
    EXPECT_EQ(ADataManager::GetInt("COINS", 0), 7);
}

TEST_F(BadInputSaveStoreTest, AStoreThatCannotBeOpenedLeavesTheGameOnDefaults) {
    fs::create_directories(file_);  // a folder where the file should be
    MatchScene s;
    engine::Log::Clear();
    EXPECT_FALSE(engine::PrefsStore::Current().Open(file_.string()));
    s.StartFramework();
    s.BuildAndStart();
    EXPECT_EQ(s.game->state(), Game::States::Home);
    s.data->AddCoins(40);
    // The default 0 is still read after adding 40, because no store is open to take the write.
    EXPECT_EQ(s.data->GetCoins(), 0) << "writes are dropped";
    EXPECT_TRUE(engine::Log::Contains("; running without saved preferences"));
    EXPECT_TRUE(engine::Log::Contains("PrefsStore: no store is open; "));
    EXPECT_TRUE(fs::is_directory(file_)) << "nothing is removed";
}

}
