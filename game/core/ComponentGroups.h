#pragma once
#include <optional>
#include <string>

#include "engine/content/ComponentRegistry.h"

// Each subsystem registers the component types content may name, in its own file.
void registerCarComponents(rs::ComponentRegistry& r);
void registerTrackComponents(rs::ComponentRegistry& r);
void registerRunnerComponents(rs::ComponentRegistry& r);
void registerInputComponents(rs::ComponentRegistry& r);
void registerScreenComponents(rs::ComponentRegistry& r);
void registerMetaComponents(rs::ComponentRegistry& r);
void registerAudioComponents(rs::ComponentRegistry& r);
void registerEndingComponents(rs::ComponentRegistry& r);
void registerGarageComponents(rs::ComponentRegistry& r);
// Screens register through this so the screen manager can tell screen templates apart.
void registerScreenType(const std::string& typeName);

// What a track object's component is to the road rules: only looks (no rule places it), a hazard
// (a row of them must leave the car a gap), or a hazard the car always breaks through (no gap
// needed). Components registered without a role are placed track objects.
enum class TrackRole { Looks, Hazard, BrokenThrough };
void registerTrackRole(const std::string& typeName, TrackRole role);
std::optional<TrackRole> trackRoleOf(const std::string& typeName);

template <class T>
void registerHazard(rs::ComponentRegistry& r, const std::string& name, TrackRole role = TrackRole::Hazard) {
    r.registerComponent<T>(name);
    registerTrackRole(name, role);
}
template <class T>
void registerLooks(rs::ComponentRegistry& r, const std::string& name) {
    r.registerComponent<T>(name);
    registerTrackRole(name, TrackRole::Looks);
}

template <class T>
void registerScreen(rs::ComponentRegistry& r) {
    r.registerComponent<T>(T::kTypeName);
    registerScreenType(T::kTypeName);
}
