/*
 * Gives an autoplayer its steering on a duel road and its taps on the target card, the lost-duel
 * screen and the trade screen. The first act call wraps the autoplayer's side choice, so steering
 * then comes through Aim, while act itself tries the screens in the order card, evaluation, trade
 * and stops at the first that claims the frame. Aim has a plan of right and wrong picks drawn once
 * per map, and a new plan also clears the flag that blocks a second tap on the same lost-duel
 * screen.
 */
#include "game/runner/SoloQueueBot.h"

#include <cmath>

#include "game/car/VehiclePart.h"
#include "game/core/DataManager.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasSellCar.h"
#include "game/runner/MapSoloQueue.h"
#include "game/runner/PlayerCon.h"
#include "engine/core/Screen.h"
#include "game/screens/CanvasEvaluateSolo.h"
#include "game/screens/CanvasGamePlay.h"

void SoloQueueBot::planFor(MapSoloQueue& map) {
    // The same map keeps its plan, so the picks stay fixed for the whole duel however often Aim is
    // called.
    if (planned_.get() == &map) return;
    planned_ = rs::Ref<MapSoloQueue>(&map);
    picks_.clear();
    // Seeded by the level and the attempt, so each duel (and each retry) has its own mistakes.
    const int level = DataManager::ins ? DataManager::ins->gameData.level : 0;
    // With stored level 2 and two plans already made, the seed is 20496 + 15838 + 2 = 36336.
    random_.setSeed(kSeed + static_cast<uint64_t>(level) * 7919u + static_cast<uint64_t>(plans_++));
    // At the default rate of 0.3, a draw of 0.25 gives a rival pick and a draw of 0.3 a correct
    // one.
    for (int i = 0; i < map.ProviderNum(); ++i) picks_.push_back(random_.value() >= errorRate_);
    choseOnBanner_ = false;
}

std::optional<float> SoloQueueBot::Aim(const PlayerCon& player) {
    auto* map = dynamic_cast<MapSoloQueue*>(MapInstance::Cur.get());
    if (!map) return std::nullopt;
    planFor(*map);
    const rs::Vec3 at = player.transform().position();
    for (size_t i = 0; i < map->providerList.size(); ++i) {
        const Provider* p = map->providerList[i].get();
        // Triggered rows and rows behind the car are passed over, and the first one left in list
        // order is the target, so the list has to run along the road.
        if (!p || p->istriiger || p->transform().position().z < at.z) continue;
        const bool right = i >= picks_.size() || picks_[i];
        const auto& parts = right ? map->correctParts : map->rivalParts;
        if (i >= parts.size()) return std::nullopt;
        const VehiclePart* part = p->GetTargetPArt(parts[i]);
        const rs::Transform* holder = part ? part->transform().parent() : nullptr;
        if (!holder) return std::nullopt;
        // A signed sideways distance from the car: with its right at (1, 0, 0), a holder at x 3
        // and a car at x 1 give 2.
        return glm::dot(holder->position() - at, player.transform().right());
    }
    return std::nullopt;
}

// Returns true while the screen is open even if nothing is tapped, which keeps trade from running
// in the same call.
bool SoloQueueBot::evaluation(Autoplayer& bot, double now) {
    UIManager* ui = UIManager::ins.get();
    if (!ui || !ui->IsUICanvasOpened<CanvasEvaluateSolo>()) return false;
    const CanvasEvaluateSolo* screen = ui->GetUICanvas<CanvasEvaluateSolo>();
    const auto* map = dynamic_cast<const MapSoloQueue*>(MapInstance::Cur.get());
    if (!screen || !map || !map->Graded() || map->Won() || !screen->ruinTheCarBannerRect) return true;
    // The banner has to be in place before a person would tap it.
    if (std::abs(screen->ruinTheCarBannerRect->anchoredPosition.y) > 1.0f || choseOnBanner_) return true;
    const int level = DataManager::ins ? DataManager::ins->gameData.level : 0;
    if (level != lostLevel_) {
        lostLevel_ = level;
        lossesThere_ = 0;
    }
    const rs::Button* choice = lossesThere_ == 0 ? screen->tryAgainButton.get() : screen->adsButton.get();
    // The loss is counted when the tap goes through, not when the screen appears, so a tap that
    // did not take is tried again with the same choice.
    if (bot.tapButton(choice, now)) {
        choseOnBanner_ = true;
        ++lossesThere_;
    }
    return true;
}

bool SoloQueueBot::trade(Autoplayer& bot, double now) {
    UIManager* ui = UIManager::ins.get();
    if (!ui || !ui->IsUICanvasOpened<CanvasSellCar>()) {
        tradeStepSeen_ = -1;
        return false;
    }
    const CanvasSellCar* screen = ui->GetUICanvas<CanvasSellCar>();
    if (!screen) return true;
    // A beat on each step to read the price, as a person does.
    const bool buying = screen->OnBuyStep();
    // Selling and buying each get a full wait: a change of step restarts the clock, and so does a
    // reopened screen, which left -1 here.
    if (buying != tradeStepBuying_ || tradeStepSeen_ < 0) {
        tradeStepBuying_ = buying;
        tradeStepSeen_ = now;
    }
    if (now - tradeStepSeen_ >= kReadPriceSeconds)
        bot.tapButton(buying ? screen->buyNormalButton.get() : screen->sellNormalButton.get(), now);
    return true;
}

// The target-build card that holds the run at its start waits for a fresh touch.
bool SoloQueueBot::card(Autoplayer& bot) {
    const PlayerCon* player = bot.player();
    const CanvasGamePlay* hud = CanvasGamePlay::cur.get();
    // The card counts as up when the run's tween is active but the player cannot move yet, and the
    // card has grown to at least 0.99 of its scale. Otherwise the wait starts over.
    if (!player || !hud || !hud->soloQObject || !hud->soloQRect || player->isMovable || player->IsEndRunning ||
        !player->curRunTween.isActive() || !hud->soloQObject->activeInHierarchy() ||
        hud->soloQRect->transform().localScale().x < 0.99f) {
        cardSeen_ = -1;
        return false;
    }
    const double now = bot.engine().time().unscaledTime;
    if (cardSeen_ < 0) cardSeen_ = now;
    // A look at the picture first, then a fresh touch.
    if (bot.fingerDown()) {
        bot.release();
    } else if (now - cardSeen_ >= kReadPriceSeconds) {
        const rs::Screen& screen = bot.engine().system<rs::Screen>();
        bot.press({screen.width() * 0.5f, screen.height() * 0.72f});
    }
    return true;
}

bool SoloQueueBot::act(Autoplayer& bot, double now) {
    // Wrapped once, since a second pass would save this lambda as its own fallback and add a layer
    // per call. The lambda holds `this`, so the skill must outlive the bot's use of it.
    if (!wrapped_) {
        wrapped_ = true;
        auto before = bot.chooseSide;
        bot.chooseSide = [this, before](const PlayerCon& player, double time) {
            if (const std::optional<float> aim = Aim(player)) return *aim;
            return before ? before(player, time) : Autoplayer::GentleWeave(player, time);
        };
    }
    return card(bot) || evaluation(bot, now) || trade(bot, now);
}
