/*
 * Checks the price arithmetic of a car trade by itself, then drives the trade screen through
 * opening, sale, purchase and a rewarded sale that fails. The fixture places an asset holder and a
 * map that offers a Truck, and open() brings up the screen. Opening marks the trade as pending and
 * saves it before a button is pressed. A sale then pays the old car's value, and the purchase
 * takes the price and clears the pending flags. Results are read from the live game data or,
 * through stored(), from the saved record.
 */
#include <gtest/gtest.h>

#include "game/core/AssetHolder.h"
#include "game/core/DataConvert.h"
#include "game/meta/CanvasSellCar.h"
#include "game/runner/MapInstance.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

TEST(SellCarPrices, TheNewCarCostsTheOldValueLessTheDiscountAndAJitter) {
    for (int r = -CanvasSellCar::kPriceJitter; r <= CanvasSellCar::kPriceJitter; ++r) {
        // With a value of 200 the discount leaves -100, so the price stops at zero whatever the
        // jitter. With 1000 it leaves 700, give or take 25.
        EXPECT_EQ(CanvasSellCar::BuyPrice(200, 300, r), 0) << "r " << r;
        const int price = CanvasSellCar::BuyPrice(1000, 300, r);
        EXPECT_GE(price, 675) << "r " << r;
        EXPECT_LE(price, 725) << "r " << r;
    }
    // The jitter is subtracted, so a positive one makes the new car cheaper: 1000 - 300 - 25 =
    // 675.
    EXPECT_EQ(CanvasSellCar::BuyPrice(1000, 300, 25), 675);
    EXPECT_EQ(CanvasSellCar::BuyPrice(1000, 300, -25), 725);
}

TEST(SellCarPrices, TheRewardedSaleRoundsHalvesToEven) {
    // Ties go to the even neighbour: 1.5 x 333 = 499.5 gives 500, but 1.5 x 331 = 496.5 gives 496,
    // where rounding halves up would give 497.
    const struct {
        float mul;
        int price, paid;
    } cases[] = {{1.5f, 333, 500}, {1.5f, 331, 496}, {1.5f, 0, 0}, {2.0f, 120, 240}};
    for (const auto& c : cases) EXPECT_EQ(CanvasSellCar::RewardedPrice(c.mul, c.price), c.paid) << c.mul << " x " << c.price;
}

class SellCarScreen : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        e.createGameObject("assets").addComponent<AssetHolder>();
        MapInstance& map = e.createGameObject("Map").addComponent<MapInstance>();
        map.isSellCar = true;
        map.newCarType = CarType::Truck;
        step();
    }
    CanvasSellCar& open() {
        CanvasSellCar* screen = ui->OpenUI<CanvasSellCar>();
        EXPECT_TRUE(screen);
        step();
        return *screen;
    }
    GameData stored() {
        const auto read = DataConvert::Read(prefs().getString(DataConvert::key, ""));
        // A missing record fails the test here, and the empty GameData returned below lets the
        // caller's remaining checks run without dereferencing nothing.
        EXPECT_TRUE(read.data) << "a record was saved";
        return read.data ? *read.data : GameData{};
    }
};

TEST_F(SellCarScreen, OpeningPricesTheTradeGivesTheNewCarAndStoresBothInOneSave) {
    // The third case lies just above the zero floor: 333 - 300 = 33, so the jitter spreads the
    // price over 8 to 58.
    const struct {
        int value, lowest, highest;
        const char* grand;
    } cases[] = {{200, 0, 0, "300$"}, {1000, 675, 725, "1500$"}, {333, 8, 58, "500$"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        game().curCarType = CarType::Sedan;
        game().curCarValue = c.value;
        game().money = 50;
        CanvasSellCar& screen = open();
        EXPECT_EQ(screen.sellCarPrice, c.value);
        EXPECT_GE(screen.buyCarPrice, c.lowest);
        EXPECT_LE(screen.buyCarPrice, c.highest);
        EXPECT_EQ(screen.grandSellText->text, c.grand);
        EXPECT_EQ(screen.normalSellText->text, std::to_string(c.value) + "$");
        const GameData saved = stored();
        EXPECT_TRUE(saved.isNotSellCar && saved.isNotBuyCar) << "the pending trade is in storage";
        EXPECT_EQ(saved.notSellCarPenaltyMoneyValue, c.value);
        EXPECT_EQ(saved.notBuyCarPenaltyValue, screen.buyCarPrice);
        EXPECT_EQ(saved.curCarType, CarType::Truck) << "the new car is the current car";
        EXPECT_EQ(saved.curCarValue, AssetHolder::ins->carStartValues[static_cast<size_t>(CarType::Truck)]);
        EXPECT_TRUE(saved.carUnlockStatus[static_cast<size_t>(CarType::Truck)]);
        EXPECT_EQ(saved.money, 50) << "no money moves before a button";
        screen.Close();
        step();
    }
}

TEST_F(SellCarScreen, SellingThenBuyingSettlesTheMoneyAndClearsThePendingTrade) {
    game().curCarValue = 1000;
    game().money = 40;
    CanvasSellCar& screen = open();
    const int buy = screen.buyCarPrice;
    screen.OnClickSellNormal();
    EXPECT_EQ(game().money, 1040);
    // The sale zeroes its own amount but leaves both flags set; they are cleared together by the
    // purchase.
    EXPECT_EQ(game().notSellCarPenaltyMoneyValue, 0) << "the sale is paid";
    EXPECT_TRUE(game().isNotSellCar && game().isNotBuyCar) << "the purchase is still owed";
    EXPECT_EQ(game().notBuyCarPenaltyValue, buy);
    EXPECT_FALSE(screen.canvasGroup->interactable) << "not interactable on the way to the lot";
    // The purchase step is reached after the drive to the lot and the panel's delay; the extra 0.1
    // s keeps the check off the exact boundary.
    seconds(CanvasSellCar::kToLotSeconds + CanvasSellCar::kBuyPanelDelay + 0.1);
    EXPECT_TRUE(screen.OnBuyStep());
    EXPECT_TRUE(screen.canvasBuyCar->activeSelf());
    EXPECT_EQ(screen.buyCarPriceText->text, std::to_string(buy) + "$");
    screen.OnCLickBuyNormal();
    EXPECT_EQ(game().money, 1040 - buy);
    EXPECT_FALSE(game().isNotSellCar || game().isNotBuyCar);
    seconds(CanvasSellCar::kQuitSeconds + 0.1);
    EXPECT_FALSE(ui->IsUICanvasOpened<CanvasSellCar>());
}

TEST_F(SellCarScreen, AFailedRewardedSaleChangesNothing) {
    game().curCarValue = 500;
    game().money = 0;
    CanvasSellCar& screen = open();
    // The ad has to be set to fail before the click that asks for it. The trade must then stay
    // pending, with its 500 unpaid and the buttons usable again.
    localAds().setFill(rs::AdFill::Fail);
    screen.OnClickGrandSell();
    seconds(0.5);
    EXPECT_EQ(game().money, 0);
    EXPECT_TRUE(game().isNotSellCar);
    EXPECT_EQ(game().notSellCarPenaltyMoneyValue, 500);
    EXPECT_FALSE(screen.OnBuyStep());
    EXPECT_TRUE(screen.canvasGroup->interactable);
}

}  // namespace
