/*
 * Lends out effect objects and takes them back for reuse. Pop prefers an idle object from the
 * type's stack and builds one from its template only when none is left; Push hides the object and
 * returns it. A popped object is not tracked, so one that is never pushed back is not reused.
 */
#include "game/track/ProjectileManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/core/GameContent.h"

void ProjectileManager::describe(rs::FieldList<ProjectileManager>& f) {
    f.inherit<SingleTons<ProjectileManager>>().field("projectileSO", &ProjectileManager::projectileSO);
}

void ProjectileManager::awake() {
    SingleTons<ProjectileManager>::awake();
    if (!isAwakable) return;
    grandPool.assign(kProjectileTypeCount, {});
}

ProjectileVariation* ProjectileManager::create(ProjectileType projectileType) {
    const auto index = static_cast<size_t>(projectileType);
    const GameContent* content = engine().findSystem<GameContent>();
    // The type's number is its index in the template list, so the list must keep the order of
    // ProjectileType.
    if (!content || index >= projectileSO.projectiles.size()) {
        rs::log::error("effects: no template for effect type " + std::to_string(index));
        return nullptr;
    }
    try {
        rs::GameObject& object = content->instantiate(projectileSO.projectiles[index]);
        if (auto* v = object.getComponent<ProjectileVariation>()) return v;
        rs::log::error("effects: template \"" + projectileSO.projectiles[index] + "\" has no ProjectileVariation");
        // Without the component the object could never be pooled, so it is destroyed instead of
        // being left in the scene.
        engine().destroyImmediate(object);
    } catch (const rs::ContentError& e) {
        for (const rs::ContentIssue& issue : e.issues()) rs::log::error("content: " + issue.text());
    }
    return nullptr;
}

ProjectileVariation* ProjectileManager::Pop(ProjectileType projectileType, const rs::Vec3& position,
                                            const rs::Quat& rotation) {
    const auto index = static_cast<size_t>(projectileType);
    if (index >= grandPool.size()) return nullptr;
    auto& stack = grandPool[index];
    ProjectileVariation* v = nullptr;
    // An idle effect destroyed behind the pool's back reads as empty and is dropped.
    while (!v && !stack.empty()) {
        v = stack.back().get();
        stack.pop_back();
    }
    if (!v) v = create(projectileType);
    if (!v) return nullptr;
    // Placed before it is activated, so it never shows at the spot where it was last used.
    v->transform().setPositionAndRotation(position, rotation);
    v->gameObject().setActive(true);
    return v;
}

void ProjectileManager::Push(ProjectileVariation& variation) {
    const auto index = static_cast<size_t>(variation.projectileType);
    // An object with an unknown type is not stored, but it is still hidden below.
    if (index < grandPool.size()) {
        auto& stack = grandPool[index];
        if (std::find(stack.begin(), stack.end(), &variation) == stack.end())
            stack.push_back(rs::Ref<ProjectileVariation>(&variation));
    }
    variation.gameObject().setActive(false);
    // RootScale is applied only when the flag says the scale was changed, then the flag is cleared
    // for the next use.
    if (variation.IsScaleChanged) {
        variation.transform().setLocalScale(variation.RootScale);
        variation.IsScaleChanged = false;
    }
}
