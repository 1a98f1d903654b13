#pragma once
// Reading template files: the JSON text and the shape of its object tree. Touches nothing shared,
// so a check reads many files at once on threads of its own.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/content/TemplateLibrary.h"

namespace rs {

// Each throws ContentError naming the file and the JSON path.
Json parseTemplateJson(std::string_view text, const std::string& file);
// Moves the component fields out of `j`: the document is thrown away after.
Template shapeTemplate(std::string name, Json& j, std::string file);
// The whole file in one buffer of its size.
std::string readText(const std::filesystem::path& file);
Template readTemplateFile(const std::filesystem::path& file);

}  // namespace rs
