/*
 * Turns the text of a template file into a tree of nodes in two separate passes. The first parses
 * the JSON and stops at its first error. The second walks the parsed tree, checks its shape and
 * gathers every problem in one shared context, so that a single ContentError can carry them all.
 * During the walk the current path exists twice, as a JsonPointer and as text, and a scoped step
 * keeps the two equal. readTemplateFile chains reading, parsing and shaping.
 */
#include "engine/content/TemplateParser.h"

#include <fstream>
#include <optional>

#include "engine/storage/Json.h"

namespace rs {
namespace {

// Deeper trees are surely a mistake, and the loader must not run out of stack on them.
constexpr int kMaxDepth = 64;

// Quoted in the unknown-key message only. The chain of comparisons in node() decides what is
// accepted, so a new key has to be added in both places.
constexpr std::string_view kNodeKeys =
    "name, tag, layer, active, position, rotation, scale, template, components, children";
constexpr std::string_view kComponentKeys = "type, enabled, fields";

// Reads the shape of a template file; collects every problem it finds. Component fields are moved
// out of the parsed document, not copied: the document is thrown away after.
class TemplateParser {
public:
    explicit TemplateParser(std::string file) { ctx_.file = std::move(file); }

    // Returns whatever could be read even when something was wrong, so the result may be used only
    // if issues() is empty afterwards. The root is called with depth 0.
    TemplateNode node(Json& j, const JsonPointer& at, int depth) {
        TemplateNode n;
        // Taken before any key is pushed, so it is the node's own path: the second child of the
        // root gets "/children/1".
        n.at = TemplateAt(text_);
        if (!j.is_object()) {
            ctx_.expected(at, "an object (a node)", j);
            return n;
        }
        // With the root at 0, a node at depth 64 still passes and one at 65 is refused. Returning
        // here also ends the recursion, since the children are not looked at.
        if (depth > kMaxDepth) {
            ctx_.fail(at, "nodes nest deeper than " + std::to_string(kMaxDepth) + " levels");
            return n;
        }
        // One pointer a node, each key pushed and popped: copying the path for every key and
        // item costs more than the rest of the shaping.
        JsonPointer p = at;
        for (auto&& [key, v] : j.items()) {
            // Lives for one turn of the loop, so the `continue` statements below undo the step as
            // well.
            const Step step(*this, p, key);
            if (key == "name")
                n.name = read<std::string>(v, p);
            else if (key == "tag")
                n.tag = read<std::string>(v, p);
            else if (key == "layer")
                n.layer = read<int>(v, p);
            else if (key == "active")
                n.active = read<bool>(v, p);
            else if (key == "position")
                n.position = read<Vec3>(v, p);
            else if (key == "rotation")
                n.rotation = read<Vec3>(v, p);
            else if (key == "scale")
                n.scale = read<Vec3>(v, p);
            else if (key == "template") {
                // The type is tested first because get_ref throws on a value that is not a string.
                // An empty name is refused like a wrong type.
                if (v.is_string() && !v.get_ref<const std::string&>().empty())
                    n.include = v.get<std::string>();
                else
                    ctx_.expected(p, "a template name", v);
            } else if (key == "components") {
                if (!v.is_array()) {
                    ctx_.expected(p, "an array of components", v);
                    // Goes on with the next key, so the node's other problems are still found.
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    // A second step inside the key's own: p now reads "/components/0" for the
                    // first item, and drops back to "/components" before the next.
                    const Step item(*this, p, std::to_string(i));
                    n.components.push_back(component(v[i], p));
                }
            } else if (key == "children") {
                if (!v.is_array()) {
                    ctx_.expected(p, "an array of nodes", v);
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    const Step item(*this, p, std::to_string(i));
                    n.children.push_back(node(v[i], p, depth + 1));
                }
            } else {
                // An unknown key is an error rather than skipped, so a misspelt optional key does
                // not pass unnoticed.
                ctx_.fail(p, "unknown key \"" + key + "\" (a node has " + std::string(kNodeKeys) + ")");
            }
        }
        return n;
    }

    // Not const, so that shapeTemplate can move the list out.
    std::vector<ContentIssue>& issues() { return ctx_.issues; }

private:
    // One step down: onto the pointer and, escaped, onto its text; both undone when it ends.
    class Step {
    public:
        // mark_ holds the text's length before anything is added. The escapes are those of JSON
        // Pointer: a key "a/b" adds "/a~1b", which keeps its slash apart from a separator.
        Step(TemplateParser& parser, JsonPointer& at, const std::string& token)
            : parser_(parser), at_(at), mark_(parser.text_.size()) {
            at_.push_back(token);
            std::string& text = parser.text_;
            text += '/';
            for (char ch : token) {
                if (ch == '~')
                    text += "~0";
                else if (ch == '/')
                    text += "~1";
                else
                    text += ch;
            }
        }
        // Cuts back to the remembered length, which is right only because steps end in the reverse
        // order of their making, as scoped locals do.
        ~Step() {
            at_.pop_back();
            parser_.text_.resize(mark_);
        }
        // A copy would undo the same step twice.
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        TemplateParser& parser_;
        JsonPointer& at_;
        size_t mark_;
    };

    // A failed read gives nullopt, and whatever the codec left in the value is dropped.
    template <class T>
    std::optional<T> read(const Json& v, const JsonPointer& at) {
        T value{};
        if (!FieldCodec<T>::read(v, value, ctx_, at)) return std::nullopt;
        return value;
    }

    // Works like node(), but needs no depth: the fields are taken as they are, not walked.
    TemplateComponent component(Json& j, const JsonPointer& at) {
        TemplateComponent c;
        c.at = TemplateAt(text_);
        if (!j.is_object()) {
            ctx_.expected(at, "an object (a component)", j);
            return c;
        }
        JsonPointer p = at;
        for (auto&& [key, v] : j.items()) {
            const Step step(*this, p, key);
            if (key == "type") {
                if (v.is_string() && !v.get_ref<const std::string&>().empty())
                    c.type = v.get<std::string>();
                else
                    ctx_.expected(p, "a component type name", v);
            } else if (key == "enabled") {
                c.enabled = read<bool>(v, p).value_or(true);
            } else if (key == "fields") {
                // Only the value is moved out. The key stays in the object, so the contains() test
                // after the loop is not disturbed.
                if (v.is_object())
                    c.fields = std::move(v);
                else
                    ctx_.expected(p, "an object of fields", v);
            } else {
                ctx_.fail(p, "unknown key \"" + key + "\" (a component has " + std::string(kComponentKeys) + ")");
            }
        }
        // Asks the document, not c.type: a type that is present but malformed was reported above
        // and is not called missing too.
        if (!j.contains("type")) ctx_.fail(at, "missing \"type\" (the component's type name)");
        return c;
    }

    FieldContext ctx_;
    std::string text_;  // the current pointer's text
};

// nlohmann's messages start with an internal id in brackets.
std::string parseMessage(const std::string& what) {
    // "[some.id] unexpected end" becomes "unexpected end"; a message without "] " is kept whole.
    const size_t end = what.find("] ");
    return end == std::string::npos ? what : what.substr(end + 2);
}

}  // namespace

// The depth is checked on the raw text, before the parser builds anything from it. Both kinds of
// failure carry an empty path, as there is no tree to point into yet.
Json parseTemplateJson(std::string_view text, const std::string& file) {
    if (std::string deep = rs::json::depthError(text); !deep.empty())
        throw ContentError(ContentIssue{file, "", "not valid JSON: " + deep});
    // The last two arguments keep exceptions on and skip comments. Exceptions must stay on,
    // because the handler below is what turns a syntax error into a ContentError.
    try {
        // Comments are allowed: generated files name their generator in a header comment.
        return Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::exception& e) {
        throw ContentError(ContentIssue{file, "", "not valid JSON: " + parseMessage(e.what())});
    }
}

// The parser gets a copy of the file name, since the finished Template needs it too. If there are
// issues, the half-filled tree is dropped and all of them are thrown together.
Template shapeTemplate(std::string name, Json& j, std::string file) {
    TemplateParser parser(file);
    TemplateNode root = parser.node(j, JsonPointer(), 0);
    if (!parser.issues().empty()) throw ContentError(std::move(parser.issues()));
    return Template{std::move(name), std::move(file), std::move(root)};
}

std::string readText(const std::filesystem::path& file) {
    // Binary mode, so that the bytes read match the size the file system reports.
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // Covers both a file that did not open and a size that could not be had; the error_code
    // overload keeps file_size from throwing an exception of its own kind.
    if (!in || ec) throw ContentError(ContentIssue{file.string(), "", "cannot read the file"});
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // If the file shrank after its size was taken, this cuts off the zero bytes that were not
    // overwritten.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// The template is named after the file without folder and last extension: "props/door.json" gives
// "door".
Template readTemplateFile(const std::filesystem::path& file) {
    Json j;
    {
        // The text goes before the tree is shaped: of the three, at most two are held at once.
        const std::string text = readText(file);
        j = parseTemplateJson(text, file.string());
    }
    return shapeTemplate(file.stem().string(), j, file.string());
}

}  // namespace rs
