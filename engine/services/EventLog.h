#pragma once
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace rs {

// Appends one JSON object per line to a file (or nowhere when no path is set). Each line is
// flushed at once so a crash keeps every event written before it.
class EventLog {
public:
    EventLog() = default;
    explicit EventLog(const std::string& path);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    void write(const nlohmann::ordered_json& line);
    long long linesWritten() const { return lines_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    long long lines_ = 0;
};

}  // namespace rs
