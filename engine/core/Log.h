#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace rs::log {

// Info: what the game does, for developers. Notice: the answer to something the user asked for
// (where a screenshot went). Warning and Error: something went wrong.
enum class Level { Info, Notice, Warning, Error };

void info(std::string_view message);
void notice(std::string_view message);
void warning(std::string_view message);
void error(std::string_view message);
void write(Level level, std::string_view message);

// The least severe level written to stderr (Notice unless asked for more, with --verbose say).
// A sink set below gets every message, whatever this says.
void setMinimumLevel(Level level);
Level minimumLevel();

// Replaces where messages go (stderr by default); returns the previous sink. An empty sink restores stderr.
using Sink = std::function<void(Level, std::string_view)>;
Sink setSink(Sink sink);

}  // namespace rs::log
