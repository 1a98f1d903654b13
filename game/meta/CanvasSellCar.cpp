/*
 * Runs the car trade as a sell step followed by a buy step on one screen. Opening calls
 * SetupPenalty, which fixes both prices and records the trade as pending in the shared gameData;
 * the later steps only read those prices. Either sell button leads through PaySale to GoToBuy,
 * which rearranges the scene in two nested delayed callbacks and then shows the buy panel. Either
 * buy button clears the pending record through SettleTrade and leaves through Quit. Delayed and ad
 * callbacks hold a Ref to the screen and test it before touching anything.
 */
#include "game/meta/CanvasSellCar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/car/Car.h"
#include "game/core/AssetHolder.h"
#include "game/core/DataManager.h"
#include "game/core/GrandManager.h"
#include "game/core/UIManager.h"
#include "game/endings/EndPlace.h"
#include "game/runner/CameraCon.h"
#include "game/runner/MapInstance.h"
#include "game/screens/CanvasVictory.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/core/Reach.h"

// buyCarPrice and sellCarPrice are not listed here: SetupPenalty works them out when the screen
// opens.
void CanvasSellCar::describe(rs::FieldList<CanvasSellCar>& f) {
    f.inherit<UICanvasPrime>()
        .field("canvasGroup", &CanvasSellCar::canvasGroup)
        .field("carValueRect", &CanvasSellCar::carValueRect)
        .field("bannerRect", &CanvasSellCar::bannerRect)
        .field("carValueText", &CanvasSellCar::carValueText)
        .field("normalSellText", &CanvasSellCar::normalSellText)
        .field("grandSellText", &CanvasSellCar::grandSellText)
        .field("buyCarPriceText", &CanvasSellCar::buyCarPriceText)
        .field("initRectPos", &CanvasSellCar::initRectPos)
        .field("targetRectPos", &CanvasSellCar::targetRectPos)
        .field("initBannerPos", &CanvasSellCar::initBannerPos)
        .field("targetBannerPos", &CanvasSellCar::targetBannerPos)
        .field("camOffsetPos", &CanvasSellCar::camOffsetPos)
        .field("camOffsetEulerAngle", &CanvasSellCar::camOffsetEulerAngle)
        .field("buyCamOffset", &CanvasSellCar::buyCamOffset)
        .field("mul", &CanvasSellCar::mul)
        .field("canvasBuyCar", &CanvasSellCar::canvasBuyCar)
        .field("potentialMoneyGain", &CanvasSellCar::potentialMoneyGain)
        .field("sellCarPanel", &CanvasSellCar::sellCarPanel)
        .field("buyCarPanel", &CanvasSellCar::buyCarPanel)
        .field("sellCarTopObject", &CanvasSellCar::sellCarTopObject)
        .field("sellNormalButton", &CanvasSellCar::sellNormalButton)
        .field("grandSellButton", &CanvasSellCar::grandSellButton)
        .field("buyNormalButton", &CanvasSellCar::buyNormalButton)
        .field("freeBuyButton", &CanvasSellCar::freeBuyButton);
}

namespace {
std::string savedMoney(int value) { return std::to_string(value) + "$"; }
// Euler angles (pitch, yaw) that look from `from` at `to`.
rs::Vec3 lookAngles(const rs::Vec3& from, const rs::Vec3& to) {
    const rs::Vec3 d = to - from;
    // Pitch is positive when looking down, hence the minus on d.y, and yaw is 0 along +z. For d =
    // (0, -3, 4) the pitch is atan2(3, 4), about 36.9 degrees, and the yaw is 0. Roll stays 0, so
    // the picture is level.
    return {glm::degrees(std::atan2(-d.y, std::hypot(d.x, d.z))), glm::degrees(std::atan2(d.x, d.z)), 0.0f};
}
// Missing buttons are skipped, so a layout may leave some out. The handler tests its Ref at click
// time rather than relying on the raw screen pointer.
template <class F>
void bind(const rs::Ref<rs::Button>& button, CanvasSellCar* screen, F action) {
    if (!button) return;
    rs::Ref<CanvasSellCar> self(screen);
    button->onClick.subscribe([self, action] {
        if (self) (self.get()->*action)();
    });
}
}  // namespace

// With a value of 1200 and a discount of 300, r = 25 gives 875 and r = -25 gives 925. A value of
// 200 would give -75 even at r = -25, so it becomes 0 and the car costs nothing.
int CanvasSellCar::BuyPrice(int carValue, int discount, int r) { return std::max(0, carValue - discount - r); }

// At a multiplier of 1.5, a price of 333 gives 499.5 and pays 500, while 335 gives 502.5 and pays
// 502.
int CanvasSellCar::RewardedPrice(float m, int price) {
    return static_cast<int>(rs::roundHalfEvenToInt(static_cast<double>(m) * static_cast<double>(price)));
}

void CanvasSellCar::awake() {
    bind(sellNormalButton, this, &CanvasSellCar::OnClickSellNormal);
    bind(grandSellButton, this, &CanvasSellCar::OnClickGrandSell);
    bind(buyNormalButton, this, &CanvasSellCar::OnCLickBuyNormal);
    bind(freeBuyButton, this, &CanvasSellCar::OnClickFreeBuy);
}

void CanvasSellCar::SetupPenalty() {
    DataManager* dm = DataManager::ins.get();
    if (!dm) return;
    GameData& d = dm->gameData;
    // Both prices come from the old car's value, so they must be taken before curCarValue is
    // overwritten with the new car's start value below.
    sellCarPrice = d.curCarValue;
    // The + 1 lets the jitter reach +25 as well as -25. With the default discount of 300, an old
    // car worth 1000 gives a price between 675 and 725.
    buyCarPrice = BuyPrice(d.curCarValue, potentialMoneyGain, engine().random().range(-kPriceJitter, kPriceJitter + 1));
    // The two flags mark the trade as open, and the two amounts say what each half is worth.
    // PaySale clears the sale amount and SettleTrade clears both flags.
    d.isNotSellCar = true;
    d.isNotBuyCar = true;
    d.notSellCarPenaltyMoneyValue = sellCarPrice;
    d.notBuyCarPenaltyValue = buyCarPrice;
    const MapInstance* map = MapInstance::Cur.get();
    // Without a map the current type stands in for the new one, so the code below still has a type
    // to index with.
    const CarType newCar = map ? map->newCarType : d.curCarType;
    const auto type = static_cast<size_t>(newCar);
    d.curCarType = newCar;
    // A type beyond the table leaves curCarValue at the old car's value instead of reading past
    // the end.
    if (const AssetHolder* assets = AssetHolder::ins.get(); assets && type < assets->carStartValues.size())
        d.curCarValue = assets->carStartValues[type];
    // The status list may be shorter than the type index. It is grown just enough to hold it, with
    // the added entries locked.
    if (d.carUnlockStatus.size() <= type) d.carUnlockStatus.resize(type + 1, false);
    d.carUnlockStatus[type] = true;
    // The pending trade and the new car in one write: a kill from here on loses neither half.
    dm->SaveData();
}

void CanvasSellCar::slide(const rs::Ref<rs::RectTransform>& rect, const rs::Vec2& from, const rs::Vec2& to, float seconds) {
    if (!rect) return;
    // The start position is set at once, so the rect does not wait for the tween's first step to
    // leave its old place.
    rect->anchoredPosition = from;
    rs::Ref<rs::RectTransform> r = rect;
    engine()
        .system<rs::TweenManager>()
        .fromTo<rs::Vec2>(from, to, seconds,
                          [r](rs::Vec2 p) {
                              if (r) r->anchoredPosition = p;
                          })
        .setUnscaled()
        .setLink(rect->gameObject());
}

// GoToBuy and Quit turn input off for the length of their delays, so that a second click cannot
// repeat a sale or a purchase meanwhile. The buy panel and the next opening turn it on again.
void CanvasSellCar::setInteractable(bool on) {
    if (canvasGroup) canvasGroup->interactable = on;
}

void CanvasSellCar::OnOpenCanvas() {
    buyStep_ = false;
    // Must come before the labels below, which print the sellCarPrice it sets.
    SetupPenalty();
    setShown(canvasBuyCar, false);
    setInteractable(true);
    slide(carValueRect, initRectPos, targetRectPos, kSlideInSeconds);
    slide(bannerRect, initBannerPos, targetBannerPos, kSlideInSeconds);
    if (carValueText) carValueText->text = savedMoney(sellCarPrice);
    if (normalSellText) normalSellText->text = savedMoney(sellCarPrice);
    // The label uses the same RewardedPrice call as the payout in OnClickGrandSell, so the sum
    // shown is the sum paid: 1000 at 1.5 shows 1500$.
    if (grandSellText) grandSellText->text = savedMoney(RewardedPrice(mul, sellCarPrice));
    if (CameraCon* cam = CameraCon::ins.get(); cam && Car::cur) {
        const Car& car = *Car::cur;
        const rs::Transform& pivot = car.rotatePivot ? car.rotatePivot->transform() : car.transform();
        cam->StopFollow();
        // The offset is turned by the car's pivot, or by the car itself without one, so the view
        // keeps its side of the car whichever way it faces. Only the pivot's yaw is added to the
        // angles: with the default 214, a car at yaw 90 gives 304, and the pitch stays 24.
        cam->MoveCam(car.transform().position() + pivot.rotation() * camOffsetPos,
                     camOffsetEulerAngle + rs::Vec3(0, pivot.eulerAngles().y, 0), kCamSeconds);
    }
    if (GrandManager* flow = GrandManager::ins.get()) flow->IsInstaShowroom = true;
    setShown(sellCarTopObject, true);
    if (AdsManager* ads = AdsManager::Ins.get()) ads->ShowBanner(false);
}

// The offered car's turn loops without end, so it has to be stopped when the screen closes.
void CanvasSellCar::OnCloseCanvas() { turnTween_.kill(); }

// The sale is paid; the pending trade now owes only the purchase. It stays marked pending in
// the record, so a save on the buy step (the app sent to the background) and a kill after it
// still charge the purchase once at the next start instead of leaving the new car free.
void CanvasSellCar::PaySale(int paid) {
    DataManager* dm = DataManager::ins.get();
    if (!dm) return;
    dm->AddMoney(paid, true);
    // Only the sale amount is cleared, after the credit, so the sale is not owed a second time.
    dm->gameData.notSellCarPenaltyMoneyValue = 0;
}

// Changes the record in memory only; it neither saves nor moves money.
void CanvasSellCar::SettleTrade() {
    if (DataManager* dm = DataManager::ins.get()) dm->gameData.isNotSellCar = dm->gameData.isNotBuyCar = false;
}

void CanvasSellCar::OnClickSellNormal() {
    playClick();
    PaySale(sellCarPrice);
    GoToBuy();
}

void CanvasSellCar::OnClickGrandSell() {
    playClick();
    if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->ads_reward_show_sell(sellCarPrice);
    AdsManager* ads = AdsManager::Ins.get();
    // Without an ads manager the sell step stays as it was, and the plain sale can still be
    // chosen.
    if (!ads) return;
    rs::Ref<CanvasSellCar> self(this);
    // Payment and the move to the buy step happen only in the reward callback. The other callback
    // does nothing, which leaves the sell step open.
    ads->ShowRewardedAd(
        "sell car prime",
        [self] {
            if (!self) return;
            self->PaySale(RewardedPrice(self->mul, self->sellCarPrice));
            self->GoToBuy();
        },
        [] {});
}

// With the default timings the set changes 0.52 s after the sale and the buy panel appears 0.72 s
// later, at 1.24 s. The lot camera move starts at 0.52 s and lasts 1.32 s, so it is still settling
// when the panel comes up.
void CanvasSellCar::GoToBuy() {
    setInteractable(false);
    if (carValueRect) slide(carValueRect, carValueRect->anchoredPosition, initRectPos, kSlideOutSeconds);
    if (bannerRect) slide(bannerRect, bannerRect->anchoredPosition, initBannerPos, kSlideOutSeconds);
    if (UIManager* ui = UIManager::ins.get())
        if (CanvasVictory* victory = ui->GetUICanvas<CanvasVictory>()) victory->EnableVictoryBanner(false);
    setShown(sellCarTopObject, false);
    rs::Ref<CanvasSellCar> self(this);
    engine().scheduler().after(
        gameObject(), kToLotSeconds,
        [self] {
            if (!self) return;
            EndPlace* stage = EndPlace::cur.get();
            if (stage) {
                // The lot alone: the ending's set and the sold car leave the picture.
                stage->Recreation();
                if (Car* sold = Car::cur.get()) sold->gameObject().setActive(false);
                stage->SetupBuyCar();
                // The offered car turns on its stand.
                const MapInstance* map = MapInstance::Cur.get();
                // The offered car is picked by elimination: not the current car, without a parent,
                // and of the map's new type. The search follows SetupBuyCar and reads the map
                // before it is switched off below. The turn is linear and restarts after a full
                // 360 degrees, so no jump or pause shows at the seam.
                for (Car* c : self->engine().findObjectsOfType<Car>(false))
                    if (c != Car::cur.get() && !c->transform().parent() && map && c->carType == map->newCarType)
                        self->turnTween_ = self->engine()
                                               .system<rs::TweenManager>()
                                               .rotate(c->transform(), c->transform().eulerAngles() + rs::Vec3(0, 360, 0),
                                                       kTurnSeconds, rs::RotateMode::Beyond360)
                                               .setEase(rs::Ease::Linear)
                                               .setLoops(-1, rs::LoopType::Restart)
                                               .setUnscaled()
                                               .setLink(c->gameObject());
            }
            // Framed on the offered car from a little farther than the lot's anchor, which stands
            // too close for the bigger models.
            if (CameraCon* cam = CameraCon::ins.get(); cam && stage && stage->carPosition) {
                const rs::Transform& lot = stage->carPosition->transform();
                // The aim point is 0.7 above the anchor, and the offset turns with the lot. For an
                // unrotated lot the default offset gives a pitch of about 17.6 and a yaw of about
                // -163.5.
                const rs::Vec3 at = lot.position() + rs::Vec3(0, 0.7f, 0);
                const rs::Vec3 from = at + lot.rotation() * self->buyCamOffset;
                cam->MoveCam(from, lookAngles(from, at), kLotCamSeconds);
            } else if (cam && stage && stage->camBuyCarPos) {
                // Without a carPosition the camera takes the stage's own buy anchor as it stands.
                cam->MoveCam(stage->camBuyCarPos->transform(), kLotCamSeconds);
            }
            if (MapInstance* map = MapInstance::Cur.get()) map->gameObject().setActive(false);
            self->engine().scheduler().after(
                self->gameObject(), kBuyPanelDelay,
                [self] {
                    if (!self) return;
                    // Set only once the panel is shown, so OnBuyStep still answers false during
                    // the move to the lot.
                    self->buyStep_ = true;
                    setShown(self->canvasBuyCar, true);
                    self->setInteractable(true);
                    if (self->buyCarPriceText) self->buyCarPriceText->text = savedMoney(self->buyCarPrice);
                },
                true);
        },
        true);
}

void CanvasSellCar::OnCLickBuyNormal() {
    playClick();
    // The flags go down before the charge, so a save made while the money changes would not hold a
    // trade that is still open.
    SettleTrade();
    if (DataManager* dm = DataManager::ins.get()) dm->AddMoney(-buyCarPrice, false);
    Quit();
}

void CanvasSellCar::OnClickFreeBuy() {
    playClick();
    if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->ads_reward_show_buy(buyCarPrice);
    AdsManager* ads = AdsManager::Ins.get();
    if (!ads) return;
    rs::Ref<CanvasSellCar> self(this);
    ads->ShowRewardedAd(
        "buy car free",
        [self] {
            if (!self) return;
            // The same settlement as a paid purchase but with no AddMoney, which is what makes the
            // car free.
            self->SettleTrade();
            self->Quit();
        },
        [] {});
}

void CanvasSellCar::Quit() {
    setInteractable(false);
    buyStep_ = false;
    rs::Ref<CanvasSellCar> self(this);
    // The victory screen gets ShowCharacterPercent only after this screen has been told to close.
    engine().scheduler().after(
        gameObject(), kQuitSeconds,
        [self] {
            if (!self) return;
            self->Close();
            if (UIManager* ui = UIManager::ins.get())
                if (CanvasVictory* victory = ui->GetUICanvas<CanvasVictory>()) victory->ShowCharacterPercent();
        },
        true);
}
