#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Persistent typed key-value store (int, float, string) in one SQLite file.
// Every Set is its own committed transaction, so a crash of the game loses nothing already set.
// Keys are stored exactly as given. Reads are answered from memory once a key has been read, so
// the game can read every frame; the store is the only writer of its file: an open store holds an
// advisory lock on "<file>.lock", and a second store finds the file in use. A store that can be
// read but not written (read-only folder, full disk) opens read-only: what is saved reads as usual
// and writes last until it closes. Main thread only.
class PrefsStore {
public:
    struct Entry {
        std::string key;
        std::string type;  // "int", "float" or "string"
        std::string value;
    };

    PrefsStore() = default;
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens or creates the store, creating parent folders. A file that is not a usable store
    // (not SQLite, damaged, newer or foreign schema) is moved aside and a fresh store is made.
    bool Open(const std::string& file);
    void Close();
    bool IsOpen() const;
    bool IsReadOnly() const { return readOnly_; }
    // The last Open failed because another store (another game) holds the file.
    bool InUseElsewhere() const { return inUse_; }

    // A key that is absent or holds another type reads as the default.
    int GetInt(const std::string& key, int def) const;
    float GetFloat(const std::string& key, float def) const;
    std::string GetString(const std::string& key, const std::string& def) const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Forces everything written so far onto permanent storage (survives power loss, not just a crash).
    void Save();
    // Called once the writes of a frame are done: folds the log into the file when it has grown,
    // so it stays small.
    void EndWriteBurst();

    std::vector<Entry> All() const;  // sorted by key

    static PrefsStore& Current();
    static std::string DefaultFile();

private:
    enum class Outcome { Ready, Unusable, Failed, InUse };
    enum class Access { ReadWrite, ReadOnly, Immutable };

    // A key's row as last read from the file.
    struct Stored {
        bool found = false;
        std::string type;
        int columnType = 0;
        long long integer = 0;
        double real = 0.0;
        std::string text;
    };
    const Stored& Read(const std::string& key) const;

    Outcome Lock(const std::string& path, std::string& reason);
    Outcome OpenDatabase(const std::string& path, Access access, std::string& reason);
    Outcome OpenReadOnly(const std::string& path, std::string& reason);
    Outcome CheckContents(bool& fresh, std::string& reason);
    bool Configure(std::string& reason);
    bool CreateSchema(std::string& reason);
    bool PrepareStatements(std::string& reason);
    void FinalizeStatements();
    bool CanWrite(const char* operation);
    // A read-only store keeps what is set in memory.
    bool KeptInMemory(const std::string& key, Stored stored);
    void RunWrite(sqlite3_stmt* statement, const char* operation);
    int Step(sqlite3_stmt* statement);
    static int OnCommit(void* self, sqlite3* db, const char* schema, int logPages);
    void Checkpoint(sqlite3* db);

    sqlite3* db_ = nullptr;
    int lockFd_ = -1;
    int failure_ = 0;  // SQLite result of the last failed open step
    bool inUse_ = false;
    bool readOnly_ = false;
    int logPages_ = 0;  // in the write-ahead log since the last checkpoint
    bool droppedWriteLogged_ = false;
    bool fileHidden_ = false;  // a read-only store after DeleteAll reads nothing from its file
    std::map<std::string, Stored> unsaved_;  // what a read-only store was set
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    mutable std::unordered_map<std::string, Stored> read_;
};

}
