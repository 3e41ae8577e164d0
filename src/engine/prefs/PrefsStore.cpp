#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

namespace {

// Stored in PRAGMA user_version; the creation script below writes the same number.
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr int kBusyTimeoutMs = 1000;
// The log is folded into the file at the end of a frame once it holds 32 pages, and at once when
// it reaches 128; its file is reused from the start, and cut back if a large write ever grew it,
// so a store of a few KB needs about 600 KB of disk. Each fold syncs the disk, so it is not done
// after every frame that writes; cutting the file back after every fold made each write cost
// several times as much.
constexpr int kLogPagesPerBurst = 32;
constexpr int kLogPagesCap = 128;
constexpr const char* kLogLimit = "PRAGMA journal_size_limit = 614400";

constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The file can be read but not written: a read-only folder or file, or no space left.
bool IsNoWriting(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
           primary == SQLITE_IOERR || primary == SQLITE_PERM;
}

// A URI naming the file for a read-only open; immutable also reads without the log's shared memory,
// which a read-only folder cannot hold.
std::string ReadOnlyUri(const std::string& path, bool immutable) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[c & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + (immutable ? "?immutable=1" : "?mode=ro");
}

// Runs one statement and returns the first column of its first row as text.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        out = text ? text : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

std::string Describe(sqlite3* db, int rc) {
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    return message && *message ? message : sqlite3_errstr(rc);
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

std::string FloatText(double value) {
    char buffer[64];
    const float f = static_cast<float>(value);
#if defined(__cpp_lib_to_chars)
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
    return std::string(buffer, result.ptr);
#else
    // Standard libraries without floating-point to_chars: the shortest %g text that reads back the same.
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, f);
        if (std::strtof(buffer, nullptr) == f) return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.9g", f);
    return buffer;
#endif
}

std::filesystem::path FreeBrokenName(const std::string& path) {
    const std::string base = path + ".broken-" + std::to_string(std::time(nullptr));
    std::filesystem::path candidate = base;
    for (int n = 1; std::filesystem::exists(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Moves the file and its journal companions aside; nothing is deleted.
bool MoveAside(const std::string& path, const std::filesystem::path& target, std::string& error) {
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path companion = path + suffix;
        if (std::filesystem::exists(companion, ec))
            std::filesystem::rename(companion, target.string() + suffix, ec);
    }
    return true;
}

}

PrefsStore::~PrefsStore() { Close(); }

bool PrefsStore::Open(const std::string& file) {
    Close();
    inUse_ = false;
    if (file.empty()) {
        Log::Error("PrefsStore: no store file given; running without saved preferences");
        return false;
    }
    // An absolute path also keeps SQLite from reading the name as a URI or ":memory:".
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (!ec && path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        Log::Error("PrefsStore: cannot prepare the folder of " + file + ": " + ec.message() +
                   "; running without saved preferences");
        return false;
    }

    std::string reason;
    Outcome outcome = Lock(path.string(), reason);
    if (outcome == Outcome::InUse) {
        inUse_ = true;
        Log::Error("PrefsStore: " + path.string() + " is in use by another game: " + reason);
        return false;
    }
    outcome = OpenDatabase(path.string(), Access::ReadWrite, reason);
    if (outcome == Outcome::Failed && IsNoWriting(failure_) && std::filesystem::exists(path, ec)) {
        const std::string writeReason = reason;
        outcome = OpenReadOnly(path.string(), reason);
        if (outcome == Outcome::Ready) {
            Log::Error("PrefsStore: " + path.string() + " cannot be written (" + writeReason +
                       "); opened it read-only: progress is not saved");
            return true;
        }
    }
    if (outcome == Outcome::Unusable) {
        const std::filesystem::path target = FreeBrokenName(path.string());
        std::string moveError;
        if (!MoveAside(path.string(), target, moveError)) {
            Log::Error("PrefsStore: " + path.string() + " is not a usable preferences store (" + reason +
                       ") and could not be moved to " + target.string() + ": " + moveError +
                       "; running without saved preferences");
            Close();
            return false;
        }
        Log::Error("PrefsStore: " + path.string() + " is not a usable preferences store (" + reason +
                   "); moved it to " + target.string() + " and started a fresh store");
        outcome = OpenDatabase(path.string(), Access::ReadWrite, reason);
    }
    if (outcome != Outcome::Ready) {
        Log::Error("PrefsStore: cannot open " + path.string() + ": " + reason +
                   "; running without saved preferences");
        Close();
        return false;
    }
    Log::Info("PrefsStore: opened " + path.string());
    return true;
}

// One game per data folder: two processes each caching and rewriting the same keys lose writes.
// A file system without advisory locks (or a read-only folder holding no lock file) opens unlocked.
PrefsStore::Outcome PrefsStore::Lock(const std::string& path, std::string& reason) {
    const std::string lockFile = path + ".lock";
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Outcome::Ready;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            reason = "another process holds " + lockFile;
            return Outcome::InUse;
        }
        Log::Info("PrefsStore: " + lockFile + " cannot be locked here (" + std::strerror(error) +
                  "); a second game on this folder would not be noticed");
        return Outcome::Ready;
    }
    lockFd_ = fd;
    return Outcome::Ready;
}

PrefsStore::Outcome PrefsStore::OpenDatabase(const std::string& path, Access access, std::string& reason) {
    const bool writable = access == Access::ReadWrite;
    const int flags = (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) |
                      SQLITE_OPEN_EXRESCODE;
    const std::string name = writable ? path : ReadOnlyUri(path, access == Access::Immutable);
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    Outcome outcome = Outcome::Failed;
    bool fresh = false;
    readOnly_ = !writable;
    if (rc != SQLITE_OK) {
        reason = Describe(db_, rc);
        outcome = IsDamage(rc) ? Outcome::Unusable : Outcome::Failed;
    } else if (writable && sqlite3_db_readonly(db_, "main") == 1) {
        // SQLite falls back to reading a file it may not write.
        reason = "the file or its folder is read-only";
        rc = SQLITE_READONLY;
    } else {
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        outcome = CheckContents(fresh, reason);
        if (outcome == Outcome::Ready && fresh && !writable) {
            reason = "no store to read";
            outcome = Outcome::Failed;
        }
        if (outcome == Outcome::Ready &&
            !((!writable || Configure(reason)) && (!fresh || CreateSchema(reason)) && PrepareStatements(reason)))
            outcome = Outcome::Failed;
        if (outcome != Outcome::Ready) rc = sqlite3_extended_errcode(db_);
    }
    const int lockFd = lockFd_;
    lockFd_ = -1;  // a failed attempt keeps the folder's lock for the next one
    if (outcome != Outcome::Ready) Close();
    lockFd_ = lockFd;
    failure_ = outcome == Outcome::Ready ? SQLITE_OK : rc;
    return outcome;
}

// A read-only open reads the log through its shared memory when it can; otherwise the file alone
// is read as it stands, without the writes still in the log (they stay there for a later run).
PrefsStore::Outcome PrefsStore::OpenReadOnly(const std::string& path, std::string& reason) {
    Outcome outcome = OpenDatabase(path, Access::ReadOnly, reason);
    if (outcome != Outcome::Failed) return outcome;
    outcome = OpenDatabase(path, Access::Immutable, reason);
    std::error_code ec;
    const auto logBytes = std::filesystem::file_size(path + "-wal", ec);
    if (outcome == Outcome::Ready && !ec && logBytes > 0)
        Log::Error("PrefsStore: the last writes, in " + path + "-wal, cannot be read and are not shown");
    return outcome;
}

// Decides whether the file is ours or empty. Only damage and foreign content count as unusable;
// a busy or unreadable file is a plain failure, so a healthy store is never moved aside.
PrefsStore::Outcome PrefsStore::CheckContents(bool& fresh, std::string& reason) {
    std::string text;
    int rc = QueryText(db_, "PRAGMA quick_check", text);
    if (rc == SQLITE_OK && text != "ok") {
        reason = "integrity check failed: " + text;
        return Outcome::Unusable;
    }
    std::string version, objects, columns;
    if (rc == SQLITE_OK) rc = QueryText(db_, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = QueryText(db_, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc == SQLITE_OK)
        rc = QueryText(db_,
                       "SELECT group_concat(name, ',') FROM "
                       "(SELECT name FROM pragma_table_info('prefs') ORDER BY cid)",
                       columns);
    if (rc != SQLITE_OK) {
        reason = Describe(db_, rc);
        return IsDamage(rc) ? Outcome::Unusable : Outcome::Failed;
    }

    fresh = objects == "0" && version == "0";
    if (fresh) return Outcome::Ready;
    const int schema = std::atoi(version.c_str());
    if (schema > kSchemaVersion) {
        reason = "written by a newer version, schema " + version;
        return Outcome::Unusable;
    }
    if (schema != kSchemaVersion || columns != "key,type,value") {
        reason = "foreign schema";
        return Outcome::Unusable;
    }
    return Outcome::Ready;
}

bool PrefsStore::CreateSchema(std::string& reason) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, &error);
    if (rc == SQLITE_OK) return true;
    reason = std::string("cannot create the table: ") + (error ? error : sqlite3_errstr(rc));
    sqlite3_free(error);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// WAL with synchronous=NORMAL: a commit appends to the WAL file with write() before Set returns, so the
// data sits in the kernel's page cache and survives the game being killed; only a power loss or OS crash
// before the next checkpoint (or Save) can drop the last commits, and the file stays consistent either way.
bool PrefsStore::Configure(std::string& reason) {
    std::string mode;
    int rc = QueryText(db_, "PRAGMA journal_mode = WAL", mode);
    if (rc == SQLITE_OK) {
        // Without WAL (a file system lacking shared memory) a rollback journal with FULL sync is as safe.
        const char* sync = mode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL";
        rc = sqlite3_exec(db_, sync, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kLogLimit, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) sqlite3_wal_hook(db_, &PrefsStore::OnCommit, this);
    if (rc != SQLITE_OK) reason = Describe(db_, rc);
    return rc == SQLITE_OK;
}

bool PrefsStore::PrepareStatements(std::string& reason) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&get_, "SELECT type, value FROM prefs WHERE key = ?1"},
        {&set_, "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
        {&all_, "SELECT key, type, value FROM prefs ORDER BY key"},
    };
    for (const auto& [statement, sql] : statements) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (rc != SQLITE_OK) {
            reason = Describe(db_, rc);
            return false;
        }
    }
    return true;
}

void PrefsStore::FinalizeStatements() {
    for (sqlite3_stmt** statement : {&get_, &set_, &delete_, &deleteAll_, &all_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}

void PrefsStore::Close() {
    FinalizeStatements();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    read_.clear();
    unsaved_.clear();
    readOnly_ = false;
    fileHidden_ = false;
    logPages_ = 0;
    droppedWriteLogged_ = false;
}

bool PrefsStore::IsOpen() const { return db_ != nullptr && get_ != nullptr; }

const PrefsStore::Stored& PrefsStore::Read(const std::string& key) const {
    static const Stored kAbsent;
    if (!get_) return kAbsent;
    if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
    if (fileHidden_) return kAbsent;
    if (auto it = read_.find(key); it != read_.end()) return it->second;
    BindText(get_, 1, key);
    const int rc = sqlite3_step(get_);
    Stored stored;
    if (rc == SQLITE_ROW) {
        stored.found = true;
        stored.type = ColumnText(get_, 0);
        stored.columnType = sqlite3_column_type(get_, 1);
        stored.integer = sqlite3_column_int64(get_, 1);
        stored.real = sqlite3_column_double(get_, 1);
        stored.text = ColumnText(get_, 1);
    }
    sqlite3_reset(get_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Log::Error("PrefsStore: read failed: " + Describe(db_, rc));
        return kAbsent;  // not kept: the next read tries the file again
    }
    return read_[key] = std::move(stored);
}

int PrefsStore::GetInt(const std::string& key, int def) const {
    const Stored& stored = Read(key);
    if (!stored.found || stored.type != kInt || stored.columnType != SQLITE_INTEGER) return def;
    return stored.integer >= INT_MIN && stored.integer <= INT_MAX ? static_cast<int>(stored.integer) : def;
}

float PrefsStore::GetFloat(const std::string& key, float def) const {
    const Stored& stored = Read(key);
    if (!stored.found || stored.type != kFloat) return def;
    if (stored.columnType == SQLITE_FLOAT) return static_cast<float>(stored.real);
    // SQLite stores a NaN as NULL.
    if (stored.columnType == SQLITE_NULL) return std::nanf("");
    return def;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& def) const {
    const Stored& stored = Read(key);
    return stored.found && stored.type == kString && stored.columnType == SQLITE_TEXT ? stored.text : def;
}

void PrefsStore::SetInt(const std::string& key, int value) {
    if (KeptInMemory(key, {true, kInt, SQLITE_INTEGER, value, 0.0, std::to_string(value)})) return;
    if (!CanWrite("SetInt")) return;
    read_.erase(key);
    BindText(set_, 1, key);
    sqlite3_bind_text(set_, 2, kInt, -1, SQLITE_STATIC);
    sqlite3_bind_int(set_, 3, value);
    RunWrite(set_, "SetInt");
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    if (KeptInMemory(key, {true, kFloat, SQLITE_FLOAT, 0, value, FloatText(value)})) return;
    if (!CanWrite("SetFloat")) return;
    read_.erase(key);
    BindText(set_, 1, key);
    sqlite3_bind_text(set_, 2, kFloat, -1, SQLITE_STATIC);
    sqlite3_bind_double(set_, 3, value);
    RunWrite(set_, "SetFloat");
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    if (KeptInMemory(key, {true, kString, SQLITE_TEXT, 0, 0.0, value})) return;
    if (!CanWrite("SetString")) return;
    read_.erase(key);
    BindText(set_, 1, key);
    sqlite3_bind_text(set_, 2, kString, -1, SQLITE_STATIC);
    BindText(set_, 3, value);
    RunWrite(set_, "SetString");
}

bool PrefsStore::HasKey(const std::string& key) const { return Read(key).found; }

void PrefsStore::DeleteKey(const std::string& key) {
    if (KeptInMemory(key, {})) return;
    if (!CanWrite("DeleteKey")) return;
    read_.erase(key);
    BindText(delete_, 1, key);
    RunWrite(delete_, "DeleteKey");
}

void PrefsStore::DeleteAll() {
    if (readOnly_ && IsOpen()) {
        unsaved_.clear();
        fileHidden_ = true;
        return;
    }
    if (!CanWrite("DeleteAll")) return;
    read_.clear();
    RunWrite(deleteAll_, "DeleteAll");
}

void PrefsStore::Save() {
    if (readOnly_ || !CanWrite("Save")) return;
    // A full checkpoint syncs the WAL and then the database file.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) Log::Error("PrefsStore: Save failed: " + Describe(db_, rc));
}

int PrefsStore::OnCommit(void* self, sqlite3* db, const char* /*schema*/, int logPages) {
    auto* store = static_cast<PrefsStore*>(self);
    store->logPages_ = logPages;
    if (logPages >= kLogPagesCap) store->Checkpoint(db);
    return SQLITE_OK;
}

void PrefsStore::Checkpoint(sqlite3* db) {
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    logPages_ = 0;
}

void PrefsStore::EndWriteBurst() {
    if (logPages_ >= kLogPagesPerBurst && !readOnly_ && IsOpen()) Checkpoint(db_);
}

std::vector<PrefsStore::Entry> PrefsStore::All() const {
    std::vector<Entry> entries;
    if (!IsOpen()) return entries;
    int rc;
    while (!fileHidden_ && (rc = sqlite3_step(all_)) == SQLITE_ROW) {
        Entry entry{ColumnText(all_, 0), ColumnText(all_, 1), ""};
        switch (sqlite3_column_type(all_, 2)) {
        case SQLITE_FLOAT: entry.value = FloatText(sqlite3_column_double(all_, 2)); break;
        case SQLITE_NULL: entry.value = entry.type == kFloat ? FloatText(NAN) : ""; break;
        default: entry.value = ColumnText(all_, 2); break;
        }
        entries.push_back(std::move(entry));
    }
    if (!fileHidden_ && rc != SQLITE_DONE) Log::Error("PrefsStore: listing failed: " + Describe(db_, rc));
    sqlite3_reset(all_);
    for (const auto& [unsavedKey, stored] : unsaved_) {
        const std::string& key = unsavedKey;  // clang before 16 cannot capture a structured binding
        std::erase_if(entries, [&key](const Entry& entry) { return entry.key == key; });
        if (stored.found) entries.push_back({key, stored.type, stored.text});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return entries;
}

bool PrefsStore::CanWrite(const char* operation) {
    if (IsOpen()) return true;
    if (!droppedWriteLogged_)
        Log::Error(std::string("PrefsStore: no store is open; ") + operation + " and later writes are dropped");
    droppedWriteLogged_ = true;
    return false;
}

bool PrefsStore::KeptInMemory(const std::string& key, Stored stored) {
    if (!readOnly_ || !IsOpen()) return false;
    unsaved_[key] = std::move(stored);
    return true;
}

int PrefsStore::Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc;
}

void PrefsStore::RunWrite(sqlite3_stmt* statement, const char* operation) {
    int rc = Step(statement);
    if ((rc & 0xff) == SQLITE_FULL) {
        // The log may hold the space: fold it into the file, empty it and try once more.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        rc = Step(statement);
    }
    if (rc != SQLITE_DONE) Log::Error(std::string("PrefsStore: ") + operation + " failed: " + Describe(db_, rc));
}

PrefsStore& PrefsStore::Current() {
    static PrefsStore store;
    return store;
}

std::string PrefsStore::DefaultFile() {
    std::filesystem::path base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || !*home) return "";
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return (base / "crowdquiz" / "prefs.sqlite").string();
}

}
