#pragma once
// Module content: templates (JSON object trees) and their instantiation, component field
// reflection, the asset registry and content validation. Backends: nlohmann-json. Frame stage:
// none; templates are instantiated when the caller asks (scene loads, spawns).
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/AssetRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/core/Math.h"

namespace rs {

class Engine;
class GameObject;
class Transform;

// Where a node or component sits in its file. Kept as the pointer's text: one allocation where a
// pointer holds one a step, and a large template has thousands of them.
class TemplateAt {
public:
    TemplateAt() = default;
    TemplateAt(const JsonPointer& at) : text_(at.to_string()) {}
    explicit TemplateAt(std::string text) : text_(std::move(text)) {}

    JsonPointer pointer() const { return JsonPointer(text_); }
    const std::string& to_string() const { return text_; }
    template <class Key>
    JsonPointer operator/(Key&& key) const {
        return pointer() / std::forward<Key>(key);
    }

private:
    std::string text_;
};

struct TemplateComponent {
    std::string type;
    bool enabled = true;
    Json fields = Json::object();
    TemplateAt at;
};

// One node of a template as written. A node with `include` instantiates that template and
// overrides only the members it sets.
struct TemplateNode {
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position;
    std::optional<Vec3> rotation;  // Euler degrees
    std::optional<Vec3> scale;
    std::string include;
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
    TemplateAt at;
};

struct Template {
    std::string name;  // the file's stem
    std::string file;
    TemplateNode root;
};

// Object-tree templates by name, and their instantiation. Loading checks the shape of a file;
// component types, fields, node paths, assets and includes are checked when instantiated, or all
// at once by check().
class TemplateLibrary {
public:
    explicit TemplateLibrary(const ComponentRegistry& components, const AssetRegistry* assets = nullptr)
        : components_(components), assets_(assets) {}

    void setAssets(const AssetRegistry* assets) { assets_ = assets; }

    // Each throws ContentError naming the file, the JSON path and what was expected.
    const Template& loadFile(const std::filesystem::path& file);
    const Template& loadString(std::string name, std::string_view text, std::string file = {});
    // Every *.json file in the folder, in name order; stops at the first bad one.
    void loadDirectory(const std::filesystem::path& folder);
    // Every *.json file in the folder, known by name but read and parsed only when first looked up,
    // so start-up pays for the templates the first frames use. A bad file throws ContentError
    // from that first lookup (or from check()).
    void addDirectoryUnread(const std::filesystem::path& folder);

    // Reads a template added unread when it is first asked for; null when no template has the name.
    const Template* find(std::string_view name) const;
    // Whether a template of that name is loaded or waiting to be read (reads nothing).
    bool has(std::string_view name) const;
    // Forgets the parsed form of a template added unread, so a tree built once (a level) does not
    // stay resident; the next lookup reads the file again. Other templates stay. Nothing may hold
    // the template (a lookup's pointer) across this call.
    void release(std::string_view name) const;
    std::vector<std::string> names() const;

    // Builds the tree under `parent` (its local pose as the template says) inside one awake batch:
    // every field and node reference is set before any awake or onEnable runs, and the root's
    // active flag is applied last. Throws ContentError and leaves nothing behind on bad content.
    GameObject& instantiate(std::string_view name, Transform* parent = nullptr) const;
    // The same, placed at a world position and rotation.
    GameObject& instantiate(std::string_view name, Transform* parent, const Vec3& position,
                            const Quat& rotation) const;

    // Every problem reading or instantiating each template would meet, without waking anything.
    // Templates added unread are read one at a time and released after, so the check holds about
    // one of them at once; `visit`, when given, sees each template read while it is held.
    std::vector<ContentIssue> check(const std::function<void(const Template&)>& visit = {}) const;

private:
    friend class TemplateBuild;
    GameObject& build(Engine& engine, std::string_view name, Transform* parent, const Vec3* position,
                      const Quat* rotation) const;

    const ComponentRegistry& components_;
    const AssetRegistry* assets_;
    std::map<std::string, Template, std::less<>> templates_;
    // Added unread, by name; moved into templates_ when first looked up.
    mutable std::map<std::string, std::filesystem::path, std::less<>> unread_;
    // Every template added unread, read or not, with its file: what release() may forget.
    std::map<std::string, std::filesystem::path, std::less<>> lazy_;
};

// Loads every template in a folder and checks them all: every problem found, for a content checker.
std::vector<ContentIssue> checkTemplateFolder(const std::filesystem::path& folder,
                                              const ComponentRegistry& components,
                                              const AssetRegistry* assets = nullptr);

}  // namespace rs
