#include "engine/core/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace rs {

OutputFile::~OutputFile() { close(); }

bool OutputFile::fail(const char* what, const char* why) {
    if (error_.empty()) error_ = std::string("cannot ") + what + " " + (label_.empty() ? "" : label_ + " ") + path_ + ": " + why;
    return false;
}

bool OutputFile::open(const std::string& path, Mode mode, std::string label) {
    close();
    path_ = path;
    label_ = std::move(label);
    error_.clear();
    const int how = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    fd_ = ::open(path.c_str(), how, 0644);
    // ENXIO is a FIFO without a reader; strerror's "No such device or address" would hide that.
    if (fd_ < 0) return fail("open", errno == ENXIO ? "nothing is reading this FIFO" : std::strerror(errno));
    // Non-blocking only to open: a reader that is slow to take a line is waited for like a disk.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        fail("open", std::strerror(errno));
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool OutputFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed()) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing is a device with no room.
        if (n <= 0) return fail("write", std::strerror(n < 0 ? errno : ENOSPC));
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool OutputFile::writeAt(uint64_t offset, std::string_view bytes) {
    if (fd_ < 0 || failed()) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("write", std::strerror(n < 0 ? errno : ENOSPC));
        bytes.remove_prefix(static_cast<size_t>(n));
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

bool OutputFile::seekable() const { return fd_ >= 0 && ::lseek(fd_, 0, SEEK_CUR) >= 0; }

bool OutputFile::close() {
    if (fd_ < 0) return !failed();
    // Some file systems report a failed write only when the file is closed.
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0 && errno != EINTR) fail("write", std::strerror(errno));
    return !failed();
}

std::string OutputFile::writeWhole(const std::string& path, std::string_view bytes, std::string label) {
    OutputFile file;
    if (file.open(path, Mode::Truncate, std::move(label))) file.write(bytes);
    file.close();
    return file.error();
}

}  // namespace rs
