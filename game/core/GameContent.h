#pragma once
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/content/AssetRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/Engine.h"

// The content check's verdict when it found problems: every one of them, by file and pointer.
class ContentRefused : public rs::ContentError {
public:
    using rs::ContentError::ContentError;
};

// The authored content: every template under content/, the component types it may name, the
// named assets it refers to, and the registry lists (screens, levels, cars).
class GameContent : public rs::EngineSystem {
public:
    explicit GameContent(rs::Engine& engine);
    ~GameContent() override;

    // The content folder: $ROADSMITH_CONTENT, else the source tree's content/.
    static std::filesystem::path defaultFolder();

    // Loads every template and the registry lists; throws rs::ContentError naming file and field.
    // Every template is checked too, unless `checkStamp` names a stamp recording that this very
    // content (and this very program) passed the check before. The check runs on threads of its
    // own while the caller goes on; awaitCheck() gives its verdict, and records a pass in the stamp.
    void load(const std::filesystem::path& folder, const std::filesystem::path& checkStamp = {});
    bool loaded() const { return loaded_; }
    // The folder load() read.
    const std::filesystem::path& folder() const { return folder_; }
    // Waits for the check load() started, if it has not ended; throws ContentRefused naming every
    // problem it found (again on every call). The first frame waits here before anything is drawn.
    void awaitCheck() const;
    void onStage(rs::FrameStage stage) override;
    // Every problem in the content folder, without instantiating anything.
    static std::vector<rs::ContentIssue> check(const std::filesystem::path& folder);

    rs::ComponentRegistry& components() { return components_; }
    rs::AssetRegistry& assets() { return assets_; }
    const rs::AssetRegistry& assets() const { return assets_; }
    rs::TemplateLibrary& templates() { return templates_; }

    // A level, a scene, a screen and the scenes' one-off parts are built once: their parsed form
    // is not kept after.
    rs::GameObject& instantiate(const std::string& name, rs::Transform* parent = nullptr) const;
    // Builds the model of character `humanIndex` (by HumanType) inside `place`, unless it holds one.
    void buildCharacterIn(rs::GameObject* place, size_t humanIndex) const;

    struct Registry {
        std::vector<std::string> screens;
        std::vector<std::string> levels;
        std::vector<std::string> cars;
        std::vector<int> carStartValues;
        std::vector<std::string> theBoys;  // character templates by HumanType
        std::map<std::string, std::string> screenTypes;  // each listed screen's class, noted at load
    };
    const Registry& registry() const { return registry_; }
    // The screen class a screen template's root carries, or empty.
    std::string screenTypeOf(const std::string& templateName) const;

    // What the check's verdict depends on besides the content: the program and its component types.
    std::string checkerIdentity() const;

private:
    static void addTemplateFolders(const std::filesystem::path& folder, rs::TemplateLibrary& templates);
    static void loadInto(const std::filesystem::path& folder, rs::TemplateLibrary& templates, Registry& registry);
    static std::vector<rs::ContentIssue> checkTemplates(const std::filesystem::path& folder,
                                                        const rs::ComponentRegistry& components,
                                                        rs::AssetRegistry assets);

    rs::ComponentRegistry components_;
    rs::AssetRegistry assets_;
    rs::TemplateLibrary templates_;
    Registry registry_;
    std::filesystem::path folder_;
    bool loaded_ = false;
    mutable int building_ = 0;  // nested instantiate calls under way
    // The check under way (or the look at the stamp that made it unneeded), and where a pass is
    // recorded; its problems once it has ended.
    struct CheckVerdict {
        std::vector<rs::ContentIssue> issues;
        std::string passedVersion;  // the version a check passed, to record; empty when none ran
    };
    mutable std::future<CheckVerdict> check_;
    std::filesystem::path checkStamp_;
    mutable std::vector<rs::ContentIssue> refused_;
};

// Loads anims/*.json into `assets` as animator controllers; throws rs::ContentError.
void loadAnimators(const std::filesystem::path& folder, rs::AssetRegistry& assets);
// Every component type content may name, engine and game alike.
void registerComponentTypes(rs::ComponentRegistry& registry);
// Whether a registered type name is a screen class.
bool isScreenType(const std::string& typeName);
// Named assets content may refer to (meshes, materials, fonts ...).
void registerBuiltinAssets(rs::AssetRegistry& assets);
