#include "game/core/GameContent.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentStamp.h"
#include "engine/storage/Json.h"
#include "game/runner/PlayerCon.h"
#include "game/runner/RoadRules.h"

namespace {
// Template folders; names are file stems and must be unique. Every file is known by name at start
// and read when first used, so a run pays for what it builds (its scenes and screens, one level,
// one car and its parts); the content check reads them all.
constexpr const char* kTemplateFolders[] = {"scenes", "screens", "effects", "catalogue", "characters", "hazards",
                                            "track",  "endings", "house",  "levels",    "cars", "parts", "looks"};
// Screens the game flow opens by type; a registry without one of them cannot run the game.
constexpr const char* kRequiredScreens[] = {"CanvasMainMenu", "CanvasGamePlay", "CanvasFloatingCurrency", "CanvasTransit",
                                            "CanvasInet"};
constexpr const char* kRequiredScenes[] = {"Boot", "Managers", "Gameplay"};
// Trees the game builds once and keeps (the scenes' one-of-a-kind parts): their parsed form is
// dropped after the build like a level's, and read again should one be built anew.
constexpr const char* kBuiltOnce[] = {"House", "CharacterShop", "EndPlace", "ModelIconic"};
}  // namespace

GameContent::GameContent(rs::Engine&) : templates_(components_, &assets_) {
    registerComponentTypes(components_);
    registerBuiltinAssets(assets_);
}

std::filesystem::path GameContent::defaultFolder() {
    if (const char* env = std::getenv("ROADSMITH_CONTENT"); env && *env) return env;
    return RS_CONTENT_DIR;
}

// The animator controllers under anims/, named by file stem, before any template names one.
void loadAnimators(const std::filesystem::path& folder, rs::AssetRegistry& assets) {
    if (!std::filesystem::is_directory(folder / "anims")) return;
    for (auto& [name, controller] : rs::AnimatorController::loadDirectory(folder / "anims"))
        assets.add<rs::AnimatorController>(name, controller);
}

void GameContent::addTemplateFolders(const std::filesystem::path& folder, rs::TemplateLibrary& templates) {
    for (const char* sub : kTemplateFolders)
        if (std::filesystem::is_directory(folder / sub)) templates.addDirectoryUnread(folder / sub);
}

void GameContent::loadInto(const std::filesystem::path& folder, rs::TemplateLibrary& templates, Registry& registry) {
    addTemplateFolders(folder, templates);
    const std::filesystem::path file = folder / "registry.json";
    std::ifstream in(file);
    if (!in) throw rs::ContentError(rs::ContentIssue{file.string(), "", "the content registry is missing"});
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (std::string deep = rs::json::depthError(text); !deep.empty())
        throw rs::ContentError(rs::ContentIssue{file.string(), "", "not valid JSON: " + deep});
    const rs::Json j = rs::Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw rs::ContentError(rs::ContentIssue{file.string(), "", "expected a JSON object"});
    auto names = [&](const char* key, std::vector<std::string>& out) {
        const auto it = j.find(key);
        if (it == j.end()) return;
        if (!it->is_array())
            throw rs::ContentError(rs::ContentIssue{file.string(), std::string("/") + key, "expected an array of names"});
        for (size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_string())
                throw rs::ContentError(rs::ContentIssue{file.string(), std::string("/") + key + "/" + std::to_string(i),
                                                        "expected a template name, got " + rs::describeJson((*it)[i])});
            const std::string name = (*it)[i];
            if (!templates.has(name))
                throw rs::ContentError(rs::ContentIssue{file.string(), std::string("/") + key + "/" + std::to_string(i),
                                                        "no template named \"" + name + "\""});
            out.push_back(name);
        }
    };
    names("screens", registry.screens);
    names("levels", registry.levels);
    names("cars", registry.cars);
    names("theBoys", registry.theBoys);
    if (registry.levels.empty())
        throw rs::ContentError(rs::ContentIssue{file.string(), "/levels", "the game needs at least one level"});
    for (const char* scene : kRequiredScenes)
        if (!templates.find(scene))
            throw rs::ContentError(rs::ContentIssue{folder.string(), "", std::string("the game needs the scene template \"") +
                                                                               scene + "\""});
    std::vector<std::string> missing;
    for (const char* type : kRequiredScreens) {
        bool found = false;
        for (const std::string& name : registry.screens)
            for (const rs::TemplateComponent& c : templates.find(name)->root.components) found = found || c.type == type;
        if (!found) missing.push_back(type);
    }
    // Looked at only to check them and note each screen's class: each is read again when built.
    for (const std::string& name : registry.screens) {
        std::string type;
        for (const rs::TemplateComponent& c : templates.find(name)->root.components)
            if (type.empty() && isScreenType(c.type)) type = c.type;
        registry.screenTypes.emplace(name, std::move(type));
        templates.release(name);
    }
    // The scenes stay read: they are small, and the boot builds them next, which lets them go.
    if (!missing.empty()) {
        std::string list;
        for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
        throw rs::ContentError(rs::ContentIssue{file.string(), "/screens", "the game needs a screen for " + list});
    }
    if (const auto it = j.find("carStartValues"); it != j.end()) {
        if (!it->is_array()) throw rs::ContentError(rs::ContentIssue{file.string(), "/carStartValues", "expected an array of integers"});
        for (size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_number_integer())
                throw rs::ContentError(rs::ContentIssue{file.string(), "/carStartValues/" + std::to_string(i),
                                                        "expected an integer, got " + rs::describeJson((*it)[i])});
            registry.carStartValues.push_back((*it)[i]);
        }
    }
}

void GameContent::load(const std::filesystem::path& folder, const std::filesystem::path& checkStamp) {
    // Every template is checked before the game shows a frame: a bad field stops the boot with its
    // file and pointer instead of failing later inside a frame. Unchanged content passed it already.
    // Whether it did takes a hash of every content file, so that too goes on the check's thread,
    // alongside the boot's own reading below, and the check follows it there when it is needed.
    // The check reads a library of its own (its own templates and assets), so nothing the boot
    // reads, builds or releases meanwhile is shared with it. The component types are shared:
    // nothing changes them after construction. It takes a copy of the named assets made so far.
    const std::string identity = checkStamp.empty() ? std::string() : checkerIdentity();
    check_ = std::async(std::launch::async, [folder, checkStamp, identity, &components = components_,
                                             assets = assets_]() mutable {
        CheckVerdict verdict;
        const std::string version = identity.empty() ? std::string() : rs::contentVersion(folder, identity);
        if (!version.empty() && rs::CheckStamp(checkStamp).matches(version)) return verdict;
        verdict.issues = checkTemplates(folder, components, std::move(assets));
        if (verdict.issues.empty()) verdict.passedVersion = version;
        return verdict;
    });
    checkStamp_ = checkStamp;
    loadAnimators(folder, assets_);
    loadInto(folder, templates_, registry_);
    folder_ = folder;
    loaded_ = true;
}

GameContent::~GameContent() {
    // The check reads the component types: it ends before they go, however the run ended.
    if (check_.valid()) check_.wait();
}

void GameContent::awaitCheck() const {
    if (check_.valid()) {
        CheckVerdict verdict = check_.get();
        refused_ = std::move(verdict.issues);
        if (refused_.empty() && !verdict.passedVersion.empty()) rs::CheckStamp(checkStamp_).record(verdict.passedVersion);
    }
    if (!refused_.empty()) throw ContentRefused(refused_);
}

void GameContent::onStage(rs::FrameStage stage) {
    if (stage == rs::FrameStage::PreRender) awaitCheck();
}

// What the boot's check reads: every template folder, the animators the templates name, and the
// scenes read first, as the boot's own library holds them, so their builds lead the check.
std::vector<rs::ContentIssue> GameContent::checkTemplates(const std::filesystem::path& folder,
                                                          const rs::ComponentRegistry& components,
                                                          rs::AssetRegistry assets) {
    rs::TemplateLibrary templates(components, &assets);
    try {
        // A check looks assets up by name and makes none: the animators need only their names,
        // those loadAnimators gives them (the boot reads them whole, and refuses one it cannot).
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "anims", ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                assets.addLazy<rs::AnimatorController>(entry.path().stem().string(), [] { return nullptr; });
        addTemplateFolders(folder, templates);
        for (const char* scene : kRequiredScenes) templates.find(scene);
    } catch (const rs::ContentError& e) {
        return e.issues();
    }
    return templates.check();
}

std::string GameContent::checkerIdentity() const {
    // Without knowing which program judged the content, no verdict is reused.
    std::string id = rs::executableIdentity();
    if (id.empty()) return id;
    for (const std::string& type : components_.names()) {
        id += "\n" + type;
        for (const rs::FieldSet::Field& f : components_.find(type)->fields->fields()) id += " " + f.name + ":" + f.expected;
    }
    return id;
}

void GameContent::buildCharacterIn(rs::GameObject* place, size_t humanIndex) const {
    if (!place || place->transform().childCount() > 0 || humanIndex >= registry().theBoys.size()) return;
    instantiate(registry().theBoys[humanIndex], &place->transform());
}

rs::GameObject& GameContent::instantiate(const std::string& name, rs::Transform* parent) const {
    // A build may build more from its awakes; what it read is let go only once the outermost is done.
    ++building_;
    struct Done {
        const GameContent& c;
        ~Done() { --c.building_; }
    } done{*this};
    rs::GameObject* built = nullptr;
    try {
        built = &templates_.instantiate(name, parent);
    } catch (const rs::ContentError&) {
        // Built before the check's verdict: the check's report names every problem, this among them.
        awaitCheck();
        throw;
    }
    rs::GameObject& made = *built;
    if (building_ > 1) return made;
    auto listed = [](const auto& list, const std::string& n) { return std::find(std::begin(list), std::end(list), n) != std::end(list); };
    if (listed(registry_.levels, name)) templates_.release(name);
    for (const char* scene : kRequiredScenes) templates_.release(scene);
    for (const char* once : kBuiltOnce) templates_.release(once);
    for (const std::string& screen : registry_.screens) templates_.release(screen);
    return made;
}

std::vector<rs::ContentIssue> GameContent::check(const std::filesystem::path& folder) {
    rs::ComponentRegistry components;
    registerComponentTypes(components);
    rs::AssetRegistry assets;
    registerBuiltinAssets(assets);
    rs::TemplateLibrary templates(components, &assets);
    Registry registry;
    std::vector<rs::ContentIssue> animIssues = rs::AnimatorController::checkDirectory(folder / "anims");
    if (!animIssues.empty()) return animIssues;
    try {
        loadAnimators(folder, assets);
        loadInto(folder, templates, registry);
    } catch (const rs::ContentError& e) {
        return e.issues();
    }
    RoadRuleLimits limits;
    limits.steerClamp = PlayerCon().MoveClmap;
    limits.runSpeed = PlayerCon().moveForwardSpeed;
    limits.maxEmptySeconds = RoadRuleLimits::kLevelMaxEmptySeconds;
    for (const std::string& car : registry.cars) {
        const rs::Template* t = nullptr;
        try {
            t = templates.find(car);
        } catch (const rs::ContentError&) {
            continue;  // the check below reports it
        }
        if (!t) continue;
        for (const rs::TemplateComponent& c : t->root.components)
            if (const auto size = c.fields.find("colliderSize");
                size != c.fields.end() && size->is_array() && !size->empty() && (*size)[0].is_number())
                limits.carWidth = std::max(limits.carWidth, (*size)[0].get<float>());
    }
    // The road rules look at each level while the check holds it, so no level is read twice. The
    // check visits in no fixed order; the levels' problems are listed in the registry's.
    std::map<std::string, std::vector<rs::ContentIssue>> roadIssues;
    std::vector<rs::ContentIssue> issues = templates.check([&](const rs::Template& t) {
        if (std::find(registry.levels.begin(), registry.levels.end(), t.name) != registry.levels.end())
            roadIssues[t.name] = checkRoadRules(t, templates, limits);
    });
    for (const std::string& level : registry.levels)
        if (auto it = roadIssues.find(level); it != roadIssues.end()) {
            for (rs::ContentIssue& issue : it->second) issues.push_back(std::move(issue));
            roadIssues.erase(it);
        }
    return issues;
}

std::string GameContent::screenTypeOf(const std::string& templateName) const {
    if (const auto it = registry_.screenTypes.find(templateName); it != registry_.screenTypes.end()) return it->second;
    const rs::Template* t = templates_.find(templateName);
    if (!t) return {};
    for (const rs::TemplateComponent& c : t->root.components)
        if (isScreenType(c.type)) return c.type;
    return {};
}
