#pragma once
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace rs {

class Engine;

// Appends one JSON object per line to a file (or nowhere when no path is set). With an engine set,
// every line ends with the frame number ("frame") and the scaled game time in seconds ("time"), the
// clock the ad capping runs on, so a headless run writes the same lines every time; and the lines of
// a frame reach the file together when it ends (flush()), one write instead of one per event, so a
// kill loses at most the frame it interrupts. Lines written outside a frame reach it at once.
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
    void setEngine(const Engine* engine) { engine_ = engine; }
    void write(const nlohmann::ordered_json& line);
    void flush();
    long long linesWritten() const { return lines_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    const Engine* engine_ = nullptr;
    std::string frameLines_;
    long long lines_ = 0;
};

}  // namespace rs
