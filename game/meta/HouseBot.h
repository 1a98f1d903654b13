#pragma once
#include "game/runner/Autoplayer.h"

class DecorManager;
class DecorItem;

// The bot between levels: from the main menu it buys a character it has the price of, then walks
// the house's character into the nearest circle it can pay in full and stays until the item is
// paid, circle after circle, and leaves when its money pays for nothing more.
class HouseBot : public BotSkill {
public:
    static constexpr double kLookSeconds = 0.6;     // the menu is looked at before a button is tapped
    static constexpr float kArrivedDistance = 0.35f;  // metres from the circle's centre
    static constexpr float kStickPixels = 120.0f;

    bool act(Autoplayer& bot, double now) override;

    // Whether the money pays some locked item in full, or some locked character's price.
    static DecorItem* PayableItem(const DecorManager& house, int money);
    static int AffordableCharacter(int money);

private:
    bool inHouse(Autoplayer& bot, DecorManager& house, double now);
    bool inShop(Autoplayer& bot, double now);

    double menuSeenAt_ = -1;
};
