/*
 * Sends each message either to an installed sink or, filtered by level and prefixed, to stderr.
 * The four level helpers all go through write, which reads the shared sink and minimum level.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace rs::log {
namespace {
Sink& sink() {
    // A function-local static is built on first use, so logging works even during other files'
    // static initialization.
    static Sink s;
    return s;
}
Level& minimum() {
    static Level m = Level::Notice;
    return m;
}
const char* prefix(Level level) {
    switch (level) {
        case Level::Info: return "";
        case Level::Notice: return "";
        case Level::Warning: return "warning: ";
        case Level::Error: return "error: ";
    }
    return "";
}
}  // namespace

void write(Level level, std::string_view message) {
    if (sink()) {
        sink()(level, message);
        return;
    }
    // Relies on the enum running from least to most severe: at the default Notice, Info is
    // dropped.
    if (level < minimum()) return;
    // The explicit length is needed because a string_view need not end in a null.
    std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(message.size()), message.data());
}

void info(std::string_view message) { write(Level::Info, message); }
void notice(std::string_view message) { write(Level::Notice, message); }
void warning(std::string_view message) { write(Level::Warning, message); }
void error(std::string_view message) { write(Level::Error, message); }

void setMinimumLevel(Level level) { minimum() = level; }
Level minimumLevel() { return minimum(); }

Sink setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

}  // namespace rs::log
