/*
 * Steers the autoplayer towards jump features and presses the plain reward button on the
 * bonus-money panel. The first act() call wraps the bot's chooseSide, so steering runs later, when
 * the bot asks for a side, while the later work of act() is the money panel. The wrapper looks for
 * a line in the lists gathered for the current PlayerCon and falls back on the earlier chooser
 * when there is none.
 */
#include "game/track/JumpsBot.h"

#include <functional>
#include <optional>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasSubMoney.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/PlayerCon.h"
#include "game/track/FuckignPortal.h"
#include "game/track/JumpPad.h"
#include "game/track/MegaJump.h"

namespace {

// How far ahead a pad or a portal draws the car to its line, in metres.
constexpr float kJumpLookAhead = 14.0f;
// A person reads the bonus money before taking it.
constexpr double kReadSeconds = 1.0;

class JumpsBot : public BotSkill {
public:
    bool act(Autoplayer& bot, double now) override {
        if (!wrapped_) wrapChooser(bot);
        return takeBonusMoney(bot, now);
    }

private:
    // The earlier chooser is copied before it is replaced, so the wrapper can still call it;
    // wrapped_ stops a second wrapping, which would nest choosers. The lambda holds this skill and
    // the bot by address, so both must live as long as chooseSide is called.
    void wrapChooser(Autoplayer& bot) {
        wrapped_ = true;
        auto previous = bot.chooseSide;
        bot.chooseSide = [this, previous, &bot](const PlayerCon& player, double time) {
            if (const auto aim = jumpLine(bot.engine(), player)) return *aim;
            return previous ? previous(player, time) : Autoplayer::GentleWeave(player, time);
        };
    }

    // The level's jump features, gathered once per level (they stay in the level).
    void gather(rs::Engine& engine, const PlayerCon& player) {
        // A different PlayerCon stands for a new level and makes the lists be rebuilt.
        if (level_.get() == &player) return;
        level_ = rs::Ref<const PlayerCon>(&player);
        pads_.clear();
        sidePads_.clear();
        megas_.clear();
        portals_.clear();
        // One walk over the scene's components for all four kinds (none of them has subclasses).
        for (rs::Component* c : engine.findObjectsOfType<rs::Component>(true)) {
            // The exact type test is what makes the static_casts below valid; an object of a
            // derived class would be passed over.
            const std::type_info& type = typeid(*c);
            if (type == typeid(JumpPad)) pads_.emplace_back(static_cast<JumpPad*>(c));
            else if (type == typeid(FuckingSideRoadJumpPad)) sidePads_.emplace_back(static_cast<FuckingSideRoadJumpPad*>(c));
            else if (type == typeid(MegaJump)) megas_.emplace_back(static_cast<MegaJump*>(c));
            else if (type == typeid(FuckignPortal)) portals_.emplace_back(static_cast<FuckignPortal*>(c));
        }
    }

    // The line to hold for a feature ahead, or none.
    std::optional<float> jumpLine(rs::Engine& engine, const PlayerCon& player) {
        gather(engine, player);
        for (const auto& m : megas_)
            if (m && m->IsFlying()) return 0.0f;  // the sky road's coins run down its middle
        for (const auto& p : portals_)
            if (p && p->IsRiding()) return 0.0f;
        const rs::Vec3 at = player.transform().position();
        std::optional<float> best;
        float nearest = kJumpLookAhead;
        // Keeps the nearest feature ahead by shrinking the limit with each hit. With the car at z
        // 100, a pad at 112 is taken (12 < 14), then one at 106 replaces it (6 < 12); one at 114
        // is refused, as is anything level or behind. The line is the feature's x minus the
        // player's: 2.5 against 1 gives 1.5.
        auto consider = [&](const rs::Transform& t) {
            const rs::Vec3 p = t.position();
            const float ahead = p.z - at.z;
            if (ahead <= 0.0f || ahead >= nearest) return;
            nearest = ahead;
            best = p.x - at.x;
        };
        for (const auto& pad : pads_)
            if (pad && !pad->isTriiger) consider(pad->transform());
        for (const auto& pad : sidePads_)
            if (pad && !pad->isTriiger) consider(pad->transform());
        for (const auto& portal : portals_)
            if (portal && !portal->isTrigger && portal->gateObject && portal->gateObject->activeInHierarchy())
                consider(portal->gateObject->transform());
        return best;
    }

    bool takeBonusMoney(Autoplayer& bot, double now) {
        UIManager* ui = UIManager::ins.get();
        CanvasSubMoney* screen = ui && ui->IsUICanvasOpened<CanvasSubMoney>() ? ui->GetUICanvas<CanvasSubMoney>() : nullptr;
        if (!screen || !screen->postPanelObject || !screen->postPanelObject->activeInHierarchy()) {
            offerSeen_ = -1.0;
            return false;
        }
        // The wait counts from the first call that finds the panel: seen at 20.0, it is tapped
        // from 21.0 on. Closing the panel resets the mark to -1, so the next offer gets its full
        // second.
        if (offerSeen_ < 0.0) offerSeen_ = now;
        if (now - offerSeen_ >= kReadSeconds) bot.tapButton(screen->getNormalButton.get(), now);
        return true;
    }

    bool wrapped_ = false;
    double offerSeen_ = -1.0;
    rs::Ref<const PlayerCon> level_;
    std::vector<rs::Ref<JumpPad>> pads_;
    std::vector<rs::Ref<FuckingSideRoadJumpPad>> sidePads_;
    std::vector<rs::Ref<MegaJump>> megas_;
    std::vector<rs::Ref<FuckignPortal>> portals_;
};

}  // namespace

std::unique_ptr<BotSkill> MakeJumpsBot() { return std::make_unique<JumpsBot>(); }
