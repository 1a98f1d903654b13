#pragma once
namespace rs {
class ComponentRegistry;
class Engine;
}

void registerDevtoolsComponents(rs::ComponentRegistry& registry);

// Puts the cheat panel and the frame-rate window on an object that survives scene loads; `open`
// shows both from the start, with the game running (--devtools); otherwise F1 or the corner taps
// open the panel, which stops the game while it is open.
void installDevtools(rs::Engine& engine, bool open);
