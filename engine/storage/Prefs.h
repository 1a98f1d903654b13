#pragma once
// Module storage: stored settings in one SQLite database and the JSON helpers. Backends: SQLite 3,
// nlohmann-json. Frame stage: none; every write is its own transaction when it is made.
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rs {

// Opening or creating the settings database failed; the message names the file and the cause.
class StorageError : public std::runtime_error {
public:
    // `damaged`: the file is there but is no sound database (not a database, malformed pages).
    // A file that could not be read (an I/O error) is not damaged: nobody knows what it holds.
    explicit StorageError(const std::string& what, bool damaged = false) : std::runtime_error(what), damaged_(damaged) {}
    bool damaged() const { return damaged_; }

private:
    bool damaged_ = false;
};

enum class PrefType { Int, Float, String };

std::string_view prefTypeName(PrefType type);                // "int", "float", "string"
std::optional<PrefType> prefTypeFromName(std::string_view name);

// One stored setting for listings: its value as text (numbers in their shortest exact form).
struct PrefEntry {
    std::string key;
    PrefType type = PrefType::String;
    std::string value;
    // The value's bytes as the file holds them, whatever the type says: a row typed int that holds
    // text reads as 0 in `value`, and this keeps the text.
    std::string stored;
};

class InstanceLock;

// Stored key-value settings in one SQLite database, one row per key with its type.
//
// The constructor throws StorageError when the file cannot be opened or is not a sound database;
// the application catches it at its boundary. After that nothing throws: a failed read returns the
// default, a failed write returns false; both log the cause and keep it in lastError().
//
// Reading a key stored with another type:
//   getInt of a float row truncates toward zero (clamped to the int range; NaN gives the default);
//   getFloat of an int row converts;
//   text and numbers never convert: getString of a number row and getInt/getFloat of a string row
//   return the default.
class Prefs {
public:
    // Another process (the `roadsmith prefs` command beside a running game) may hold the lock briefly.
    static constexpr int kBusyTimeoutMs = 3000;
    // What a game waits inside a frame: a brief lock is waited out, a long one costs one short hitch.
    static constexpr int kFrameBusyTimeoutMs = 20;

    // An I/O error while the database is first read is tried this often before the open fails.
    static constexpr int kReadAttempts = 3;
    static constexpr int kReadRetryMs = 50;

    enum class Locking {
        // Other connections may read and write beside this one; the write-ahead log's index is
        // shared memory (a file mapped beside the database).
        Shared,
        // This connection alone, from its first read until it closes, with the log's index in
        // ordinary memory: nothing is mapped, so a full disk is a failed write, never a SIGBUS.
        // For the game, which holds its database alone anyway.
        Exclusive,
    };

    // $XDG_DATA_HOME/roadsmith/prefs.db, else ~/.local/share/roadsmith/prefs.db.
    static std::filesystem::path defaultPath();

    // Opens (creating it and its folders when missing) the database at defaultPath() or `path`.
    Prefs();
    explicit Prefs(const std::filesystem::path& path, Locking locking = Locking::Shared);
    // Opens the database at `path` only if there is one: nullptr, and nothing made, when there is not.
    static std::unique_ptr<Prefs> openExisting(const std::filesystem::path& path);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    const std::filesystem::path& path() const { return path_; }

    int getInt(std::string_view key, int defaultValue = 0);
    float getFloat(std::string_view key, float defaultValue = 0.0f);
    std::string getString(std::string_view key, std::string_view defaultValue = "");
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);

    bool has(std::string_view key);
    bool deleteKey(std::string_view key);  // true when the key is gone afterwards (also if it never existed)
    bool deleteAll();
    std::vector<std::string> keys();       // sorted bytewise
    std::optional<PrefEntry> entry(std::string_view key);
    std::vector<PrefEntry> entries();      // sorted like keys()

    const std::string& lastError() const { return lastError_; }
    // Failed reads and writes so far: a caller compares before and after to see that one failed.
    unsigned failures() const { return failures_; }
    // The last failure was another connection holding the lock: trying again later may succeed.
    bool lastFailureBusy() const { return lastBusy_; }
    // How long a statement waits for another connection's lock (3 s from the start).
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return busyTimeoutMs_; }

    // Opens the database at `path`; a damaged file (and its write-ahead log) is first renamed to
    // "<name>.damaged-<n>" beside it, logged, and a new database is started. Other errors (an I/O
    // error, a folder that cannot be written, a lock) still throw and leave the file as it was.
    // `movedTo` receives the new name when moved; `lock`, held on the damaged file, moves to the new one.
    static std::unique_ptr<Prefs> openRepairing(const std::filesystem::path& path,
                                                std::filesystem::path* movedTo = nullptr,
                                                Locking locking = Locking::Shared, InstanceLock* lock = nullptr);

private:
    Prefs(const std::filesystem::path& path, Locking locking, bool create);
    void open(bool create);
    void close();
    sqlite3_stmt* prepare(const char* sql);
    bool fail(std::string_view what);
    template <class Bind>
    bool set(std::string_view key, PrefType type, Bind bindValue);

    std::filesystem::path path_;
    Locking locking_ = Locking::Shared;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
    std::string lastError_;
    unsigned failures_ = 0;
    bool lastBusy_ = false;
    int busyTimeoutMs_ = kBusyTimeoutMs;
};

}  // namespace rs
