#pragma once
// Finds levels by what their shipped files hold, so tests follow the content as levels are added.
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "game/core/GameContent.h"

namespace test {

// The index, in play order, of the first level whose file holds the text; -1 when none does.
inline int firstLevelHolding(const std::string& text) {
    const auto content = GameContent::defaultFolder();
    std::ifstream registry(content / "registry.json");
    const auto levels = nlohmann::json::parse(registry)["levels"];
    for (size_t i = 0; i < levels.size(); ++i) {
        std::ifstream in(content / "levels" / (levels[i].get<std::string>() + ".json"));
        const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (body.find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

// The first level holding a component of the type.
inline int firstLevelWith(const std::string& componentType) {
    return firstLevelHolding("\"type\": \"" + componentType + "\"");
}

}  // namespace test
