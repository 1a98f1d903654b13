#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/OutputFile.h"

namespace rs {

class Engine;

// Appends one JSON object per line to a file (or nowhere when no path is set). With an engine set,
// every line ends with the frame number ("frame") and the scaled game time in seconds ("time"), the
// clock the ad capping runs on, so a headless run writes the same lines every time; and the lines of
// a frame reach the file together when it ends (flush()), one write instead of one per event, so a
// kill loses at most the frame it interrupts. Lines written outside a frame reach it at once. A
// write that fails is logged once and kept in error(): the run goes on, and its end reports the loss.
class EventLog {
public:
    EventLog() = default;
    explicit EventLog(const std::string& path);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // False when the file cannot be opened (a missing folder, a FIFO nobody reads); error() says why.
    bool open(const std::string& path);
    bool isOpen() const { return file_.isOpen(); }
    const std::string& path() const { return file_.path(); }
    void setEngine(const Engine* engine) { engine_ = engine; }
    void write(const nlohmann::ordered_json& line);
    void flush();
    long long linesWritten() const { return lines_; }
    // The first failure to open or write, naming the file; empty while nothing was lost.
    const std::string& error() const { return file_.error(); }

private:
    OutputFile file_;
    const Engine* engine_ = nullptr;
    std::string frameLines_;
    long long lines_ = 0;
};

}  // namespace rs
