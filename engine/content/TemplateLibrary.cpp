/*
 * Keeps parsed templates by name and builds object trees from them on request. A known name sits
 * either in templates_, parsed, or in unread_, as a path: find() moves it to the first by reading
 * the file, and release() moves it back with the path lazy_ kept. Both instantiate() forms go
 * through build(), which looks the template up, runs one TemplateBuild and throws the collected
 * issues only after the tree is destroyed.
 */
#include "engine/content/TemplateLibrary.h"

#include <algorithm>

#include "engine/content/TemplateBuild.h"
#include "engine/content/TemplateParser.h"
#include "engine/core/Engine.h"

namespace rs {

const Template& TemplateLibrary::loadFile(const std::filesystem::path& file) {
    return loadString(file.stem().string(), readText(file), file.string());
}

// Nothing is stored until parsing and shaping have both succeeded, so a failed load leaves the
// maps as they were.
const Template& TemplateLibrary::loadString(std::string name, std::string_view text, std::string file) {
    if (file.empty()) file = name;
    if (auto known = templates_.find(name); known != templates_.end())
        throw ContentError(ContentIssue{file, "", "a template named \"" + name + "\" is already loaded from " +
                                                      known->second.file});
    if (auto waiting = unread_.find(name); waiting != unread_.end())
        throw ContentError(ContentIssue{file, "", "a template named \"" + name + "\" is already known from " +
                                                      waiting->second.string()});
    Json j = parseTemplateJson(text, file);
    Template t = shapeTemplate(name, j, std::move(file));
    // Map entries do not move when others are added, so the returned reference holds until
    // release() erases this template.
    return templates_.emplace(std::move(name), std::move(t)).first->second;
}

namespace {

std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // A folder that cannot be opened gives an end iterator, so the loop runs zero times and the
    // error surfaces here.
    if (ec) throw ContentError(ContentIssue{folder.string(), "", "cannot read the folder: " + ec.message()});
    // Directory order is unspecified; sorting makes the first bad file the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

void TemplateLibrary::loadDirectory(const std::filesystem::path& folder) {
    for (const auto& f : jsonFiles(folder)) loadFile(f);
}

// A name clash throws midway, and the files registered before it stay known.
void TemplateLibrary::addDirectoryUnread(const std::filesystem::path& folder) {
    for (const auto& f : jsonFiles(folder)) {
        const std::string name = f.stem().string();
        if (has(name))
            throw ContentError(ContentIssue{f.string(), "", "a template named \"" + name + "\" is already loaded"});
        unread_.emplace(name, f);
        // Outlives the unread_ entry, which find() erases.
        lazy_.emplace(name, f);
    }
}

const Template* TemplateLibrary::find(std::string_view name) const {
    if (auto it = templates_.find(name); it != templates_.end()) return &it->second;
    auto unread = unread_.find(name);
    if (unread == unread_.end()) return nullptr;
    // Copied because the erase below destroys the entry, and the catch needs both to put it back.
    std::string key = unread->first;
    const std::filesystem::path file = unread->second;
    // Must come before loadFile(), which ends in loadString() and refuses a name still in unread_.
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
    // The maps share no names, but loaded a, c followed by unread b still needs sorting.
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
        // Runs after the build, so it replaces the root pose the template set.
        if (position && rotation) root->transform().setPositionAndRotation(*position, *rotation);
        if (b.issues.empty()) {
            // run() only records the root's flag; the nodes below already have theirs.
            root->setActive(b.rootActive);
        } else {
            // Nothing half-built survives: the batch closes over destroyed objects only.
            engine.destroyImmediate(*root);
            // Moved out because `b` ends with this block, while the throw waits until the batch
            // has closed.
            issues = std::move(b.issues);
        }
    }
    if (!issues.empty()) throw ContentError(std::move(issues));
    return *root;
}

}  // namespace rs
