/*
 * Taps through the screens that close a level, with one chooser function per screen. A shared
 * template finds the open screen through UIManager, lets the chooser pick a button from the
 * screen's fields and hands it to the Autoplayer. The choosers keep no progress of their own, so
 * each call decides afresh from what the screen holds now.
 */
#include "game/screens/EndScreenBots.h"

#include "game/core/DataManager.h"
#include "game/core/UIManager.h"
#include "game/runner/Autoplayer.h"
#include "game/screens/CanvasChest.h"
#include "game/screens/CanvasRating.h"
#include "game/screens/CanvasVictory.h"

namespace {

// The screen's button to tap now, or null while none is ready.
template <class Screen>
class EndScreenBot : public BotSkill {
public:
    using Choose = const rs::Button* (*)(const Screen&);
    explicit EndScreenBot(Choose choose) : choose_(choose) {}

    bool act(Autoplayer& bot, double now) override {
        UIManager* ui = UIManager::ins.get();
        if (!ui || !ui->IsUICanvasOpened<Screen>()) return false;
        if (const Screen* screen = ui->GetUICanvas<Screen>())
            if (const rs::Button* target = choose_(*screen)) bot.tapButton(target, now);
        // Still true when the chooser found nothing, so the skill keeps its hold while it waits
        // for a button.
        return true;
    }

private:
    Choose choose_;
};

const rs::Button* lastStar(const CanvasRating& rating) {
    // The empty test must come first, since back() on an empty vector is undefined.
    if (rating.starButtons.empty() || !Autoplayer::usable(rating.starButtons.back().get())) return nullptr;
    return rating.starButtons.back().get();
}

// A chest and its button share an index, so the loop stops at the shorter list. Without a
// DataManager the keys count as 0, which leads straight to the no-thanks button.
const rs::Button* nextChest(const CanvasChest& chest) {
    const int keys = DataManager::ins ? DataManager::ins->gameData.key : 0;
    for (size_t i = 0; keys > 0 && i < chest.chestButtons.size() && i < chest.miniChestList.size(); ++i)
        if (chest.miniChestList[i] && !chest.miniChestList[i]->IsOpened && Autoplayer::usable(chest.chestButtons[i].get()))
            return chest.chestButtons[i].get();
    if (keys <= 0 && Autoplayer::usable(chest.noThanksButton.get())) return chest.noThanksButton.get();
    return nullptr;
}

const rs::Button* plainReward(const CanvasVictory& victory) {
    if (Autoplayer::usable(victory.nothanksButton.get())) return victory.nothanksButton.get();
    if (Autoplayer::usable(victory.okayButton.get())) return victory.okayButton.get();
    return nullptr;
}

}  // namespace

std::unique_ptr<BotSkill> MakeRatingBot() { return std::make_unique<EndScreenBot<CanvasRating>>(lastStar); }
std::unique_ptr<BotSkill> MakeChestBot() { return std::make_unique<EndScreenBot<CanvasChest>>(nextChest); }
std::unique_ptr<BotSkill> MakeVictoryBot() { return std::make_unique<EndScreenBot<CanvasVictory>>(plainReward); }
