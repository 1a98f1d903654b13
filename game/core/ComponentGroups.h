#pragma once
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

template <class T>
void registerScreen(rs::ComponentRegistry& r) {
    r.registerComponent<T>(T::kTypeName);
    registerScreenType(T::kTypeName);
}
