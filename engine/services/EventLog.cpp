#include "engine/services/EventLog.h"

#include "engine/core/Log.h"

namespace rs {

EventLog::EventLog(const std::string& path) { open(path); }

bool EventLog::open(const std::string& path) {
    if (file_.open(path, OutputFile::Mode::Append, "the events log")) return true;
    log::error(file_.error());
    return false;
}

void EventLog::write(const nlohmann::ordered_json& line) {
    ++lines_;
    if (!file_.isOpen() || file_.failed()) return;
    if (!file_.write(line.dump() + "\n")) log::error(file_.error() + "; later events are not written");
}

}  // namespace rs
