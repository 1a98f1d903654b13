#include "engine/content/ContentStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <new>
#include <vector>

namespace rs {
namespace {

constexpr std::string_view kStampHeader = "content-check 2 ";
// A stamp is one short line; anything longer is not ours.
constexpr std::streamsize kStampMaxBytes = 256;

// XXH3 over every byte: an edit that keeps a file's size and time still changes the version, and
// the whole content tree hashes in about a millisecond from the page cache.
class Hash {
public:
    Hash() : state_(XXH3_createState()) {
        if (!state_) throw std::bad_alloc();
        XXH3_64bits_reset(state_);
    }
    ~Hash() { XXH3_freeState(state_); }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    void bytes(const void* data, size_t size) { XXH3_64bits_update(state_, data, size); }
    // A length first, so "ab"+"c" and "a"+"bc" differ.
    void text(std::string_view t) {
        number(t.size());
        bytes(t.data(), t.size());
    }
    void number(std::uint64_t v) { bytes(&v, sizeof v); }
    std::string hex() const {
        static constexpr char kDigits[] = "0123456789abcdef";
        const std::uint64_t h = XXH3_64bits_digest(state_);
        std::string out(16, '0');
        for (int i = 0; i < 16; ++i) out[15 - i] = kDigits[(h >> (4 * i)) & 0xf];
        return out;
    }

private:
    XXH3_state_t* state_;
};

// Adds the file's length and every byte; false when it cannot be read in full.
bool hashFile(const std::filesystem::path& file, Hash& h) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) h.number(static_cast<std::uint64_t>(st.st_size));
    std::array<char, 64 * 1024> buffer;
    std::uint64_t total = 0;
    while (ok) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        h.bytes(buffer.data(), static_cast<size_t>(n));
        total += static_cast<std::uint64_t>(n);
    }
    ::close(fd);
    // A file that changed size while read is not a version of anything.
    return ok && total == static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

std::string contentVersion(const std::filesystem::path& folder, std::string_view salt) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    const size_t prefix = folder.native().size();
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status st = it->status(ec);
        if (ec) return {};
        if (!fs::is_regular_file(st)) continue;
        // The walk's paths all start with the folder's own: its name is what follows.
        names.push_back(it->path().native().substr(prefix));
    }
    if (ec) return {};
    std::sort(names.begin(), names.end());
    Hash h;
    h.text(salt);
    for (const std::string& name : names) {
        h.text(name);
        if (!hashFile(folder.native() + name, h)) return {};
    }
    return h.hex();
}

std::string executableIdentity() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto size = std::filesystem::file_size(self, ec);
    if (ec) return {};
    const auto mtime = std::filesystem::last_write_time(self, ec);
    if (ec) return {};
    return self.string() + " " + std::to_string(size) + " " + std::to_string(mtime.time_since_epoch().count());
}

bool CheckStamp::matches(const std::string& version) const {
    if (version.empty()) return false;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return false;
    std::string text(static_cast<size_t>(kStampMaxBytes), '\0');
    in.read(text.data(), kStampMaxBytes);
    text.resize(static_cast<size_t>(in.gcount()));
    return text == std::string(kStampHeader) + version + "\n";
}

void CheckStamp::record(const std::string& version) const {
    if (version.empty()) return;
    // Written aside and renamed over, so a reader sees the old stamp or the new one, never half.
    std::filesystem::path tmp = file_;
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out << kStampHeader << version << "\n";
        if (!out.flush()) {
            out.close();
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file_, ec);
    if (ec) std::filesystem::remove(tmp, ec);
}

}  // namespace rs
