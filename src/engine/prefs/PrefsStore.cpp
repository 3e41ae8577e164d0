#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <pwd.h>
#include <sqlite3.h>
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

constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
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
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    return std::string(buffer, result.ptr);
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
    Outcome outcome = OpenDatabase(path.string(), reason);
    if (outcome == Outcome::Unusable) {
        const std::filesystem::path target = FreeBrokenName(path.string());
        std::string moveError;
        if (!MoveAside(path.string(), target, moveError)) {
            Log::Error("PrefsStore: " + path.string() + " is not a usable preferences store (" + reason +
                       ") and could not be moved to " + target.string() + ": " + moveError +
                       "; running without saved preferences");
            return false;
        }
        Log::Error("PrefsStore: " + path.string() + " is not a usable preferences store (" + reason +
                   "); moved it to " + target.string() + " and started a fresh store");
        outcome = OpenDatabase(path.string(), reason);
    }
    if (outcome != Outcome::Ready) {
        Log::Error("PrefsStore: cannot open " + path.string() + ": " + reason +
                   "; running without saved preferences");
        return false;
    }
    Log::Info("PrefsStore: opened " + path.string());
    return true;
}

PrefsStore::Outcome PrefsStore::OpenDatabase(const std::string& path, std::string& reason) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    Outcome outcome = Outcome::Failed;
    bool fresh = false;
    if (rc != SQLITE_OK) {
        reason = Describe(db_, rc);
        outcome = IsDamage(rc) ? Outcome::Unusable : Outcome::Failed;
    } else {
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        outcome = CheckContents(fresh, reason);
        if (outcome == Outcome::Ready &&
            !(Configure(reason) && (!fresh || CreateSchema(reason)) && PrepareStatements(reason)))
            outcome = Outcome::Failed;
    }
    if (outcome != Outcome::Ready) Close();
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
    read_.clear();
    droppedWriteLogged_ = false;
}

bool PrefsStore::IsOpen() const { return db_ != nullptr && get_ != nullptr; }

const PrefsStore::Stored& PrefsStore::Read(const std::string& key) const {
    static const Stored kAbsent;
    if (!get_) return kAbsent;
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
    if (!CanWrite("SetInt")) return;
    read_.erase(key);
    BindText(set_, 1, key);
    sqlite3_bind_text(set_, 2, kInt, -1, SQLITE_STATIC);
    sqlite3_bind_int(set_, 3, value);
    RunWrite(set_, "SetInt");
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    if (!CanWrite("SetFloat")) return;
    read_.erase(key);
    BindText(set_, 1, key);
    sqlite3_bind_text(set_, 2, kFloat, -1, SQLITE_STATIC);
    sqlite3_bind_double(set_, 3, value);
    RunWrite(set_, "SetFloat");
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    if (!CanWrite("SetString")) return;
    read_.erase(key);
    BindText(set_, 1, key);
    sqlite3_bind_text(set_, 2, kString, -1, SQLITE_STATIC);
    BindText(set_, 3, value);
    RunWrite(set_, "SetString");
}

bool PrefsStore::HasKey(const std::string& key) const { return Read(key).found; }

void PrefsStore::DeleteKey(const std::string& key) {
    if (!CanWrite("DeleteKey")) return;
    read_.erase(key);
    BindText(delete_, 1, key);
    RunWrite(delete_, "DeleteKey");
}

void PrefsStore::DeleteAll() {
    if (!CanWrite("DeleteAll")) return;
    read_.clear();
    RunWrite(deleteAll_, "DeleteAll");
}

void PrefsStore::Save() {
    if (!CanWrite("Save")) return;
    // A full checkpoint syncs the WAL and then the database file.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) Log::Error("PrefsStore: Save failed: " + Describe(db_, rc));
}

std::vector<PrefsStore::Entry> PrefsStore::All() const {
    std::vector<Entry> entries;
    if (!IsOpen()) return entries;
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
        Entry entry{ColumnText(all_, 0), ColumnText(all_, 1), ""};
        switch (sqlite3_column_type(all_, 2)) {
        case SQLITE_FLOAT: entry.value = FloatText(sqlite3_column_double(all_, 2)); break;
        case SQLITE_NULL: entry.value = entry.type == kFloat ? FloatText(NAN) : ""; break;
        default: entry.value = ColumnText(all_, 2); break;
        }
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) Log::Error("PrefsStore: listing failed: " + Describe(db_, rc));
    sqlite3_reset(all_);
    return entries;
}

bool PrefsStore::CanWrite(const char* operation) {
    if (IsOpen()) return true;
    if (!droppedWriteLogged_)
        Log::Error(std::string("PrefsStore: no store is open; ") + operation + " and later writes are dropped");
    droppedWriteLogged_ = true;
    return false;
}

void PrefsStore::RunWrite(sqlite3_stmt* statement, const char* operation) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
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
