/*
 * Drives the car at the fat men while their ending runs. On each turn that passes its guards, act
 * looks up the nearest man still standing ahead, then puts the finger down or, if it is already
 * down, steers by the sideways distance to him. No target is kept between turns, so the choice
 * follows the stage's list as men fall.
 */
#include "game/endings/FatManBot.h"

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/core/Screen.h"
#include "game/core/AnimString.h"
#include "game/endings/EndPlace.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapInstance.h"
#include "game/runner/MapTunning.h"
#include "game/runner/PlayerCon.h"
#include "game/track/Zombies.h"

namespace {

class FatManBot : public BotSkill {
public:
    bool act(Autoplayer& bot, double now) override {
        PlayerCon* player = bot.player();
        if (!player || !player->IsEndRunning || !player->isMovable || !bot.ready(now)) return false;
        const std::optional<float> aim = manAhead(*player);
        if (!aim) return false;
        // Pressing and steering take separate turns, since steerTo is reached only with the finger
        // already down.
        if (!bot.fingerDown()) {
            const rs::Screen& screen = bot.engine().system<rs::Screen>();
            bot.press({static_cast<float>(screen.width()) * 0.5f, static_cast<float>(screen.height()) * 0.72f});
        } else {
            bot.steerTo(*player, *aim);
        }
        return true;
    }

private:
    // The lateral place of the nearest standing man ahead, else none.
    static std::optional<float> manAhead(const PlayerCon& player) {
        const auto* map = dynamic_cast<const MapTunning*>(MapInstance::Cur.get());
        const EndPlace* stage = EndPlace::cur.get();
        if (!map || !stage || map->ChosenEnding() != MapTunning::EndingKind::FatMan || !stage->fatManObject ||
            !stage->fatManObject->activeInHierarchy())
            return std::nullopt;
        const rs::Vec3 at = player.transform().position();
        std::optional<float> best;
        float nearest = 1e9f;
        for (const auto& man : stage->fatManTransList) {
            const FatMan* hazard = man ? man->getComponent<FatMan>() : nullptr;
            const rs::Animator* anim = hazard ? hazard->anim.get() : nullptr;
            // A man counts as fallen as soon as his trigger is set, even if the animator has not
            // entered the state yet.
            if (!anim || anim->IsInState("Die") || anim->IsTriggerSet(AnimString::DIE)) continue;
            const rs::Vec3 p = man->transform().position();
            // With the car at z 100 and men at 95, 112 and 108, the first is behind and skipped,
            // 112 sets nearest to 12, then 108 wins with 8.
            if (p.z < at.z || p.z - at.z > nearest) continue;
            nearest = p.z - at.z;
            // An offset from the car, not a world place: a man at x 1.5 and a car at -0.5 give 2.
            best = p.x - at.x;
        }
        return best;
    }
};

}  // namespace

std::unique_ptr<BotSkill> MakeFatManBot() { return std::make_unique<FatManBot>(); }
