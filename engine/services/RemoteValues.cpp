/*
 * Holds the remote configuration as one JSON object and converts a value each time it is asked
 * for. Parsing swaps in the whole object or leaves the old one alone. The getters return the
 * fallback only for an absent key; a value they cannot convert, null included, throws through
 * wrongKind.
 */
#include "engine/services/RemoteValues.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/storage/Json.h"

namespace rs {

namespace {

// Being noreturn lets the getters end on this call without a return value.
[[noreturn]] void wrongKind(const std::string& key, const nlohmann::ordered_json& value, const char* expected) {
    throw RemoteValueError("remote key \"" + key + "\": expected " + expected + ", got " +
                           std::string(json::typeName(value)) + " " + json::shortDump(value));
}

}  // namespace

std::string RemoteValues::parse(std::string_view text, std::string_view source) {
    json::ParseResult parsed = json::parse(text, source);
    if (!parsed.ok()) return parsed.error;
    if (!parsed.value.is_object())
        return std::string(source) + ": expected a JSON object, got " + std::string(json::typeName(parsed.value));
    // Replaces rather than merges: a key missing from the new text reads as the fallback again.
    values_ = std::move(parsed.value);
    return {};
}

bool RemoteValues::getBool(const std::string& key, bool fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    // The match is exact, so "True", "1" and the number 1 all throw.
    if (it->is_string() && (*it == "true" || *it == "false")) return *it == "true";
    wrongKind(key, *it, "a boolean");
}

int64_t RemoteValues::getLong(const std::string& key, int64_t fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const nlohmann::ordered_json& v = *it;
    // The library's is_number_integer is also true for unsigned values, which need the range check
    // below, hence the second test.
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
    if (v.is_number_unsigned()) {
        // 9223372036854775807 passes, and one more throws instead of wrapping to a negative
        // number.
        if (v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return v.get<int64_t>();
        wrongKind(key, v, "a whole number within 64 bits");
    }
    // 1e3 reads as 1000, while 2.5 fails the floor test and throws.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 2^63 itself is out of range; every double below it converts exactly.
        if (std::floor(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<int64_t>(d);
        wrongKind(key, v, "a whole number within 64 bits");
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        int64_t n = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        // The whole text has to be used up: "42" gives 42, but "42x", " 42", "+42" and a number
        // past 64 bits fall through to the throw.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return n;
    }
    wrongKind(key, v, "a whole number");
}

}  // namespace rs
