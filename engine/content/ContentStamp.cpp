#include "engine/content/ContentStamp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

namespace rs {
namespace {

constexpr std::string_view kStampHeader = "content-check 1 ";
// A stamp is one short line; anything longer is not ours.
constexpr std::streamsize kStampMaxBytes = 256;

// FNV-1a, 64 bits: enough to tell two versions of one tree apart.
class Hash {
public:
    void add(std::string_view bytes) {
        for (unsigned char c : bytes) {
            h_ ^= c;
            h_ *= 0x100000001b3ULL;
        }
        // A separator, so "ab"+"c" and "a"+"bc" differ.
        h_ ^= 0xff;
        h_ *= 0x100000001b3ULL;
    }
    void add(std::uint64_t v) { add(std::string_view(reinterpret_cast<const char*>(&v), sizeof v)); }
    std::string hex() const {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string out(16, '0');
        for (int i = 0; i < 16; ++i) out[15 - i] = kDigits[(h_ >> (4 * i)) & 0xf];
        return out;
    }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::string contentVersion(const std::filesystem::path& folder, std::string_view salt) {
    namespace fs = std::filesystem;
    struct File {
        std::string name;
        std::uint64_t size;
        std::int64_t mtime;
    };
    std::vector<File> files;
    std::error_code ec;
    const size_t prefix = folder.native().size();
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // One stat a file: the walk is on every start.
        struct stat st {};
        if (::stat(it->path().c_str(), &st) != 0) return {};
        if (!S_ISREG(st.st_mode)) continue;
        // The walk's paths all start with the folder's own: its name is what follows.
        files.push_back({it->path().native().substr(prefix), static_cast<std::uint64_t>(st.st_size),
                         static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    if (ec) return {};
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.name < b.name; });
    Hash h;
    h.add(salt);
    for (const File& f : files) {
        h.add(f.name);
        h.add(f.size);
        h.add(static_cast<std::uint64_t>(f.mtime));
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
