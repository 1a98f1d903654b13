#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/UICanvasPrime.h"

// The car trade after a won trade level: sell the car just built for its value (or a multiplied
// price for a rewarded video), then buy the level's new car a little cheaper (or free for a
// video). The new car is the player's as soon as the screen opens; the whole pending trade goes
// to storage in that one save, so a kill at any later moment settles it once at the next start.
class CanvasSellCar : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasSellCar";
    static constexpr int kPriceJitter = 25;
    static constexpr float kSlideInSeconds = 0.42f;
    static constexpr float kSlideOutSeconds = 0.28f;
    static constexpr float kCamSeconds = 1.24f;
    static constexpr float kToLotSeconds = 0.52f;
    static constexpr float kLotCamSeconds = 1.32f;
    static constexpr float kBuyPanelDelay = 0.72f;
    static constexpr float kQuitSeconds = 0.72f;
    static constexpr float kTurnSeconds = 6.0f;

    rs::Ref<rs::CanvasGroup> canvasGroup;
    rs::Ref<rs::RectTransform> carValueRect;
    rs::Ref<rs::RectTransform> bannerRect;
    rs::Ref<rs::Text> carValueText;
    rs::Ref<rs::Text> normalSellText;
    rs::Ref<rs::Text> grandSellText;
    rs::Ref<rs::Text> buyCarPriceText;
    rs::Vec2 initRectPos{0, -1400};
    rs::Vec2 targetRectPos{0, 0};
    rs::Vec2 initBannerPos{0, 600};
    rs::Vec2 targetBannerPos{0, 0};
    rs::Vec3 camOffsetPos{3.6f, 3.0f, 5.2f};
    rs::Vec3 camOffsetEulerAngle{24.0f, 214.0f, 0.0f};
    // Where the camera looks at the offered car from, in the lot anchor's frame.
    rs::Vec3 buyCamOffset{3.4f, 3.8f, 11.5f};
    float mul = 1.5f;
    rs::Ref<rs::GameObject> canvasBuyCar;
    int potentialMoneyGain = 300;
    int buyCarPrice = 0;
    int sellCarPrice = 0;
    rs::Ref<rs::RectTransform> sellCarPanel;
    rs::Ref<rs::RectTransform> buyCarPanel;
    rs::Ref<rs::GameObject> sellCarTopObject;
    rs::Ref<rs::Button> sellNormalButton;
    rs::Ref<rs::Button> grandSellButton;
    rs::Ref<rs::Button> buyNormalButton;
    rs::Ref<rs::Button> freeBuyButton;

    static void describe(rs::FieldList<CanvasSellCar>& f);

    void awake() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;

    void OnClickSellNormal();
    void OnClickGrandSell();
    void OnCLickBuyNormal();
    void OnClickFreeBuy();

    // The new car's price: the old car's value less the discount and `r` (−25 … 25), never below 0.
    static int BuyPrice(int carValue, int discount, int r);
    // What the rewarded sale pays: mul × price, halves to even.
    static int RewardedPrice(float mul, int price);
    // Prices, the pending trade and the new car, stored in one save.
    void SetupPenalty();
    bool OnBuyStep() const { return buyStep_; }

private:
    void slide(const rs::Ref<rs::RectTransform>& rect, const rs::Vec2& from, const rs::Vec2& to, float seconds);
    void setInteractable(bool on);
    void GoToBuy();
    void PaySale(int paid);
    void SettleTrade();
    void Quit();

    bool buyStep_ = false;
    rs::Tween turnTween_;
};

// The buy step is a panel inside the sell-car screen; this screen class has no behaviour.
class CanvasBuyCar : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasBuyCar";
    static void describe(rs::FieldList<CanvasBuyCar>& f) { f.inherit<UICanvasPrime>(); }
};
