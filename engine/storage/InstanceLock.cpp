#include "engine/storage/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

namespace rs {
namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(10);
}  // namespace

InstanceLock::InstanceLock(const std::filesystem::path& database, Use use) : database_(database), use_(use) {
    held_ = lock();
}

InstanceLock::~InstanceLock() { release(); }

void InstanceLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    held_ = false;
}

bool InstanceLock::relock() {
    release();
    error_.clear();
    held_ = lock();
    return held_;
}

bool InstanceLock::lock() {
    const bool game = use_ == Use::Game;
    if (game && database_.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(database_.parent_path(), ignored);
    }
    // The database may be a symlink on purpose: its target is the database, and that is locked.
    fd_ = ::open(database_.c_str(), game ? O_RDWR | O_CREAT | O_CLOEXEC : O_RDONLY | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        const int e = errno;
        if (!game && e == ENOENT) return true;  // nothing to read, nothing a game holds
        error_ = "cannot open " + database_.string() + ": " + std::strerror(e);
        return false;
    }
    // A game refuses another game at once but waits out a tool's moment; a tool refuses a game at
    // once and waits out nothing else (tools share). Which one holds it: a game holds it alone, so
    // a shared lock fails only beside a game.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kToolWaitMs);
    for (;;) {
        if (::flock(fd_, (game ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return true;
        const int e = errno;
        if (e == EWOULDBLOCK && game) {
            if (::flock(fd_, LOCK_SH | LOCK_NB) == 0) {
                ::flock(fd_, LOCK_UN);  // tools only: wait for them
                if (std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(kPollInterval);
                    continue;
                }
                error_ = "roadsmith prefs is still working on " + database_.string();
            } else {
                error_ = "another roadsmith is running on " + database_.string();
            }
        } else if (e == EWOULDBLOCK) {
            error_ = "a game is running on " + database_.string() + "; quit it first";
        } else if (e == EINTR) {
            continue;
        } else {
            error_ = "cannot lock " + database_.string() + ": " + std::strerror(e);
        }
        ::close(fd_);
        fd_ = -1;
        return false;
    }
}

}  // namespace rs
