/*
 * Opens the events log for appending and writes each JSON value as one flushed line.
 */
#include "engine/services/EventLog.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace rs {

EventLog::EventLog(const std::string& path) { open(path); }

EventLog::~EventLog() {
    if (file_) std::fclose(file_);
}

bool EventLog::open(const std::string& path) {
    // The old file is closed even if the new one then fails to open; the line count runs on.
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    path_ = path;
    if (!file_) log::error("cannot open the events log " + path + ": " + std::strerror(errno));
    return file_ != nullptr;
}

void EventLog::write(const nlohmann::ordered_json& line) {
    // Counted with no file open too, so linesWritten() works without one.
    ++lines_;
    if (!file_) return;
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

}  // namespace rs
