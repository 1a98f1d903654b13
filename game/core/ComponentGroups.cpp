#include "game/core/ComponentGroups.h"

#include <map>
#include <mutex>
#include <set>

#include "game/core/GameContent.h"

// Registration runs once per registry (each engine and each content check makes one), always with
// the same names, while checks on worker threads may already read: the sets are guarded.
namespace {
std::mutex& guard() {
    static std::mutex m;
    return m;
}
std::set<std::string>& screenTypes() {
    static std::set<std::string> names;
    return names;
}
std::map<std::string, TrackRole, std::less<>>& trackRoles() {
    static std::map<std::string, TrackRole, std::less<>> roles;
    return roles;
}
}  // namespace

void registerScreenType(const std::string& typeName) {
    std::lock_guard lock(guard());
    screenTypes().insert(typeName);
}

bool isScreenType(const std::string& typeName) {
    std::lock_guard lock(guard());
    return screenTypes().count(typeName) != 0;
}

void registerTrackRole(const std::string& typeName, TrackRole role) {
    std::lock_guard lock(guard());
    trackRoles()[typeName] = role;
}

std::optional<TrackRole> trackRoleOf(const std::string& typeName) {
    std::lock_guard lock(guard());
    const auto it = trackRoles().find(typeName);
    if (it == trackRoles().end()) return std::nullopt;
    return it->second;
}
