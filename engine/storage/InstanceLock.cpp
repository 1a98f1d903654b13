/*
 * Takes a non-blocking flock on a file beside the database and keeps the descriptor open to hold
 * it; on failure fd_ stays -1 and error_ says why.
 */
#include "engine/storage/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace rs {

InstanceLock::InstanceLock(const std::filesystem::path& database) : path_(database.string() + ".lock") {
    if (database.has_parent_path()) {
        std::error_code ignored;
        // A failure here shows up in the open() that follows.
        std::filesystem::create_directories(database.parent_path(), ignored);
    }
    // O_CLOEXEC keeps a program started from this process from inheriting the descriptor and
    // holding the lock on.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = "cannot create the lock file " + path_.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close() may change errno.
        const int e = errno;
        ::close(fd);
        error_ = e == EWOULDBLOCK ? "another roadsmith is running on " + database.string()
                                  : "cannot lock " + path_.string() + ": " + std::strerror(e);
        return;
    }
    fd_ = fd;
}

InstanceLock::~InstanceLock() {
    // Closing releases the lock; the lock file stays on disk.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace rs
