#pragma once
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Persistent typed key-value store (int, float, string) in one SQLite file.
// Every Set is its own committed transaction, so a crash of the game loses nothing already set.
// Keys are stored exactly as given. Reads are answered from memory once a key has been read, so
// the game can read every frame; the store is the only writer of its file. Main thread only.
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

    std::vector<Entry> All() const;  // sorted by key

    static PrefsStore& Current();
    static std::string DefaultFile();

private:
    enum class Outcome { Ready, Unusable, Failed };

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

    Outcome OpenDatabase(const std::string& path, std::string& reason);
    Outcome CheckContents(bool& fresh, std::string& reason);
    bool Configure(std::string& reason);
    bool CreateSchema(std::string& reason);
    bool PrepareStatements(std::string& reason);
    void FinalizeStatements();
    bool CanWrite(const char* operation);
    void RunWrite(sqlite3_stmt* statement, const char* operation);

    sqlite3* db_ = nullptr;
    bool droppedWriteLogged_ = false;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    mutable std::unordered_map<std::string, Stored> read_;
};

}
