/*
 * Parses JSON text and files, writes them out through a temporary file, and reads typed members
 * from a parsed object. Text passes the depth check first and the library's parser second; a
 * failure in either comes back as an error string that starts with the source name when there is
 * one. FieldReader works on a document already parsed: its readers look a member up through
 * member(), check its type and range, and add a message to one shared list when it does not fit,
 * so a caller can read a whole object and then report its faults together.
 */
#include "engine/storage/Json.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace rs::json {
namespace {

// An empty source adds nothing, so the message then starts at the position.
std::string prefix(std::string_view source) { return source.empty() ? std::string() : std::string(source) + ": "; }

// nlohmann's message reads "[json.exception.parse_error.101] parse error at line 3, column 14: what";
// keep only "what" and give the position ourselves, counted the same way for every error id.
std::string describe(const nlohmann::json::parse_error& e, std::string_view text) {
    std::string what = e.what();
    if (auto col = what.find("column "); col != std::string::npos) {
        if (auto colon = what.find(": ", col); colon != std::string::npos) what = what.substr(colon + 2);
    } else if (auto bracket = what.find("] "); bracket != std::string::npos) {
        // A message without a position loses only its bracketed id.
        what = what.substr(bracket + 2);
    }
    // e.byte is 1-based: the position of the last character read.
    const size_t end = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

}  // namespace

// Makes one pass without recursion, so the check uses no more stack for deep text than for flat
// text. It does not judge syntax: the two kinds of bracket share one count, and a mismatched pair
// is left for the parser.
std::string depthError(std::string_view text, int limit) {
    // Every file the game reads passes here first: the characters that cannot open or close a
    // level, a string or a comment are skipped one table look-up each, and lines are counted
    // only for the message.
    static constexpr auto kMarks = [] {
        std::array<bool, 256> marks{};
        for (const unsigned char c : std::string_view("\"/[]{}")) marks[c] = true;
        return marks;
    }();
    const size_t n = text.size();
    int depth = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (!kMarks[static_cast<unsigned char>(c)]) continue;
        if (c == '"') {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string. An unterminated string runs to the end of the text and ends the scan.
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/') {
            // Both branches leave `i` on the last character to skip, because the loop's own ++i
            // steps past it; a comment with no end takes the rest of the text. parse() does not
            // ask the library to ignore comments, so such text still fails there as a syntax
            // error.
            if (i + 1 < n && text[i + 1] == '/') {
                i = std::min(text.find('\n', i), n);
            } else if (i + 1 < n && text[i + 1] == '*') {
                const size_t close = text.find("*/", i + 2);
                i = close == std::string_view::npos ? n : close + 1;
            }
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                const std::string_view before = text.substr(0, i);
                const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
                const size_t lastBreak = before.rfind('\n');
                const size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
                return "line " + std::to_string(line) + ", column " + std::to_string(i - lineStart + 1) +
                       ": nested deeper than " + std::to_string(limit) + " levels";
            }
        } else {
            // A stray closing bracket can take the count below zero; the parser refuses such text
            // at that bracket.
            --depth;
        }
    }
    return {};
}

ParseResult parse(std::string_view text, std::string_view source) {
    ParseResult r;
    // Has to come before Json::parse, which would otherwise build the deep document first. The
    // value stays null.
    if (std::string deep = depthError(text); !deep.empty()) return {nullptr, prefix(source) + deep};
    try {
        r.value = Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // parse_error derives from exception, so this handler must stand first; it is the one with
        // a byte position for describe().
        r.value = nullptr;
        r.error = prefix(source) + describe(e, text);
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double ("1e400") is no syntax error, yet no document either.
        r.value = nullptr;
        r.error = prefix(source) + e.what();
    }
    return r;
}

// The path doubles as the source name, so a syntax error names the file too. An empty file opens
// without trouble and then fails as a parse error.
ParseResult readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {nullptr, path.string() + ": cannot read: " + std::generic_category().message(errno)};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return {nullptr, path.string() + ": read error"};
    return parse(text.str(), path.string());
}

std::string writeFileAtomically(const std::filesystem::path& path, std::string_view text) {
    // Beside the target means on the same file system, which rename needs to replace the file in
    // one step. The process id keeps two processes from writing into the same temporary file.
    const std::filesystem::path temp = path.string() + ".tmp." + std::to_string(::getpid());
    const auto failed = [&](const std::string& what) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return path.string() + ": " + what;
    };
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return failed("cannot write " + temp.string() + ": " + std::generic_category().message(errno));
    // The order matters: fflush hands the buffered bytes to the kernel, then fsync puts them on
    // the disk. Renaming before that could leave the final name on an incomplete file after a
    // power loss. The first step that fails skips the others.
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
                         ::fsync(fileno(f)) == 0;
    const int writeErrno = errno;
    // fclose stands first in the condition so that the file is closed even when the write failed.
    if (std::fclose(f) != 0 || !written) return failed("write failed: " + std::generic_category().message(writeErrno));
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) return failed("cannot replace the file: " + ec.message());
    return {};
}

std::string writeFile(const std::filesystem::path& path, const Json& value, int indent) {
    // dump() is strict here, unlike in shortDump(): a string that is not valid UTF-8 throws, and
    // does so before any file is touched.
    return writeFileAtomically(path, value.dump(indent) + "\n");
}

std::string shortDump(const Json& value, size_t limit) {
    // Large values are cut before dumping whole: a 10 MB member is not copied to be shown.
    if ((value.is_array() || value.is_object()) && value.size() > limit) {
        // Keeps the first `limit` elements. The second call finds exactly `limit` of them, so it
        // does not come back here, and their text with brackets and commas is still longer than
        // `limit`, so the result ends in "...".
        Json head = value.is_array() ? Json::array() : Json::object();
        size_t n = 0;
        for (auto it = value.begin(); it != value.end() && n < limit; ++it, ++n)
            value.is_array() ? head.push_back(*it) : void(head[it.key()] = *it);
        return shortDump(head, limit);
    }
    // With a limit of 40, a plain string of 50 letters is cut to 40, dumps as 42 characters with
    // its quotes, and is shown as 37 characters and "...".
    if (value.is_string() && value.get_ref<const std::string&>().size() > limit)
        return shortDump(Json(value.get_ref<const std::string&>().substr(0, limit)), limit);
    // Replacing bad bytes: a string cut above may end inside a character.
    std::string shown = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (shown.size() > limit) shown = shown.substr(0, limit > 3 ? limit - 3 : 0) + "...";
    return shown;
}

std::string_view typeName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer";
        case Json::value_t::number_float: return "number";
        case Json::value_t::string: return "string";
        case Json::value_t::array: return "array";
        case Json::value_t::object: return "object";
        default: return "value";
    }
}

// Keeps a pointer to `object`, not a copy, so the document must outlive the reader. When it is no
// object, this one message is recorded and object_ becomes null: later reads return false without
// adding a "missing" message for each field.
FieldReader::FieldReader(const Json& object, std::string context) : object_(&object), context_(std::move(context)) {
    if (!object.is_object()) {
        errors_.push_back(prefix(context_) + "expected an object, found " + std::string(typeName(object)));
        object_ = nullptr;
    }
}

bool FieldReader::has(std::string_view field) const { return object_ && object_->contains(field); }

// The pointer leads into the caller's document. Null means the member is absent or there is no
// object at all; the readers tell the two apart by testing object_.
const Json* FieldReader::member(std::string_view field, bool required) {
    if (object_) {
        auto it = object_->find(field);
        if (it != object_->end()) return &*it;
        if (required) errors_.push_back(prefix(context_) + "field \"" + std::string(field) + "\" is missing");
    }
    return nullptr;
}

// Returns false in every case, so a reader can record the message and fail in one statement.
bool FieldReader::wrongType(std::string_view field, std::string_view expected, const Json& found) {
    std::string shown = shortDump(found);
    errors_.push_back(prefix(context_) + "field \"" + std::string(field) + "\": expected " + std::string(expected) +
                      ", found " + std::string(typeName(found)) + " " + shown);
    return false;
}

bool FieldReader::readInt64(std::string_view field, long long& out, bool required) {
    const Json* v = member(field, required);
    // An absent optional member is a success that leaves `out` alone; an absent required one, or a
    // reader without an object, is a failure.
    if (!v) return !required && object_;
    // The parser stores non-negative integers as unsigned, so the upper bound needs its own test:
    // 9223372036854775808 would turn negative in a long long and is refused.
    if (v->is_number_integer() && !(v->is_number_unsigned() && v->get<unsigned long long>() >
                                                               static_cast<unsigned long long>(
                                                                   std::numeric_limits<long long>::max()))) {
        out = v->get<long long>();
        return true;
    }
    // 3.0 is written by some tools for an integer; accept whole numbers only.
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // The bound lies just under 2^63 (about 9.22e18), beyond which the cast is undefined. 3.0
        // gives 3; 3.5 is an error.
        if (std::trunc(d) == d && std::abs(d) < 9.2e18) {
            out = static_cast<long long>(d);
            return true;
        }
    }
    return wrongType(field, "an integer", *v);
}

bool FieldReader::readInt(std::string_view field, int& out, bool required) {
    long long wide = out;
    const bool present = has(field);
    if (!readInt64(field, wide, required)) return false;
    if (!present) return true;
    // 3000000000 passes readInt64() but not this test, and `out` keeps its old value.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return wrongType(field, "a 32-bit integer", object_->at(std::string(field)));
    out = static_cast<int>(wide);
    return true;
}

bool FieldReader::readDouble(std::string_view field, double& out, bool required) {
    const Json* v = member(field, required);
    if (!v) return !required && object_;
    // Integers count as numbers too; beyond 2^53 they may be rounded.
    if (!v->is_number()) return wrongType(field, "a number", *v);
    out = v->get<double>();
    return true;
}

bool FieldReader::readFloat(std::string_view field, float& out, bool required) {
    double wide = out;
    const bool present = has(field);
    if (!readDouble(field, wide, required)) return false;
    // Without this test an infinite default would look out of range, and at() would throw for the
    // member that is not there.
    if (!present) return true;
    if (std::abs(wide) > std::numeric_limits<float>::max())
        return wrongType(field, "a number in float range", object_->at(std::string(field)));
    out = static_cast<float>(wide);
    return true;
}

bool FieldReader::readBool(std::string_view field, bool& out, bool required) {
    const Json* v = member(field, required);
    if (!v) return !required && object_;
    if (!v->is_boolean()) return wrongType(field, "true or false", *v);
    out = v->get<bool>();
    return true;
}

bool FieldReader::readString(std::string_view field, std::string& out, bool required) {
    const Json* v = member(field, required);
    if (!v) return !required && object_;
    if (!v->is_string()) return wrongType(field, "a string", *v);
    out = v->get<std::string>();
    return true;
}

// Unlike the scalar readers, this returns null for an absent optional member as well; ok() tells
// whether that was an error.
const Json* FieldReader::array(std::string_view field, bool required) {
    const Json* v = member(field, required);
    if (v && !v->is_array()) {
        wrongType(field, "an array", *v);
        return nullptr;
    }
    return v;
}

const Json* FieldReader::object(std::string_view field, bool required) {
    const Json* v = member(field, required);
    if (v && !v->is_object()) {
        wrongType(field, "an object", *v);
        return nullptr;
    }
    return v;
}

}  // namespace rs::json
