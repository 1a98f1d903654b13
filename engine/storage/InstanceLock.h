#pragma once
#include <filesystem>
#include <string>

namespace rs {

// A lock on the database file itself, held for as long as this lives: the file's identity, not
// its name, so a symlink or a hard link to the same database is the same lock. One game runs per
// database; the `roadsmith prefs` tools run beside each other but never beside a game (it would
// overwrite what they change when it saves). The kernel drops the lock when the process ends in
// any way, a kill included, so nothing stale ever blocks the next start.
//
// The lock is flock(2) on a descriptor of the database, which SQLite's own locks (fcntl) do not
// see. It must outlive every SQLite connection to the file in this process: closing any descriptor
// of a file drops the process's fcntl locks on it.
class InstanceLock {
public:
    enum class Use {
        Game,  // alone; the file (and its folders) are made when missing
        Tool,  // beside other tools, never beside a game; a missing file is not made
    };

    // A game finding tools at work on its database waits this long for them to finish.
    static constexpr int kToolWaitMs = 3000;

    explicit InstanceLock(const std::filesystem::path& database, Use use = Use::Game);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // This process may use the database: the lock is held, or (a tool) there is no file to lock.
    bool held() const { return held_; }
    bool databaseExists() const { return fd_ >= 0; }
    // Why the lock is not held: a game has the database, or the file cannot be opened.
    const std::string& error() const { return error_; }
    const std::filesystem::path& database() const { return database_; }

    // The file at the database's path was replaced (a damaged one moved aside and a new one
    // started): lets go of the old file and locks the new one.
    bool relock();

private:
    bool lock();
    void release();

    std::filesystem::path database_;
    Use use_;
    int fd_ = -1;
    bool held_ = false;
    std::string error_;
};

}  // namespace rs
