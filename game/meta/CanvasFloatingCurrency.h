#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/UICanvasPrime.h"
#include "game/meta/CurrencyDisplayState.h"
#include "game/meta/UiCoinBurst.h"

// The top bar over every gameplay screen: money and key counters, the settings button, the level
// caption and the coin bursts of earned money. Static operations do nothing while it is not open.
class CanvasFloatingCurrency : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasFloatingCurrency";
    static constexpr const char* LEVEL = "LEVEL ";
    static constexpr const char* DOLLAR = "$";
    inline static rs::Ref<CanvasFloatingCurrency> cur;

    rs::Ref<rs::GameObject> moneyObject;
    rs::Ref<rs::Text> moneyText;
    rs::Ref<rs::Text> keyText;
    rs::Ref<rs::GameObject> keyObject;
    rs::Ref<rs::GameObject> adsObject;
    rs::Ref<rs::RectTransform> adsRect;
    rs::Ref<rs::GameObject> settingButtonObject;
    rs::Ref<rs::GameObject> levelObject;
    rs::Ref<rs::Text> levelText;
    rs::Ref<rs::RectTransform> levelRect;
    rs::Ref<rs::RectTransform> canvasRect;
    rs::Ref<UiCoinBurst> moneyEffect;
    rs::Ref<UiCoinBurst> singleMoneyEffect;
    rs::Ref<rs::RectTransform> moneyRect;
    rs::Ref<rs::RectTransform> singleMoneyRect;
    // The rewarded money button (on adsObject).
    rs::Ref<rs::Button> moneyButton;
    rs::Ref<rs::Button> settingButton;
    rs::Ref<rs::RectTransform> topRect;

    rs::Vec2 mainMenuPos{0, 0};
    rs::Vec2 ingamePos{0, 0};
    rs::Vec2 levelRootPos{0, 0};
    rs::Vec2 levelTarPos{0, 0};
    rs::Vec3 levelRootScale{1, 1, 1};
    rs::Vec3 levelTarScale{1, 1, 1};

    rs::Tween moneyPopTween;
    rs::Tween levelTween;

    static void describe(rs::FieldList<CanvasFloatingCurrency>& f);

    void awake() override;
    void start() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;
    void onDestroy() override;

    static void SetDisplayState(CurrencyDisplayState state);
    static void EnableLevelText(bool isOn);
    // Hides or shows the caption where it stands, for a screen whose banner takes its place over
    // a paused run; returns whether it was shown.
    static bool ShowLevelText(bool isOn);
    static void ShiftingLeveltext();
    static void SetSettingButton(bool isOn);
    static void PoppingMoney();
    static void SingleMoneyPop(const rs::Vec3& worldPos);
    static void SingleMoneyPop();

    void OnCLickSetting();
    void OnCLickMoneyAds();
    // The rewarded video for extra money was watched.
    void OnMoneyAdsRewarded();

    // What a money amount reads as on screen.
    static std::string MoneyLabel(int money) { return std::to_string(money) + DOLLAR; }

private:
    void UpdateMoney(bool withEffect);
    void UpdateKey(bool withEffect);
    void popAt(const rs::Vec2& canvasPos);

    int moneySub_ = 0;
    int keySub_ = 0;
};
