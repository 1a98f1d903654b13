#pragma once
#include <filesystem>
#include <string>

namespace rs {

// Holds an exclusive lock on "<database>.lock" for as long as it lives, so a second process on the
// same database can be refused while the first runs. The kernel drops the lock when the process
// ends in any way, a kill included: a stale lock file never blocks the next start.
class InstanceLock {
public:
    explicit InstanceLock(const std::filesystem::path& database);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Why the lock is not held: another process has it, or the lock file cannot be made.
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::string error_;
};

}  // namespace rs
