#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rs {

// A file the game writes (the events log, a WAV, a picture) that never loses a write error: every
// write is checked to its last byte, closing is checked too, and the first failure is kept as a
// message naming the file. After a failure the file takes no more writes, so a full disk costs
// one error, not one per frame.
//
// Opening never blocks: a FIFO nobody reads fails at once instead of waiting for a reader. Writes
// to a pipe whose reader has gone fail with EPIPE once the process ignores SIGPIPE (the app does).
class OutputFile {
public:
    enum class Mode { Truncate, Append };

    OutputFile() = default;
    ~OutputFile();  // closes; a failure then is only kept in error()
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // `label` names the file's role in messages: "cannot write the events log PATH: ...".
    bool open(const std::string& path, Mode mode, std::string label = {});
    // All of `bytes`, or false and error() says why.
    bool write(std::string_view bytes);
    // At `offset` from the start, leaving the write position alone (a header filled in at the end).
    bool writeAt(uint64_t offset, std::string_view bytes);
    // False when this or any earlier step failed.
    bool close();

    bool isOpen() const { return fd_ >= 0; }
    // A pipe or a terminal cannot go back to fill in a header.
    bool seekable() const;
    bool failed() const { return !error_.empty(); }
    // "cannot write LABEL PATH: No space left on device"; empty while everything went well.
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

    // Writes `bytes` as the whole file at `path`; an empty string, or the error naming the path.
    static std::string writeWhole(const std::string& path, std::string_view bytes, std::string label = {});

private:
    bool fail(const char* what, const char* why);

    int fd_ = -1;
    std::string path_;
    std::string label_;
    std::string error_;
};

}  // namespace rs
