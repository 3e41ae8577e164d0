/*
 * Exercises the preferences store against real SQLite files: typed values, persistence, broken or
 * locked files, use while closed, and the default location. The main fixture gives each test a
 * fresh folder and a store that is not yet open, so a test chooses when to call Open and may
 * prepare the file first. Results are checked from three sides: the store's own reads, a separate
 * SQLite connection on the same file, and the error lines in the shared log. Reads through the
 * store come from memory, so tests about the file reopen it or query it directly.
 */
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::Log;
using engine::PrefsStore;

namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held; the stream is closed again when the statement ends.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs SQL on the file with a separate connection, as an outside tool would.
void Exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which the makers of foreign databases below rely on. A
    // failed ASSERT leaves this helper but does not stop the calling test.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Every row of a query, columns joined by '|' like the sqlite3 shell prints them.
std::vector<std::string> Rows(const fs::path& file, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // Read-only, so a query on a wrong path fails rather than creating a database. EXPECT is used
    // because ASSERT cannot return from a function that has a result.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            if (column > 0) row += '|';
            // SQLite hands back a null pointer for an SQL NULL, which must not be appended as
            // text.
            row += text ? text : "NULL";
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Counts from the last Log::Clear, which the fixture calls before each test. The comparison adds 0
// or 1 per line.
size_t ErrorCount() {
    size_t count = 0;
    for (const Log::Line& line : Log::Lines()) count += line.level == Log::Level::Error;
    return count;
}

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp overwrites the X characters with a unique ending, so the folder name is valid
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.sqlite";
        Log::Clear();
    }
    void TearDown() override {
        // The store must let go of its files before the folder is deleted under it.
        store_.Close();
        fs::remove_all(dir_);
    }

    // Finds the databases that were moved aside. SQLite's side files may carry the same prefix and
    // are skipped, so one broken store counts as one.
    std::vector<fs::path> BrokenFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            const bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
            if (name.starts_with("prefs.sqlite.broken-") && !companion) found.push_back(entry.path());
        }
        return found;
    }

    fs::path dir_;
    fs::path file_;
    PrefsStore store_;
};

TEST_F(PrefsStoreTest, ValuesRoundTripPerType) {
    ASSERT_TRUE(store_.Open(file_));
    const int ints[] = {0, 1, -1, 250, INT_MAX, INT_MIN};
    const float floats[] = {0.0f, 0.1f, -3.25f, 1e-30f, std::numeric_limits<float>::infinity()};
    // The explicit length of 3 keeps the zero byte inside the string; it must survive along with
    // the text after it.
    const std::string strings[] = {"", "Player", "h\xC3\xA9llo", std::string("a\0b", 3), std::string(5000, 'x')};

    // The defaults passed to the reads (7, 7.0 and "default") are not among the tested values, so
    // a value that was not stored cannot pass by falling back.
    for (int value : ints) {
        store_.SetInt("INT", value);
        EXPECT_EQ(store_.GetInt("INT", 7), value);
    }
    for (float value : floats) {
        store_.SetFloat("FLOAT", value);
        EXPECT_EQ(store_.GetFloat("FLOAT", 7.0f), value);
    }
    for (const std::string& value : strings) {
        store_.SetString("STRING", value);
        EXPECT_EQ(store_.GetString("STRING", "default"), value);
    }
    // NaN is not equal to itself, so it cannot go through the loop above.
    store_.SetFloat("NAN", std::nanf(""));
    EXPECT_TRUE(std::isnan(store_.GetFloat("NAN", 7.0f)));
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(PrefsStoreTest, AbsentKeyOrOtherTypeReadsAsDefault) {
    ASSERT_TRUE(store_.Open(file_));
    store_.SetInt("I", 5);
    store_.SetFloat("F", 2.5f);
    store_.SetString("S", "12");

    EXPECT_EQ(store_.GetInt("MISSING", 3), 3);
    EXPECT_EQ(store_.GetFloat("MISSING", 0.5f), 0.5f);
    EXPECT_EQ(store_.GetString("MISSING", "d"), "d");

    // Types are not converted: the int 5 does not read as 5.0, nor the text "12" as 12.
    EXPECT_EQ(store_.GetFloat("I", 0.5f), 0.5f);
    EXPECT_EQ(store_.GetString("I", "d"), "d");
    EXPECT_EQ(store_.GetInt("F", 3), 3);
    EXPECT_EQ(store_.GetString("F", "d"), "d");
    EXPECT_EQ(store_.GetInt("S", 3), 3);
    EXPECT_EQ(store_.GetFloat("S", 0.5f), 0.5f);

    // Setting a key with another type replaces the old entry, so the int is gone instead of living
    // beside the text.
    store_.SetString("I", "now text");
    EXPECT_EQ(store_.GetInt("I", 3), 3);
    EXPECT_EQ(store_.GetString("I", "d"), "now text");
}

TEST_F(PrefsStoreTest, HasDeleteAndDeleteAll) {
    ASSERT_TRUE(store_.Open(file_));
    store_.SetInt("COINS1", 10);
    store_.SetString("PSEUDO1", "Kim");
    store_.SetFloat("UNLOCK_MAP1", 0.5f);
    EXPECT_TRUE(store_.HasKey("COINS1"));
    // Keys match whole; the start of an existing key is not a hit.
    EXPECT_FALSE(store_.HasKey("COINS"));

    store_.DeleteKey("COINS1");
    EXPECT_FALSE(store_.HasKey("COINS1"));
    EXPECT_EQ(store_.GetInt("COINS1", -1), -1);
    EXPECT_TRUE(store_.HasKey("PSEUDO1"));
    // Deleting an absent key is allowed and logs no error, as the count at the end confirms.
    store_.DeleteKey("NEVER_SET");

    store_.DeleteAll();
    EXPECT_FALSE(store_.HasKey("PSEUDO1"));
    EXPECT_FALSE(store_.HasKey("UNLOCK_MAP1"));
    EXPECT_TRUE(store_.All().empty());
    EXPECT_EQ(ErrorCount(), 0u);
}

// Reads are answered from memory: each kind of change must show in the next read of a key that
// was read just before it.
TEST_F(PrefsStoreTest, AKeyReadBeforeAChangeReadsTheChange) {
    ASSERT_TRUE(store_.Open(file_));
    store_.SetInt("COINS1", 10);
    struct Step {
        const char* change;
        std::function<void()> apply;
        int asInt;
        std::string asString;
        bool present;
    };
    // The steps build on each other and must stay in this order. For instance, the last one
    // inserts COINS1 from outside, which fits because the step before has deleted all rows. In the
    // expectations, -1 and "-" are the defaults, meaning absent or of the other type.
    const Step steps[] = {
        {"set again", [&] { store_.SetInt("COINS1", 11); }, 11, "-", true},
        {"set as another type", [&] { store_.SetString("COINS1", "eleven"); }, -1, "eleven", true},
        {"deleted", [&] { store_.DeleteKey("COINS1"); }, -1, "-", false},
        {"set after deletion", [&] { store_.SetInt("COINS1", 12); }, 12, "-", true},
        {"all deleted", [&] { store_.DeleteAll(); }, -1, "-", false},
        {"reopened after another writer changed the file", [&] {
             // The store reads from memory while open, so the outside change is made between a
             // close and a new open.
             store_.Close();
             Exec(file_, "INSERT INTO prefs VALUES('COINS1', 'int', 13)");
             ASSERT_TRUE(store_.Open(file_));
         }, 13, "-", true},
    };
    for (const Step& step : steps) {
        // These results are ignored: the reads put the old state in memory, so that a change which
        // fails to refresh it shows up below.
        store_.GetInt("COINS1", -1);
        store_.GetString("COINS1", "-");
        store_.HasKey("COINS1");
        step.apply();
        EXPECT_EQ(store_.GetInt("COINS1", -1), step.asInt) << step.change;
        EXPECT_EQ(store_.GetString("COINS1", "-"), step.asString) << step.change;
        EXPECT_EQ(store_.HasKey("COINS1"), step.present) << step.change;
    }
}

TEST_F(PrefsStoreTest, ValuesPersistAcrossReopen) {
    ASSERT_TRUE(store_.Open(file_));
    store_.SetInt("LEVEL1", 4);
    store_.SetFloat("UNLOCK_MAP1", 0.75f);
    store_.SetString("PSEUDO1", "Kim");
    store_.SetInt("GONE1", 1);
    store_.DeleteKey("GONE1");
    // The first store has to be closed, since a second one is refused while the file is in use.
    store_.Close();
    EXPECT_FALSE(store_.IsOpen());

    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(file_));
    EXPECT_EQ(reopened.GetInt("LEVEL1", 1), 4);
    EXPECT_EQ(reopened.GetFloat("UNLOCK_MAP1", 0.0f), 0.75f);
    EXPECT_EQ(reopened.GetString("PSEUDO1", "Player"), "Kim");
    EXPECT_FALSE(reopened.HasKey("GONE1"));
}

TEST_F(PrefsStoreTest, OpenCreatesMissingFolders) {
    const fs::path nested = dir_ / "a" / "b" / "prefs.sqlite";
    ASSERT_TRUE(store_.Open(nested));
    store_.SetInt("K", 1);
    EXPECT_TRUE(fs::exists(nested));
}

TEST_F(PrefsStoreTest, FileHoldsNativeValuesUnderExactKeys) {
    ASSERT_TRUE(store_.Open(file_));
    // The quotes and the SQL inside this key must be stored as plain data; pasted into a
    // statement, the single quote would end the literal.
    const std::string oddKey = "it's \"odd\"; DROP TABLE prefs; --";
    store_.SetInt("COINS1", 250);
    store_.SetFloat("UNLOCK_MAP1", 0.5f);
    store_.SetString("PSEUDO1", "Kim");
    store_.SetString(oddKey, "x");

    const std::vector<std::string> expected = {
        "COINS1|int|integer|250",
        "PSEUDO1|string|text|Kim",
        "UNLOCK_MAP1|float|real|0.5",
        oddKey + "|string|text|x",
    };
    // Queried while the store is still open and without a Save, so writes reach the file by
    // themselves. typeof shows how SQLite holds the value, apart from the type name the store
    // writes beside it. Uppercase keys sort before the lowercase "it's".
    EXPECT_EQ(Rows(file_, "SELECT key, type, typeof(value), value FROM prefs ORDER BY key"), expected);
    EXPECT_EQ(Rows(file_, "PRAGMA user_version"), std::vector<std::string>{"1"});
    // WAL mode is recorded in the database file, so this separate connection sees it too.
    EXPECT_EQ(Rows(file_, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(PrefsStoreTest, AllListsEntriesSortedByKey) {
    ASSERT_TRUE(store_.Open(file_));
    store_.SetString("b", "text");
    store_.SetInt("a", -3);
    // As a double, 0.1f is about 0.100000001490116; the listing must show the shortest float form,
    // 0.1.
    store_.SetFloat("c", 0.1f);

    const std::vector<PrefsStore::Entry> all = store_.All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key + "|" + all[0].type + "|" + all[0].value, "a|int|-3");
    EXPECT_EQ(all[1].key + "|" + all[1].type + "|" + all[1].value, "b|string|text");
    EXPECT_EQ(all[2].key + "|" + all[2].type + "|" + all[2].value, "c|float|0.1");
}

// One way to spoil a store file: the name labels the test, and make leaves the damaged file at the
// given path.
struct BrokenCase {
    const char* name;
    void (*make)(const fs::path& file);
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const BrokenCase& brokenCase, std::ostream* out) { *out << brokenCase.name; }

void MakeGarbage(const fs::path& file) {
    std::string bytes;
    // A fixed formula gives the same bytes on each run. The first is 0 and the second 7919 % 251 =
    // 138, so the file lacks the text that begins an SQLite database.
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919) % 251);
    WriteBytes(file, bytes);
}

void MakeTruncated(const fs::path& file) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(file));
        // 500 values of 200 characters come to about 100,000 characters, spread over many database
        // pages. Cutting the file in half keeps its beginning but loses pages it refers to.
        for (int i = 0; i < 500; ++i) store.SetString("KEY" + std::to_string(i), std::string(200, 'v'));
    }
    fs::resize_file(file, fs::file_size(file) / 2);
}

void MakeNewerVersion(const fs::path& file) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetInt("COINS1", 250);
    }
    // The store writes version 1, so 2 stands for a file from a later format that this code must
    // not touch.
    Exec(file, "PRAGMA user_version = 2");
}

// A healthy database that belongs to something else: it has no prefs table and its version is
// SQLite's default of 0.
void MakeForeignSchema(const fs::path& file) { Exec(file, "CREATE TABLE scores(name TEXT, points INTEGER)"); }

// Here the table name and the version both fit, so the columns alone give the file away.
void MakeWrongColumns(const fs::path& file) {
    Exec(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, data BLOB); PRAGMA user_version = 1");
}

// Combines the folder and store of the plain fixture with GetParam, so the same test body runs for
// each damaged file.
class PrefsStoreBrokenFileTest : public PrefsStoreTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(PrefsStoreBrokenFileTest, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().make(file_);
    // Taken before Open, to prove that the moved file is the damaged one byte for byte. The log is
    // cleared next, so that messages from preparing the file do not count towards the one expected
    // error.
    const std::string original = ReadBytes(file_);
    Log::Clear();

    ASSERT_TRUE(store_.Open(file_));
    EXPECT_TRUE(store_.IsOpen());
    EXPECT_TRUE(store_.All().empty());

    const std::vector<fs::path> broken = BrokenFiles();
    // ASSERT, because the lines below read the first element.
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(ReadBytes(broken[0]), original);
    EXPECT_EQ(ErrorCount(), 1u);
    EXPECT_TRUE(Log::Contains(file_.string() + " is not a usable"));
    EXPECT_TRUE(Log::Contains(broken[0].string()));

    store_.SetInt("COINS1", 5);
    store_.Close();
    ASSERT_TRUE(store_.Open(file_));
    EXPECT_EQ(store_.GetInt("COINS1", 0), 5);
    // Still one: the fresh store is accepted on reopening and not moved aside in turn.
    EXPECT_EQ(BrokenFiles().size(), 1u);
}

// The last argument names each run after its case, such as Garbage; GoogleTest needs these names
// to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, PrefsStoreBrokenFileTest,
                         ::testing::Values(BrokenCase{"Garbage", MakeGarbage}, BrokenCase{"Truncated", MakeTruncated},
                                           BrokenCase{"NewerVersion", MakeNewerVersion},
                                           BrokenCase{"ForeignSchema", MakeForeignSchema},
                                           BrokenCase{"WrongColumns", MakeWrongColumns}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreTest, SecondBreakageInTheSameSecondKeepsTheFirstBrokenFile) {
    MakeGarbage(file_);
    ASSERT_TRUE(store_.Open(file_));
    store_.Close();
    // The first Open moved the garbage away and left a fresh store here, which this overwrites.
    // Both breakages usually fall within one second, so a name built from the time alone could
    // repeat; two files must remain.
    WriteBytes(file_, "not a database either, and long enough to not be empty............................");
    ASSERT_TRUE(store_.Open(file_));
    EXPECT_EQ(BrokenFiles().size(), 2u);
}

TEST_F(PrefsStoreTest, StoreLockedByAnotherProcessIsNotMovedAside) {
    ASSERT_TRUE(store_.Open(file_));
    store_.SetInt("COINS1", 250);
    store_.Close();

    // A separate connection plays the other process. With its exclusive transaction open, the
    // store can neither read nor write the file. Busy is not broken: Open must fail, leave the
    // file where it is and let reads give their defaults.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    EXPECT_FALSE(store_.Open(file_));
    EXPECT_TRUE(BrokenFiles().empty());
    EXPECT_EQ(store_.GetInt("COINS1", -1), -1);

    // In exclusive locking mode a commit does not release the file lock; closing the connection
    // does.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_TRUE(store_.Open(file_));
    EXPECT_EQ(store_.GetInt("COINS1", -1), 250);
}

TEST_F(PrefsStoreTest, ASecondStoreOnTheSameFileFindsItInUseAndWritesNothing) {
    ASSERT_TRUE(store_.Open(file_));
    store_.SetInt("COINS1", 100);
    PrefsStore second;
    EXPECT_FALSE(second.Open(file_));
    EXPECT_TRUE(second.InUseElsewhere());
    // This write must be dropped, which is checked both in the first store's memory and in the
    // file.
    second.SetInt("COINS1", 5);
    EXPECT_EQ(store_.GetInt("COINS1", 0), 100);
    EXPECT_EQ(Rows(file_, "SELECT value FROM prefs WHERE key = 'COINS1'"), std::vector<std::string>{"100"});
    store_.Close();
    ASSERT_TRUE(second.Open(file_)) << "free once the first one closed";
    // A successful Open clears the flag left by the refused one.
    EXPECT_FALSE(second.InUseElsewhere());
    EXPECT_EQ(second.GetInt("COINS1", 0), 100);
}

TEST_F(PrefsStoreTest, ClosedStoreReadsDefaultsAndLogsDroppedWritesOnce) {
    store_.SetInt("COINS1", 5);
    store_.SetString("PSEUDO1", "Kim");
    store_.DeleteAll();
    store_.Save();
    // Four calls on a closed store log a single error, so a game running without a store does not
    // flood its log.
    EXPECT_EQ(ErrorCount(), 1u);
    EXPECT_EQ(store_.GetInt("COINS1", 9), 9);
    EXPECT_EQ(store_.GetFloat("F", 1.5f), 1.5f);
    EXPECT_EQ(store_.GetString("PSEUDO1", "Player"), "Player");
    EXPECT_FALSE(store_.HasKey("COINS1"));
    EXPECT_TRUE(store_.All().empty());

    ASSERT_TRUE(store_.Open(file_));
    // Dropped writes are not kept back and applied at the next Open.
    EXPECT_FALSE(store_.HasKey("COINS1"));
    store_.Close();
    store_.SetInt("COINS1", 5);
    // Opening the store arms the message again: the next time it is closed, the first dropped
    // write adds a second error.
    EXPECT_EQ(ErrorCount(), 2u);
}

TEST_F(PrefsStoreTest, UnopenableLocationFailsWithoutCrashing) {
    // A regular file stands where a folder would be needed, so the path below it can be neither
    // created nor opened.
    WriteBytes(dir_ / "file", "x");
    EXPECT_FALSE(store_.Open((dir_ / "file" / "prefs.sqlite").string()));
    EXPECT_FALSE(store_.Open(""));
    EXPECT_FALSE(store_.IsOpen());
    // One error for each failed Open; the read after it adds its default, not a crash.
    EXPECT_EQ(ErrorCount(), 2u);
    EXPECT_EQ(store_.GetInt("K", 4), 4);
}

TEST_F(PrefsStoreTest, CurrentIsUsableWhileClosed) {
    PrefsStore& current = PrefsStore::Current();
    EXPECT_EQ(&current, &PrefsStore::Current());
    // Current is one object shared by the whole process, so it is closed first in case something
    // left it open.
    current.Close();
    EXPECT_EQ(current.GetInt("COINS1", 3), 3);
    current.SetInt("COINS1", 4);
    EXPECT_EQ(current.GetInt("COINS1", 3), 3);
}

TEST_F(PrefsStoreTest, SaveKeepsDataReadable) {
    ASSERT_TRUE(store_.Open(file_));
    store_.SetInt("COINS1", 250);
    // On an open store Save logs nothing, unlike on a closed one, where it counts as a dropped
    // write.
    store_.Save();
    EXPECT_EQ(ErrorCount(), 0u);
    // After a full checkpoint the database file alone holds the value.
    EXPECT_EQ(Rows(file_, "SELECT value FROM prefs WHERE key = 'COINS1'"), std::vector<std::string>{"250"});
}

TEST_F(PrefsStoreTest, WriteSurvivesTheProcessBeingKilledRightAfter) {
    // The child reports through its exit code, as its GoogleTest failures would not reach the
    // parent: 1 means the store did not open, 2 that the kill had no effect. _exit skips the
    // cleanup inherited from the parent.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log::SetEcho(false);
        PrefsStore store;
        if (!store.Open(file_)) _exit(1);
        store.SetInt("COINS1", 250);
        store.SetFloat("UNLOCK_MAP1", 0.25f);
        store.SetString("PSEUDO1", "Kim");
        // SIGKILL cannot be caught, so neither Close nor a destructor runs and the three writes
        // must already be in the files.
        kill(getpid(), SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    // SQLite normally removes the WAL file when the last connection closes; finding it shows that
    // there was no clean close. The Open below has to recover the values from it.
    EXPECT_TRUE(fs::exists(file_.string() + "-wal"));

    ASSERT_TRUE(store_.Open(file_));
    EXPECT_EQ(store_.GetInt("COINS1", 0), 250);
    EXPECT_EQ(store_.GetFloat("UNLOCK_MAP1", 0.0f), 0.25f);
    EXPECT_EQ(store_.GetString("PSEUDO1", ""), "Kim");
    EXPECT_TRUE(BrokenFiles().empty());
}

// Lets a test change the environment and puts it back afterwards, as it is shared by the whole
// process. An empty optional marks a variable that was not set, which differs from one set to
// empty text and is restored by unsetting it.
class PrefsStoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // Copied into a string, since a later setenv may invalidate the pointer from getenv.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PrefsStoreFileTest, DefaultFileFollowsXdgDataHome) {
    setenv("HOME", "/home/kim", 1);
    setenv("XDG_DATA_HOME", "/data/kim", 1);
    EXPECT_EQ(PrefsStore::DefaultFile(), "/data/kim/crowdquiz/prefs.sqlite");
    // The XDG rules accept absolute paths only, so a relative one is treated like an unset
    // variable and the folder under HOME is used.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(PrefsStore::DefaultFile(), "/home/kim/.local/share/crowdquiz/prefs.sqlite");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PrefsStore::DefaultFile(), "/home/kim/.local/share/crowdquiz/prefs.sqlite");
}

}
