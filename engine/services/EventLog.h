#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/OutputFile.h"

namespace rs {

// Appends one JSON object per line to a file (or nowhere when no path is set). Each line is
// written at once so a crash keeps every event written before it. A line that cannot be written
// is logged once and kept in error(): the run goes on, and its end reports the loss.
class EventLog {
public:
    EventLog() = default;
    explicit EventLog(const std::string& path);
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // False when the file cannot be opened (a missing folder, a FIFO nobody reads); error() says why.
    bool open(const std::string& path);
    bool isOpen() const { return file_.isOpen(); }
    const std::string& path() const { return file_.path(); }
    void write(const nlohmann::ordered_json& line);
    long long linesWritten() const { return lines_; }
    // The first failure to open or write, naming the file; empty while nothing was lost.
    const std::string& error() const { return file_.error(); }

private:
    OutputFile file_;
    long long lines_ = 0;
};

}  // namespace rs
