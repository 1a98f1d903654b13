/*
 * Turns content issues into readable text: each as file, place and message, and a whole list as
 * the what() of one exception. describeJson supplies the "got ..." half of such messages.
 */
#include "engine/content/ContentError.h"

namespace rs {
namespace {

std::string summary(const std::vector<ContentIssue>& issues) {
    if (issues.empty()) return "content error";
    std::string s = issues.front().text();
    if (issues.size() > 1) s += " (and " + std::to_string(issues.size() - 1) + " more)";
    return s;
}

}  // namespace

std::string ContentIssue::text() const {
    if (file.empty()) return message;
    if (pointer.empty()) return file + ": " + message;
    return file + " at " + pointer + ": " + message;
}

// The base is built before issues_, so summary reads the list before it is moved away.
ContentError::ContentError(std::vector<ContentIssue> issues)
    : std::runtime_error(summary(issues)), issues_(std::move(issues)) {}

std::string describeJson(const Json& value) {
    constexpr size_t kLongest = 40;
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return std::string("boolean ") + (value.get<bool>() ? "true" : "false");
        case Json::value_t::string: {
            // Invalid UTF-8 is replaced, since dump would otherwise throw while an error is being
            // described.
            std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
            // The limit counts the opening quote; the cut loses the closing one, so it is added
            // back.
            if (s.size() > kLongest) s = s.substr(0, kLongest) + "...\"";
            return "string " + s;
        }
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "number " + value.dump();
        case Json::value_t::array: return "an array of " + std::to_string(value.size()) + " items";
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

}  // namespace rs
