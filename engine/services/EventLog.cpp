#include "engine/services/EventLog.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace rs {

EventLog::EventLog(const std::string& path) { open(path); }

EventLog::~EventLog() {
    flush();
    if (file_) std::fclose(file_);
}

bool EventLog::open(const std::string& path) {
    flush();
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    path_ = path;
    if (!file_) log::error("cannot open the events log " + path + ": " + std::strerror(errno));
    return file_ != nullptr;
}

void EventLog::write(const nlohmann::ordered_json& line) {
    ++lines_;
    if (!file_) return;
    std::string text = line.dump();
    if (engine_ && text.size() >= 2 && text.back() == '}') {
        // Spliced into the text rather than added to a copy of the object: this runs for every event.
        const Time& clock = engine_->time();
        text.pop_back();
        if (text.size() > 1) text += ',';
        text += "\"frame\":";
        text += std::to_string(clock.frameCount);
        text += ",\"time\":";
        text += nlohmann::ordered_json(clock.time).dump();
        text += '}';
    }
    text += '\n';
    frameLines_ += text;
    if (!engine_ || !engine_->inFrame()) flush();
}

void EventLog::flush() {
    if (!file_ || frameLines_.empty()) return;
    std::fwrite(frameLines_.data(), 1, frameLines_.size(), file_);
    std::fflush(file_);
    frameLines_.clear();
}

}  // namespace rs
