/*
 * Keeps a single driver figure from level to level, stands it at the start line and sends it into
 * the car. Setup builds or reuses curMan and must come before Jump, which does nothing without a
 * figure. Both also do nothing on the first run, and cur tells which holder is the one in charge.
 */
#include "game/track/FuckingHuman.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/car/Car.h"
#include "game/core/AnimString.h"
#include "game/core/AssetHolder.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"

namespace {
constexpr const char* kHumanInToGame = "InToGame";
}

void FuckingHuman::awake() {
    // A later holder removes itself and leaves cur alone, so the earlier one keeps its figure.
    if (FuckingHuman* old = cur.get(); old && old != this) {
        engine().destroy(gameObject());
        return;
    }
    cur = rs::Ref<FuckingHuman>(this);
    engine().dontDestroyOnLoad(gameObject());
}

void FuckingHuman::start() {
    if (cur.get() == this) Setup();
}

void FuckingHuman::onDestroy() {
    // A duplicate being destroyed must not clear the reference to the holder that stays.
    if (cur.get() == this) cur.reset();
}

bool FuckingHuman::IsFirstRun() const {
    const int level = DataManager::ins ? DataManager::ins->gameData.level : 0;
    // Only the key's presence counts, not its value. With no DataManager the level is taken as 0.
    return level == 0 && !engine().system<rs::Services>().prefs().has(kHumanInToGame);
}

void FuckingHuman::Setup() {
    const bool inToGame = engine().system<rs::Services>().prefs().has(kHumanInToGame);
    rs::log::info(std::string("SETUP ") + (inToGame ? "True" : "False"));
    if (IsFirstRun()) return;
    const HumanType type = DataManager::ins ? DataManager::ins->gameData.curHumanType : HumanType::Dapperman;
    if (!curMan || curMan->humanType != type) {
        // The old figure goes before the new one is looked up, so a failed lookup leaves curMan
        // empty and Jump then does nothing.
        if (ManMan* old = curMan.get()) engine().destroyImmediate(old->gameObject());
        curMan.reset();
        const AssetHolder* assets = AssetHolder::ins.get();
        const GameContent* content = engine().findSystem<GameContent>();
        // The character type doubles as the index into theBoys, so the list must keep the enum's
        // order.
        const auto index = static_cast<size_t>(type);
        if (!assets || !content || index >= assets->theBoys.size()) {
            rs::log::warning("driver: no figure for the chosen character");
            return;
        }
        rs::GameObject& figure = content->instantiate(assets->theBoys[index], &transform());
        curMan = rs::Ref<ManMan>(figure.getComponent<ManMan>());
        if (!curMan) {
            rs::log::warning("driver: template \"" + assets->theBoys[index] + "\" has no ManMan");
            engine().destroyImmediate(figure);
            return;
        }
        if (rs::Animator* anim = curMan->anim.get()) anim->SetTrigger(AnimString::IDLE);
    }
    rs::Transform& t = curMan->transform();
    // A reused figure may still be as Jump left it, shrunk to nothing and parented to the car, so
    // scale, parent, position and rotation are all set again.
    t.setLocalScale(rs::Vec3(kStandScale));
    t.setParent(nullptr, true);
    engine().dontDestroyOnLoad(curMan->gameObject());
    t.setPosition(transform().position() + rs::Vec3(0, kStandHeight, 0));
    t.setEulerAngles({0, kStandYaw, 0});
}

void FuckingHuman::Jump() {
    const bool inToGame = engine().system<rs::Services>().prefs().has(kHumanInToGame);
    rs::log::info(std::string("JUMP ") + (inToGame ? "True" : "False"));
    if (IsFirstRun() || !curMan) return;
    ManMan& man = *curMan;
    if (rs::Animator* anim = man.anim.get()) anim->SetTrigger(AnimString::JUMP);
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    rs::Transform& t = man.transform();
    tweens.scale(t, 0.0f, kJumpSeconds).setEase(rs::Ease::InSine).setLink(man.gameObject());
    // Parented before the jump starts, because the target is local: zero is then the car's own
    // origin, even while the car moves. The shrink takes the same 0.42 seconds, so the figure
    // vanishes as it lands.
    if (Car* car = Car::cur.get()) t.setParent(&car->transform(), true);
    tweens.jump(t, rs::Vec3(0), kJumpHeight, 1, kJumpSeconds, rs::TweenSpace::Local).setLink(man.gameObject());
}
