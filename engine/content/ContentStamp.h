#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace rs {

// A version of a content tree, so a check that passed need not be repeated on every start: a hash
// of every file's relative name and bytes under the folder, and of a salt the caller gives (what
// the checker itself is: its types, fields and build). Any edit changes it, whatever the file's
// size and time. Empty when the tree cannot be read in full: no version.
std::string contentVersion(const std::filesystem::path& folder, std::string_view salt);

// The size and modification time of the running program, for a salt: a rebuilt checker may
// judge the same files differently. Empty when the platform cannot say.
std::string executableIdentity();

// A small file recording the content version that last passed the check. Anything unreadable,
// foreign or of another version reads as "not checked"; no version is ever recorded or matched.
class CheckStamp {
public:
    explicit CheckStamp(std::filesystem::path file) : file_(std::move(file)) {}

    bool matches(const std::string& version) const;
    // Best effort: a stamp that cannot be written only costs the next start a check.
    void record(const std::string& version) const;
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace rs
