#include "engine/content/TemplateLibrary.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/storage/Json.h"

namespace rs {
namespace {

// Deeper trees are surely a mistake, and the loader must not run out of stack on them.
constexpr int kMaxDepth = 64;

constexpr std::string_view kNodeKeys =
    "name, tag, layer, active, position, rotation, scale, template, components, children";
constexpr std::string_view kComponentKeys = "type, enabled, fields";

// Reads the shape of a template file; collects every problem it finds. Component fields are moved
// out of the parsed document, not copied: the document is thrown away after.
class TemplateParser {
public:
    explicit TemplateParser(std::string file) { ctx_.file = std::move(file); }

    TemplateNode node(Json& j, const JsonPointer& at, int depth) {
        TemplateNode n;
        n.at = at;
        if (!j.is_object()) {
            ctx_.expected(at, "an object (a node)", j);
            return n;
        }
        if (depth > kMaxDepth) {
            ctx_.fail(at, "nodes nest deeper than " + std::to_string(kMaxDepth) + " levels");
            return n;
        }
        for (auto&& [key, v] : j.items()) {
            const JsonPointer p = at / key;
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
                if (v.is_string() && !v.get_ref<const std::string&>().empty())
                    n.include = v.get<std::string>();
                else
                    ctx_.expected(p, "a template name", v);
            } else if (key == "components") {
                if (!v.is_array()) {
                    ctx_.expected(p, "an array of components", v);
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) n.components.push_back(component(v[i], p / i));
            } else if (key == "children") {
                if (!v.is_array()) {
                    ctx_.expected(p, "an array of nodes", v);
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) n.children.push_back(node(v[i], p / i, depth + 1));
            } else {
                ctx_.fail(p, "unknown key \"" + key + "\" (a node has " + std::string(kNodeKeys) + ")");
            }
        }
        return n;
    }

    std::vector<ContentIssue>& issues() { return ctx_.issues; }

private:
    template <class T>
    std::optional<T> read(const Json& v, const JsonPointer& at) {
        T value{};
        if (!FieldCodec<T>::read(v, value, ctx_, at)) return std::nullopt;
        return value;
    }

    TemplateComponent component(Json& j, const JsonPointer& at) {
        TemplateComponent c;
        c.at = at;
        if (!j.is_object()) {
            ctx_.expected(at, "an object (a component)", j);
            return c;
        }
        for (auto&& [key, v] : j.items()) {
            const JsonPointer p = at / key;
            if (key == "type") {
                if (v.is_string() && !v.get_ref<const std::string&>().empty())
                    c.type = v.get<std::string>();
                else
                    ctx_.expected(p, "a component type name", v);
            } else if (key == "enabled") {
                c.enabled = read<bool>(v, p).value_or(true);
            } else if (key == "fields") {
                if (v.is_object())
                    c.fields = std::move(v);
                else
                    ctx_.expected(p, "an object of fields", v);
            } else {
                ctx_.fail(p, "unknown key \"" + key + "\" (a component has " + std::string(kComponentKeys) + ")");
            }
        }
        if (!j.contains("type")) ctx_.fail(at, "missing \"type\" (the component's type name)");
        return c;
    }

    FieldContext ctx_;
};

// nlohmann's messages start with an internal id in brackets.
std::string parseMessage(const std::string& what) {
    const size_t end = what.find("] ");
    return end == std::string::npos ? what : what.substr(end + 2);
}

void appendNew(std::vector<ContentIssue>& to, const std::vector<ContentIssue>& from) {
    for (const ContentIssue& i : from)
        if (std::find(to.begin(), to.end(), i) == to.end()) to.push_back(i);
}

}  // namespace

// One instantiation: builds the whole tree first, then reads every component's fields, so node
// paths can point anywhere in the tree. Problems are collected; the caller decides what to do.
class TemplateBuild {
public:
    TemplateBuild(const TemplateLibrary& library, Engine& engine) : library_(library), engine_(engine) {}

    GameObject& run(const Template& t, Transform* parent) {
        including_.push_back(&t);
        GameObject& root = node(t, t.root, parent, nullptr, true);
        including_.pop_back();
        for (const Pending& p : pending_) {
            FieldContext ctx;
            ctx.file = p.file;
            ctx.root = p.root;
            ctx.assets = library_.assets_;
            ctx.components = &library_.components_;
            p.entry->readFields(*p.component, p.declared->fields, ctx, p.declared->at / "fields");
            appendNew(issues, ctx.issues);
        }
        return root;
    }

    std::vector<ContentIssue> issues;
    bool rootActive = true;
    std::vector<std::string> includes;  // every template name included, repeats and all

private:
    struct Pending {
        Component* component;
        const ComponentRegistry::Entry* entry;
        const TemplateComponent* declared;  // the component as the template writes it
        GameObject* root;
        std::string file;
    };

    void fail(const Template& t, const JsonPointer& at, std::string message) {
        issues.push_back({t.file, at.to_string(), std::move(message)});
    }

    GameObject& node(const Template& t, const TemplateNode& n, Transform* parent, GameObject* root, bool top) {
        GameObject* go = n.include.empty() ? &plainNode(t, n, parent, root) : &includedNode(t, n, parent);
        GameObject* pathRoot = root ? root : go;
        for (const TemplateComponent& declared : n.components) {
            const ComponentRegistry::Entry* entry = library_.components_.find(declared.type);
            if (!entry) {
                if (!declared.type.empty()) fail(t, declared.at / "type", "unknown component type \"" + declared.type + "\"");
                continue;
            }
            Component& c = entry->create(*go);
            if (!declared.enabled) c.setEnabled(false);
            pending_.push_back({&c, entry, &declared, pathRoot, t.file});
        }
        for (const TemplateNode& child : n.children) node(t, child, &go->transform(), pathRoot, false);
        const bool active = n.active.value_or(go->activeSelf());
        if (top)
            rootActive = active;
        else
            go->setActive(active);
        return *go;
    }

    GameObject& plainNode(const Template& t, const TemplateNode& n, Transform* parent, GameObject* root) {
        GameObject& go = engine_.createGameObject(n.name.value_or(root ? "GameObject" : t.name), parent);
        if (n.tag) go.setTag(*n.tag);
        if (n.layer) go.setLayer(*n.layer);
        if (n.position) go.transform().setLocalPosition(*n.position);
        if (n.rotation) go.transform().setLocalEulerAngles(*n.rotation);
        if (n.scale) go.transform().setLocalScale(*n.scale);
        return go;
    }

    // The included template builds with its own root for its node paths; this node's members override.
    GameObject& includedNode(const Template& t, const TemplateNode& n, Transform* parent) {
        includes.push_back(n.include);
        const Template* included = library_.find(n.include);
        const bool cycle = included && std::find(including_.begin(), including_.end(), included) != including_.end();
        if (!included || cycle) {
            fail(t, n.at / "template",
                 cycle ? "template \"" + n.include + "\" includes itself" : "unknown template \"" + n.include + "\"");
            // A stand-in keeps the paths below it checkable.
            TemplateNode standIn = n;
            standIn.include.clear();
            standIn.components.clear();
            standIn.children.clear();
            if (!standIn.name) standIn.name = n.include;
            return plainNode(t, standIn, parent, nullptr);
        }
        including_.push_back(included);
        GameObject& go = node(*included, included->root, parent, nullptr, false);
        including_.pop_back();
        if (n.name) go.setName(*n.name);
        if (n.tag) go.setTag(*n.tag);
        if (n.layer) go.setLayer(*n.layer);
        if (n.position) go.transform().setLocalPosition(*n.position);
        if (n.rotation) go.transform().setLocalEulerAngles(*n.rotation);
        if (n.scale) go.transform().setLocalScale(*n.scale);
        return go;
    }

    const TemplateLibrary& library_;
    Engine& engine_;
    std::vector<Pending> pending_;
    std::vector<const Template*> including_;
};

const Template& TemplateLibrary::loadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) throw ContentError(ContentIssue{file.string(), "", "cannot read the file"});
    return loadString(file.stem().string(), text.str(), file.string());
}

const Template& TemplateLibrary::loadString(std::string name, std::string_view text, std::string file) {
    if (file.empty()) file = name;
    if (auto known = templates_.find(name); known != templates_.end())
        throw ContentError(ContentIssue{file, "", "a template named \"" + name + "\" is already loaded from " +
                                                      known->second.file});
    if (auto waiting = unread_.find(name); waiting != unread_.end())
        throw ContentError(ContentIssue{file, "", "a template named \"" + name + "\" is already known from " +
                                                      waiting->second.string()});
    if (std::string deep = rs::json::depthError(text); !deep.empty())
        throw ContentError(ContentIssue{file, "", "not valid JSON: " + deep});
    Json j;
    try {
        // Comments are allowed: generated files name their generator in a header comment.
        j = Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::exception& e) {
        throw ContentError(ContentIssue{file, "", "not valid JSON: " + parseMessage(e.what())});
    }
    TemplateParser parser(file);
    Template t{name, file, parser.node(j, JsonPointer(), 0)};
    if (!parser.issues().empty()) throw ContentError(std::move(parser.issues()));
    return templates_.emplace(name, std::move(t)).first->second;
}

namespace {

std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) throw ContentError(ContentIssue{folder.string(), "", "cannot read the folder: " + ec.message()});
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

void TemplateLibrary::loadDirectory(const std::filesystem::path& folder) {
    for (const auto& f : jsonFiles(folder)) loadFile(f);
}

void TemplateLibrary::addDirectoryUnread(const std::filesystem::path& folder) {
    for (const auto& f : jsonFiles(folder)) {
        const std::string name = f.stem().string();
        if (has(name))
            throw ContentError(ContentIssue{f.string(), "", "a template named \"" + name + "\" is already loaded"});
        unread_.emplace(name, f);
        lazy_.emplace(name, f);
    }
}

const Template* TemplateLibrary::find(std::string_view name) const {
    if (auto it = templates_.find(name); it != templates_.end()) return &it->second;
    auto unread = unread_.find(name);
    if (unread == unread_.end()) return nullptr;
    std::string key = unread->first;
    const std::filesystem::path file = unread->second;
    unread_.erase(unread);
    // Reading fills the cache; the library is logically unchanged, so lookups stay const.
    try {
        return &const_cast<TemplateLibrary*>(this)->loadFile(file);
    } catch (const ContentError&) {
        // Still known: the next lookup reports the same problem instead of a missing template.
        unread_.emplace(std::move(key), file);
        throw;
    }
}

void TemplateLibrary::release(std::string_view name) const {
    const auto lazy = lazy_.find(name);
    if (lazy == lazy_.end()) return;
    auto& templates = const_cast<TemplateLibrary*>(this)->templates_;
    if (auto it = templates.find(name); it != templates.end()) {
        templates.erase(it);
        unread_.emplace(lazy->first, lazy->second);
    }
}

bool TemplateLibrary::has(std::string_view name) const {
    return templates_.find(name) != templates_.end() || unread_.find(name) != unread_.end();
}

std::vector<std::string> TemplateLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [n, t] : templates_) out.push_back(n);
    for (const auto& [n, f] : unread_) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

GameObject& TemplateLibrary::instantiate(std::string_view name, Transform* parent) const {
    return build(parent ? parent->gameObject().engine() : Engine::current(), name, parent, nullptr, nullptr);
}

GameObject& TemplateLibrary::instantiate(std::string_view name, Transform* parent, const Vec3& position,
                                         const Quat& rotation) const {
    return build(parent ? parent->gameObject().engine() : Engine::current(), name, parent, &position, &rotation);
}

GameObject& TemplateLibrary::build(Engine& engine, std::string_view name, Transform* parent, const Vec3* position,
                                   const Quat* rotation) const {
    const Template* t = find(name);
    if (!t) throw ContentError(ContentIssue{"", "", "no template named \"" + std::string(name) + "\" is loaded"});
    GameObject* root = nullptr;
    std::vector<ContentIssue> issues;
    {
        Engine::AwakeBatch batch(engine);
        TemplateBuild b(*this, engine);
        root = &b.run(*t, parent);
        if (position && rotation) root->transform().setPositionAndRotation(*position, *rotation);
        if (b.issues.empty()) {
            root->setActive(b.rootActive);
        } else {
            // Nothing half-built survives: the batch closes over destroyed objects only.
            engine.destroyImmediate(*root);
            issues = std::move(b.issues);
        }
    }
    if (!issues.empty()) throw ContentError(std::move(issues));
    return *root;
}

std::vector<ContentIssue> TemplateLibrary::check(const std::function<void(const Template&)>& visit) const {
    std::vector<ContentIssue> all;
    // What is resident now stays. Of what the check reads beyond that, the pieces other templates
    // include stay until the end (they are shared and small); every other template is released
    // once checked, so a check of many large files holds about one of them at a time.
    std::set<std::string, std::less<>> keep;
    for (const auto& [name, t] : templates_) keep.insert(name);
    const std::set<std::string, std::less<>> resident = keep;
    std::vector<std::string> waiting;
    for (const auto& [name, f] : unread_) waiting.push_back(name);
    auto releaseAllBut = [&](const std::set<std::string, std::less<>>& kept) {
        std::vector<std::string> read;
        for (const auto& [name, t] : templates_)
            if (!kept.count(name)) read.push_back(name);
        for (const std::string& name : read) release(name);
    };
    auto build = [&](const std::string& name) {
        try {
            if (const Template* t = find(name)) {
                // A private engine for each, freed with what it built, and an inactive holder so
                // no component of the game ever wakes.
                Engine scratch;
                GameObject& holder = scratch.createGameObject("check");
                holder.setActive(false);
                TemplateBuild b(*this, scratch);
                b.run(*t, &holder.transform());
                appendNew(all, b.issues);
                keep.insert(b.includes.begin(), b.includes.end());
                if (visit) visit(*t);
            }
        } catch (const ContentError& e) {
            // A file that cannot be read, this one or one it includes.
            appendNew(all, e.issues());
        }
        releaseAllBut(keep);
    };
    for (const std::string& name : resident) build(name);
    for (const std::string& name : waiting) build(name);
    releaseAllBut(resident);
    return all;
}

std::vector<ContentIssue> checkTemplateFolder(const std::filesystem::path& folder,
                                              const ComponentRegistry& components, const AssetRegistry* assets) {
    std::vector<ContentIssue> all;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) return {ContentIssue{folder.string(), "", "cannot read the folder: " + ec.message()}};
    std::sort(files.begin(), files.end());
    TemplateLibrary library(components, assets);
    for (const auto& f : files) {
        try {
            library.loadFile(f);
        } catch (const ContentError& e) {
            appendNew(all, e.issues());
        }
    }
    appendNew(all, library.check());
    return all;
}

}  // namespace rs
