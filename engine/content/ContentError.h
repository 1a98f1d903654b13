#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rs {

using Json = nlohmann::ordered_json;
// RFC 6901 pointer into a content file, e.g. /children/1/components/0/fields/speed.
using JsonPointer = Json::json_pointer;

// One problem found in a content file: which file, where in it, and what was expected there.
struct ContentIssue {
    std::string file;
    std::string pointer;  // empty for the document itself
    std::string message;

    std::string text() const;
    friend bool operator==(const ContentIssue&, const ContentIssue&) = default;
};

// Thrown when content cannot be loaded or instantiated; carries every issue found.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(std::vector<ContentIssue> issues);
    explicit ContentError(ContentIssue issue) : ContentError(std::vector<ContentIssue>{std::move(issue)}) {}
    const std::vector<ContentIssue>& issues() const { return issues_; }

private:
    std::vector<ContentIssue> issues_;
};

// A short description of a JSON value for messages: string "fast", number 2.5, an object ...
std::string describeJson(const Json& value);

}  // namespace rs
