#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rs::json {

using Json = nlohmann::ordered_json;

// A parsed document or what went wrong. The error starts with the source (a file name) when given,
// then the line and column: "cars.json: line 3, column 14: syntax error while parsing ...".
struct ParseResult {
    Json value;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Arrays and objects nested deeper than this are refused before parsing: no document the game
// reads comes near it, and a hostile one must not exhaust the stack.
constexpr int kMaxDepth = 256;

// Empty when `text` nests arrays and objects at most `limit` deep (brackets in strings and
// comments do not count); else "line L, column C: nested deeper than N levels" at the first bracket too deep.
std::string depthError(std::string_view text, int limit = kMaxDepth);

ParseResult parse(std::string_view text, std::string_view source = {});
ParseResult readFile(const std::filesystem::path& path);

// Writes to a temporary file beside `path`, then renames it over `path`: a reader sees the old
// file or the new one, never half of it. Returns an empty string, or the error naming the path.
std::string writeFileAtomically(const std::filesystem::path& path, std::string_view text);
std::string writeFile(const std::filesystem::path& path, const Json& value, int indent = 2);

// The value as JSON text of at most `limit` characters, cut with "..." when longer.
std::string shortDump(const Json& value, size_t limit = 40);

// "integer", "number", "string", "object" ... for messages.
std::string_view typeName(const Json& value);

// Reads typed members of one object and collects a message for each wrong one. `context` names
// the object in messages ("level1.json: /gates/3"). A missing member keeps the caller's value and is
// an error only for the required readers; a member of the wrong type is always an error.
class FieldReader {
public:
    FieldReader(const Json& object, std::string context);

    bool has(std::string_view field) const;
    bool readInt(std::string_view field, int& out, bool required = false);
    bool readInt64(std::string_view field, long long& out, bool required = false);
    bool readFloat(std::string_view field, float& out, bool required = false);
    bool readDouble(std::string_view field, double& out, bool required = false);
    bool readBool(std::string_view field, bool& out, bool required = false);
    bool readString(std::string_view field, std::string& out, bool required = false);
    // The member when it is an array (or object); nullptr and a message otherwise.
    const Json* array(std::string_view field, bool required = false);
    const Json* object(std::string_view field, bool required = false);

    const std::vector<std::string>& errors() const { return errors_; }
    bool ok() const { return errors_.empty(); }

private:
    const Json* member(std::string_view field, bool required);
    bool wrongType(std::string_view field, std::string_view expected, const Json& found);

    const Json* object_;
    std::string context_;
    std::vector<std::string> errors_;
};

}  // namespace rs::json
