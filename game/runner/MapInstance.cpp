/*
 * Opens the level's two screens, spawns the traded car and turns the authored road into world
 * waypoints. The road query changes no state, so a run can ask again from wherever the mover now
 * stands. Broken screen content ends in the log, and a missing manager or car template makes the
 * call do nothing or return null.
 */
#include "game/runner/MapInstance.h"

#include <limits>

#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/core/AssetHolder.h"
#include "game/core/GameContent.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasMainMenu.h"
#include "game/screens/CanvasGamePlay.h"

namespace {
template <class T>
void openScreen() {
    // Caught per screen, so a broken HUD does not keep the main menu from opening.
    try {
        UIManager::ins->OpenUI<T>();
    } catch (const rs::ContentError& e) {
        for (const rs::ContentIssue& issue : e.issues()) rs::log::error(issue.text());
    }
}
}  // namespace

void MapInstance::OpenLevelScreens() {
    if (!UIManager::ins) return;
    openScreen<CanvasGamePlay>();
    openScreen<CanvasMainMenu>();
}

rs::GameObject* MapInstance::SetupNewCar(rs::Transform& initTrans) {
    const AssetHolder* assets = AssetHolder::ins.get();
    GameContent* content = engine().findSystem<GameContent>();
    const auto type = static_cast<size_t>(newCarType);
    if (!assets || !content || type >= assets->cars.size()) return nullptr;
    return &content->templates().instantiate(assets->cars[type], nullptr, initTrans.position(), initTrans.rotation());
}

std::vector<rs::Vec3> MapInstance::RunWaypoints(const rs::Vec3& from) const {
    std::vector<rs::Vec3> world;
    world.reserve(roadPath.size() + 1);
    for (const rs::Vec3& p : roadPath) world.push_back(transform().transformPoint(p));
    const rs::Vec3 end = lastRoadPos ? lastRoadPos->transform().position() : transform().position();

    // Continue from the stretch nearest the mover: a restart mid-road (after a jump) keeps going
    // forward instead of driving back to the start.
    size_t next = world.size();
    float best = std::numeric_limits<float>::max();
    // Projects `from` onto each stretch, clamped to its ends: (3,0,1) against (0,0,0)-(10,0,0)
    // gives t = 0.3 and squared distance 1. Fewer than two road points leave `next` past the list,
    // so only the end is returned.
    for (size_t i = 0; i + 1 < world.size(); ++i) {
        const rs::Vec3 a = world[i], ab = world[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? glm::clamp(glm::dot(from - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const rs::Vec3 d = a + ab * t - from;
        if (const float dist = glm::dot(d, d); dist < best) {
            best = dist;
            next = i + 1;
        }
    }
    std::vector<rs::Vec3> out;
    // Points lying on the end are dropped because the end is appended below.
    for (size_t i = next; i < world.size(); ++i)
        if (glm::distance(world[i], end) > 1e-3f) out.push_back(world[i]);
    out.push_back(end);
    return out;
}
