#pragma once
// One instantiation of a template: the tree first, then every component's fields, so node paths
// can point anywhere in the tree. Problems are collected; the caller decides what to do.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/Engine.h"

namespace rs {

// Adds the issues of `from` that `to` does not hold yet.
void appendNew(std::vector<ContentIssue>& to, const std::vector<ContentIssue>& from);

// The most nodes one instantiation may make, includes and all. The largest tree the game builds
// has under 3,000; includes that fan out (each including the next twice) would otherwise grow
// a small file to millions of objects and gigabytes before anything is said.
constexpr size_t kMaxTemplateNodes = 25000;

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
            ctx.hasTemplate = hasTemplate ? hasTemplate : [this](std::string_view name) { return library_.has(name); };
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
    // Whether a template exists, for fields that name one; the library's when not given.
    std::function<bool(std::string_view)> hasTemplate;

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
        // An include makes no node of its own: the included root is the one.
        if (n.include.empty() && ++nodes_ > kMaxTemplateNodes) {
            // Said of the template being built, whose tree it is; one node stands for the rest,
            // which is neither built nor read.
            if (nodes_ == kMaxTemplateNodes + 1)
                fail(*including_.front(), JsonPointer(),
                     "the tree grows past " + std::to_string(kMaxTemplateNodes) +
                         " nodes with its includes (templates that include each other over and over?)");
            return engine_.createGameObject(n.name.value_or("GameObject"), parent);
        }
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
    size_t nodes_ = 0;
};

}  // namespace rs
