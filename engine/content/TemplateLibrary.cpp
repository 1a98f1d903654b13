#include "engine/content/TemplateLibrary.h"

#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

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
        n.at = TemplateAt(text_);
        if (!j.is_object()) {
            ctx_.expected(at, "an object (a node)", j);
            return n;
        }
        if (depth > kMaxDepth) {
            ctx_.fail(at, "nodes nest deeper than " + std::to_string(kMaxDepth) + " levels");
            return n;
        }
        // One pointer a node, each key pushed and popped: copying the path for every key and
        // item costs more than the rest of the shaping.
        JsonPointer p = at;
        for (auto&& [key, v] : j.items()) {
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
                if (v.is_string() && !v.get_ref<const std::string&>().empty())
                    n.include = v.get<std::string>();
                else
                    ctx_.expected(p, "a template name", v);
            } else if (key == "components") {
                if (!v.is_array()) {
                    ctx_.expected(p, "an array of components", v);
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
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
                ctx_.fail(p, "unknown key \"" + key + "\" (a node has " + std::string(kNodeKeys) + ")");
            }
        }
        return n;
    }

    std::vector<ContentIssue>& issues() { return ctx_.issues; }

private:
    // One step down: onto the pointer and, escaped, onto its text; both undone when it ends.
    class Step {
    public:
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
        ~Step() {
            at_.pop_back();
            parser_.text_.resize(mark_);
        }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        TemplateParser& parser_;
        JsonPointer& at_;
        size_t mark_;
    };

    template <class T>
    std::optional<T> read(const Json& v, const JsonPointer& at) {
        T value{};
        if (!FieldCodec<T>::read(v, value, ctx_, at)) return std::nullopt;
        return value;
    }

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
    std::string text_;  // the current pointer's text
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

// Reading and parsing a template touches nothing shared, so a check runs them on many threads.
Json parseTemplateJson(std::string_view text, const std::string& file) {
    if (std::string deep = rs::json::depthError(text); !deep.empty())
        throw ContentError(ContentIssue{file, "", "not valid JSON: " + deep});
    try {
        // Comments are allowed: generated files name their generator in a header comment.
        return Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::exception& e) {
        throw ContentError(ContentIssue{file, "", "not valid JSON: " + parseMessage(e.what())});
    }
}

Template shapeTemplate(std::string name, Json& j, std::string file) {
    TemplateParser parser(file);
    TemplateNode root = parser.node(j, JsonPointer(), 0);
    if (!parser.issues().empty()) throw ContentError(std::move(parser.issues()));
    return Template{std::move(name), std::move(file), std::move(root)};
}

// The whole file in one buffer of its size.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!in || ec) throw ContentError(ContentIssue{file.string(), "", "cannot read the file"});
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

Template readTemplateFile(const std::filesystem::path& file) {
    Json j;
    {
        // The text goes before the tree is shaped: of the three, at most two are held at once.
        const std::string text = readText(file);
        j = parseTemplateJson(text, file.string());
    }
    return shapeTemplate(file.stem().string(), j, file.string());
}

}  // namespace

// One instantiation: builds the whole tree first, then reads every component's fields, so node
// paths can point anywhere in the tree. Problems are collected; the caller decides what to do.
class TemplateBuild {
public:
    // Included templates come from `includes` (a check's own reader) or else from the library.
    using Includes = std::function<const Template*(std::string_view)>;
    TemplateBuild(const TemplateLibrary& library, Engine& engine, Includes includes = {})
        : library_(library), engine_(engine), includes_(std::move(includes)) {}

    GameObject& run(const Template& t, Transform* parent) {
        including_.push_back(&t);
        GameObject& root = node(t, t.root, parent, nullptr, true);
        including_.pop_back();
        for (const Pending& p : pending_) {
            FieldContext ctx;
            ctx.file = p.file;
            ctx.root = p.root;
            ctx.assets = library_.assets_;
            ctx.makeAssets = makesAssets;
            ctx.components = &library_.components_;
            p.entry->readFields(*p.component, p.declared->fields, ctx, p.declared->at / "fields");
            appendNew(issues, ctx.issues);
        }
        return root;
    }

    std::vector<ContentIssue> issues;
    // False for a check: assets are looked up by name and none is made (a check draws nothing).
    bool makesAssets = true;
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
        const Template* included = includes_ ? includes_(n.include) : library_.find(n.include);
        // By name: a check reads its own copy of the template it builds, apart from the includes'.
        const bool cycle = included && std::find_if(including_.begin(), including_.end(), [&](const Template* t) {
                                           return t->name == included->name;
                                       }) != including_.end();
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
    Includes includes_;
    std::vector<Pending> pending_;
    std::vector<const Template*> including_;
};

const Template& TemplateLibrary::loadFile(const std::filesystem::path& file) {
    return loadString(file.stem().string(), readText(file), file.string());
}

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
    return templates_.emplace(std::move(name), std::move(t)).first->second;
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

namespace {

// At most this many templates are checked at once, each by its own thread. A thread's heap keeps
// the pages of the largest file it held, so the check holds about that many large files' worth;
// shared looks keep the levels, the largest files by count, small enough for every thread.
constexpr unsigned kMaxCheckWorkers = 8;
constexpr std::uintmax_t kLargeFileBytes = 24 * 1024;

// Hands out the jobs: the large ones largest first, so that no big file starts last and keeps the
// others waiting, and the small ones smallest first from the other end.
class CheckQueue {
public:
    // The first `leading` jobs go before the others, whatever their size. The large jobs marked
    // `late` (what the leading ones include) go after the other large ones: by then a leading
    // build has most likely passed them, and a thread that built one again would do it for nothing.
    CheckQueue(std::vector<std::uintmax_t> sizes, size_t leading, const std::vector<bool>& late)
        : sizes_(std::move(sizes)), order_(sizes_.size()), leading_(leading) {
        for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
        const auto rank = [&](size_t job) {
            const bool large = sizes_[job] >= kLargeFileBytes;
            return std::tuple(large, large && !late[job], sizes_[job]);
        };
        std::stable_sort(order_.begin() + static_cast<long>(leading), order_.end(),
                         [&](size_t a, size_t b) { return rank(a) > rank(b); });
        back_ = order_.size();
    }

    // The next job's index, or nothing once every job is handed out. While a leading job runs, the
    // large ones wait if small ones are left: what the leading ones include whole (the largest
    // files, often) then need no build of their own.
    std::optional<size_t> take() {
        const std::lock_guard lock(mutex_);
        if (front_ == back_) return std::nullopt;
        const bool smallLeft = back_ - 1 >= leading_ && sizes_[order_[back_ - 1]] < kLargeFileBytes;
        if (front_ < leading_ || leadingDone_ == leading_ || !smallLeft) return order_[front_++];
        return order_[--back_];
    }
    // Whether every leading job is done now.
    bool done(size_t job) {
        const std::lock_guard lock(mutex_);
        if (job < leading_) ++leadingDone_;
        return leadingDone_ == leading_;
    }
    void stop() {
        const std::lock_guard lock(mutex_);
        front_ = back_;
    }

private:
    std::vector<std::uintmax_t> sizes_;
    std::vector<size_t> order_;
    size_t leading_ = 0;
    std::mutex mutex_;
    size_t front_ = 0;
    size_t back_ = 0;
    size_t leadingDone_ = 0;
};

// The templates a check reads: those resident when it starts, and the files, each read once while
// any build uses it (one template checked and the others it includes) and let go when the last
// build using it is done, unless it is small and was read before: that one stays to the end.
// Safe to use from many threads; touches nothing of the library.
class CheckReads {
public:
    // `small` names the files small enough to keep once read twice.
    CheckReads(std::map<std::string, const Template*, std::less<>> resident,
               std::map<std::string, std::filesystem::path, std::less<>> files,
               const std::set<std::string, std::less<>>& small)
        : resident_(std::move(resident)), files_(std::move(files)) {
        for (const auto& [name, file] : files_) slots_[name].small = small.count(name) != 0;
    }

    // Null for an unknown name; throws the file's problems for one that cannot be read. Every
    // call that returns is paired with a done() once the caller no longer looks at the template.
    const Template* use(std::string_view name) {
        if (const auto it = resident_.find(name); it != resident_.end()) return it->second;
        const auto slot = slots_.find(name);
        if (slot == slots_.end()) return nullptr;
        Slot& s = slot->second;
        const std::lock_guard lock(s.mutex);
        if (!s.parsed && s.issues.empty()) {
            try {
                s.parsed = readTemplateFile(files_.find(name)->second);
                // Many levels include the same looks: a small file read a second time is kept.
                s.kept = ++s.reads > 1 && s.small;
            } catch (const ContentError& e) {
                s.issues = e.issues();  // kept: a broken file is reported alike to every user
            }
        }
        if (!s.parsed) throw ContentError(s.issues);
        ++s.users;
        return &*s.parsed;
    }

    void done(std::string_view name) {
        const auto slot = slots_.find(name);
        if (slot == slots_.end()) return;
        Slot& s = slot->second;
        std::optional<Template> unused;  // freed after the lock: a large tree takes a while
        {
            const std::lock_guard lock(s.mutex);
            if (--s.users == 0 && s.parsed && !s.kept) {
                unused.emplace(std::move(*s.parsed));
                s.parsed.reset();
            }
        }
    }

    // Lets go of what was kept; called once no build runs.
    void dropKept() {
        for (auto& [name, s] : slots_)
            if (s.kept && s.users == 0) s.parsed.reset();
    }

    // Templates built whole, without a problem, as the include of another: building them again on
    // their own finds nothing more (an included template builds with its own root for its paths).
    void passed(const std::vector<std::string>& names) {
        const std::lock_guard lock(mutex_);
        passed_.insert(names.begin(), names.end());
    }
    bool passedAlready(std::string_view name) {
        const std::lock_guard lock(mutex_);
        return passed_.count(name) != 0;
    }

private:
    struct Slot {
        std::mutex mutex;
        std::optional<Template> parsed;
        std::vector<ContentIssue> issues;
        int users = 0;
        int reads = 0;
        bool small = false;
        bool kept = false;
    };
    const std::map<std::string, const Template*, std::less<>> resident_;
    const std::map<std::string, std::filesystem::path, std::less<>> files_;
    std::map<std::string, Slot, std::less<>> slots_;  // made up front: only the slots change
    std::mutex mutex_;
    std::set<std::string, std::less<>> passed_;
};

}  // namespace

std::vector<ContentIssue> TemplateLibrary::check(const std::function<void(const Template&)>& visit) const {
    // Each template is checked on its own: built in a private engine under an inactive holder so no
    // component of the game ever wakes, then let go. Workers touch nothing of the library but what
    // stays put while they run; only `visit` may read more, one call at a time, and what it reads
    // is released at the end.
    struct Job {
        std::string name;
    };
    std::vector<Job> jobs;
    std::vector<std::uintmax_t> sizes;
    std::map<std::string, const Template*, std::less<>> resident;
    std::set<std::string, std::less<>> residentNames;
    std::error_code ec;
    for (const auto& [name, t] : templates_) {
        resident.emplace(name, &t);
        residentNames.insert(name);
        jobs.push_back({name});
        sizes.push_back(0);  // holds nothing new of its own
    }
    std::set<std::string, std::less<>> smallFiles;
    for (const auto& [name, file] : unread_) {
        const std::uintmax_t size = std::filesystem::file_size(file, ec);
        jobs.push_back({name});
        sizes.push_back(ec ? 0 : size);
        if (!ec && size < kLargeFileBytes) smallFiles.insert(name);
    }
    // What the resident templates include, named in their nodes.
    std::set<std::string, std::less<>> included;
    const std::function<void(const TemplateNode&)> includes = [&](const TemplateNode& n) {
        if (!n.include.empty()) included.insert(n.include);
        for (const TemplateNode& child : n.children) includes(child);
    };
    for (const auto& [name, t] : templates_) includes(t.root);
    std::vector<bool> late;
    // The large ones are read ahead, each by a thread of its own, while the leading builds run: the
    // leading scene that includes them whole, the longest build of all, then finds them read.
    std::vector<std::string> ahead;
    for (size_t i = 0; i < jobs.size(); ++i) {
        late.push_back(included.count(jobs[i].name) != 0);
        if (late.back() && sizes[i] >= kLargeFileBytes) ahead.push_back(jobs[i].name);
    }
    CheckReads reads(std::move(resident), unread_, smallFiles);
    // What is resident first: it is what the game builds first, and it includes most.
    CheckQueue queue(std::move(sizes), residentNames.size(), late);

    std::vector<std::vector<ContentIssue>> found(jobs.size());
    std::mutex visiting;
    std::mutex failing;
    std::exception_ptr failure;
    auto checkOne = [&](const Job& job, std::vector<ContentIssue>& issues) {
        if (!visit && reads.passedAlready(job.name)) return;
        std::vector<std::string> used;
        struct Done {
            CheckReads& reads;
            std::vector<std::string>& used;
            ~Done() {
                for (const std::string& name : used) reads.done(name);
            }
        } done{reads, used};
        auto use = [&](std::string_view name) {
            const Template* t = reads.use(name);
            if (t) used.emplace_back(name);
            return t;
        };
        const Template* t = use(job.name);
        if (!reads.passedAlready(job.name)) {
            Engine scratch;
            GameObject& holder = scratch.createGameObject("check");
            holder.setActive(false);
            TemplateBuild b(*this, scratch, use);
            b.makesAssets = false;
            b.run(*t, &holder.transform());
            if (b.issues.empty()) reads.passed(b.includes);
            issues = std::move(b.issues);
        }
        if (visit) {
            const std::lock_guard lock(visiting);
            visit(*t);
        }
    };
    // Read ahead and held until the leading builds are done, or the check is.
    std::mutex holding;
    std::vector<std::string> held;
    auto readAhead = [&](const std::string& name) {
        try {
            if (!reads.use(name)) return;
        } catch (...) {
            return;  // its own job meets it again and reports it
        }
        const std::lock_guard lock(holding);
        held.push_back(name);
    };
    auto letGo = [&] {
        std::vector<std::string> names;
        {
            const std::lock_guard lock(holding);
            names.swap(held);
        }
        for (const std::string& name : names) reads.done(name);
    };
    auto work = [&](const std::string* first) {
        if (first) readAhead(*first);
        while (const std::optional<size_t> job = queue.take()) {
            try {
                checkOne(jobs[*job], found[*job]);
            } catch (const ContentError& e) {
                // A file that cannot be read, this one or one it includes.
                found[*job] = e.issues();
            } catch (...) {
                const std::lock_guard lock(failing);
                if (!failure) failure = std::current_exception();
                queue.stop();
            }
            if (queue.done(*job)) letGo();
        }
    };
    const unsigned workers = std::min<unsigned>({std::max(1u, std::thread::hardware_concurrency()), kMaxCheckWorkers,
                                           static_cast<unsigned>(std::max<size_t>(1, jobs.size()))});
    {
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < workers; ++i)
            helpers.emplace_back(work, i <= ahead.size() ? &ahead[i - 1] : nullptr);
        work(nullptr);
    }
    letGo();
    reads.dropKept();
#if defined(__GLIBC__)
    // The workers' heaps hold what they freed; handing it back keeps the game's peak down.
    malloc_trim(0);
#endif
    if (failure) std::rethrow_exception(failure);

    // What `visit` read beyond the resident templates is let go.
    std::vector<std::string> read;
    for (const auto& [name, t] : templates_)
        if (!residentNames.count(name)) read.push_back(name);
    for (const std::string& name : read) release(name);

    // In the library's name order, whatever order the workers finished in.
    std::vector<ContentIssue> all;
    for (const std::vector<ContentIssue>& issues : found) appendNew(all, issues);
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
