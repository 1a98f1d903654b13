#pragma once
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"

namespace rs {

// Appends one JSON object per line to a file (or nowhere when no path is set). Each line is
// flushed at once so a crash keeps every event written before it. With a clock set, every line
// ends with the frame number ("frame") and the scaled game time in seconds ("time"), the clock the
// ad capping runs on, so a headless run writes the same lines every time.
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
    void setClock(const Time* time) { clock_ = time; }
    void write(const nlohmann::ordered_json& line);
    long long linesWritten() const { return lines_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    const Time* clock_ = nullptr;
    long long lines_ = 0;
};

}  // namespace rs
