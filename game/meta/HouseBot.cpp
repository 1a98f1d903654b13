/*
 * Spends the bot's saved money between runs by tapping menu buttons and dragging the joystick. The
 * act method picks the handler by what is open: the house, then the character shop, then the main
 * menu. A true result claims the frame, so Autoplayer neither starts the run nor steers in it.
 * Targets are worked out again from the saved money on every call, so a finished purchase leads to
 * the next one by itself; only the time the menu was first seen is remembered.
 */
#include "game/core/Reach.h"
#include "game/meta/HouseBot.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/core/Screen.h"
#include "game/core/DataManager.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasCharecterShop.h"
#include "game/meta/CanvasMainMenu.h"
#include "game/meta/CanvasShowroom.h"
#include "game/meta/DecorManager.h"
#include "game/runner/PlayerCon.h"

namespace {

template <class T>
T* openHouseScreen() {
    UIManager* ui = UIManager::ins.get();
    return ui && ui->IsUICanvasOpened<T>() ? ui->GetUICanvas<T>() : nullptr;
}
}  // namespace

// Picks the nearest item, measured on the floor without height, whose whole remaining price fits
// the money. With 100 in hand, an item needing 80 at 5 metres beats one needing 200 at 2 metres.
// Null means nothing can be finished.
DecorItem* HouseBot::PayableItem(const DecorManager& house, int money) {
    DecorItem* best = nullptr;
    float bestDistance = 0;
    const rs::Vec3 at = house.humanRootTrans ? house.humanRootTrans->transform().position() : rs::Vec3(0.0f);
    for (const auto& item : house.decorList) {
        if (!item || item->isUnlock || item->RemainingMoney() > money) continue;
        const rs::Vec3 d = item->TagPosition() - at;
        const float distance = glm::length(rs::Vec2(d.x, d.z));
        if (!best || distance < bestDistance) {
            best = item.get();
            bestDistance = distance;
        }
    }
    return best;
}

// Returns the index in characterBoxList of the cheapest character for sale for cash, or -1. Owned
// characters and those unlocked by ads are skipped; at equal cost the earlier box wins.
int HouseBot::AffordableCharacter(int money) {
    UIManager* ui = UIManager::ins.get();
    if (!ui) return -1;
    const CanvasCharecterShop* shop = ui->GetUICanvas<CanvasCharecterShop>();
    if (!shop) return -1;
    int best = -1, bestCost = 0;
    for (size_t i = 0; i < shop->characterBoxList.size(); ++i) {
        const CharacterBox* box = shop->characterBoxList[i].get();
        if (!box || box->isAdsUnlock || box->IsOwned() || box->CashCost() > money) continue;
        if (best < 0 || box->CashCost() < bestCost) {
            best = static_cast<int>(i);
            bestCost = box->CashCost();
        }
    }
    return best;
}

bool HouseBot::act(Autoplayer& bot, double now) {
    if (DecorManager* house = DecorManager::cur.get(); house && house->IsInDecorMode()) return inHouse(bot, *house, now);
    if (openHouseScreen<CanvasCharecterShop>()) return inShop(bot, now);
    CanvasMainMenu* menu = openHouseScreen<CanvasMainMenu>();
    const PlayerCon* player = bot.player();
    const bool waiting = menu && !menu->closing() && menu->canvasGroup && menu->canvasGroup->interactable && player &&
                         !player->isMovable && !player->IsEndRunning;
    if (!waiting) {
        // Forgets the sighting, so the next time the menu waits the look starts over.
        menuSeenAt_ = -1;
        return false;
    }
    const DecorManager* house = DecorManager::cur.get();
    const bool buyCharacter = AffordableCharacter(savedMoney()) >= 0;
    const bool payItem = house && PayableItem(*house, savedMoney());
    if (!buyCharacter && !payItem) return false;
    if (menuSeenAt_ < 0) menuSeenAt_ = now;
    // Claims the frame even while only looking; returning false would let Autoplayer press the
    // screen and start the run.
    if (now - menuSeenAt_ < kLookSeconds || bot.fingerDown()) return true;
    bot.tapButton(buyCharacter ? menu->humanShopButton.get() : menu->showRoomButton.get(), now);
    return true;
}

bool HouseBot::inShop(Autoplayer& bot, double now) {
    CanvasCharecterShop* shop = openHouseScreen<CanvasCharecterShop>();
    // A tap lasts more than one frame, so nothing new begins until the finger is up.
    if (!shop || bot.fingerDown()) return true;
    const int index = AffordableCharacter(savedMoney());
    if (index >= 0)
        bot.tapButton(shop->characterBoxList[index]->moneyButton.get(), now);
    else
        bot.tapButton(shop->exitButton.get(), now);
    return true;
}

bool HouseBot::inHouse(Autoplayer& bot, DecorManager& house, double now) {
    // The circle it stands in stays payable while it pays, so it stays until the item is whole.
    DecorItem* target = PayableItem(house, savedMoney());
    if (!target) {
        // The finger has to leave the joystick before the done button can be tapped on a later
        // frame.
        if (bot.fingerDown()) {
            bot.release();
            return true;
        }
        if (CanvasShowroom* screen = openHouseScreen<CanvasShowroom>()) bot.tapButton(screen->doneButton.get(), now);
        return true;
    }
    const rs::Vec3 d = target->TagPosition() - house.humanRootTrans->transform().position();
    const rs::Vec2 flat(d.x, d.z);
    const float distance = glm::length(flat);
    const rs::Screen& screen = bot.engine().system<rs::Screen>();
    const rs::Vec2 anchor{screen.width() * 0.5f, screen.height() * 0.62f};
    // Lifting the finger here leaves the character standing well inside the circle, whose default
    // radius is 1.1. This return also keeps the division below away from a zero distance.
    if (distance < kArrivedDistance) {
        if (bot.fingerDown()) bot.release();
        return true;
    }
    if (!bot.fingerDown()) {
        bot.press(anchor);
        return true;
    }
    // Screen right is the room's +x and screen up its +z.
    const rs::Vec2 dir = flat / distance;
    // Screen y grows downwards, hence the minus. An item 3 metres along x and 4 along z gives the
    // direction (0.6, 0.8) and puts the finger 72 pixels right of the anchor and 96 above it.
    bot.moveTo(anchor + rs::Vec2(dir.x, -dir.y) * kStickPixels);
    return true;
}
