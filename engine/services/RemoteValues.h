#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rs {

// A remote value that cannot be read as asked; the message names the key and what it holds.
class RemoteValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The remote configuration as its server hands it out: one JSON object, read key by key. A key
// that is missing reads as the caller's fallback; one of the wrong kind throws RemoteValueError.
class RemoteValues {
public:
    // Replaces the values with the object in `text`; on failure keeps them and returns why.
    std::string parse(std::string_view text, std::string_view source);

    // true/false, or the texts "true" and "false" (consoles hand out every value as text).
    bool getBool(const std::string& key, bool fallback) const;
    // A whole number, as a number or as its decimal text, within 64 bits.
    int64_t getLong(const std::string& key, int64_t fallback) const;

private:
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace rs
