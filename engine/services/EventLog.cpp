/*
 * Collects JSON lines in `frameLines_` and appends them to the file in one write. With an engine
 * set, write stamps each line with the clock and leaves it for flush while a frame runs; otherwise
 * it flushes at once.
 */
#include "engine/services/EventLog.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace rs {

EventLog::EventLog(const std::string& path) { open(path); }

EventLog::~EventLog() { flush(); }

bool EventLog::open(const std::string& path) {
    // Lines still buffered belong to the previous file.
    flush();
    if (file_.open(path, OutputFile::Mode::Append, "the events log")) return true;
    log::error(file_.error());
    return false;
}

void EventLog::write(const nlohmann::ordered_json& line) {
    ++lines_;
    if (!file_.isOpen() || file_.failed()) return;
    std::string text = line.dump();
    if (engine_ && text.size() >= 2 && text.back() == '}') {
        // Spliced into the text rather than added to a copy of the object: this runs for every event.
        const Time& clock = engine_->time();
        text.pop_back();
        // An empty object is down to "{" here and takes no comma; {"a":1} becomes
        // {"a":1,"frame":7,"time":0.5}.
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
    if (frameLines_.empty()) return;
    if (file_.isOpen() && !file_.failed() && !file_.write(frameLines_))
        log::error(file_.error() + "; later events are not written");
    // Cleared even after a failed write.
    frameLines_.clear();
}

}  // namespace rs
