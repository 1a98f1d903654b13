#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/UICanvasPrime.h"

// The bonus side road's popup: counts the money gained on the road, then offers to double it for
// a rewarded video while a 5-second bar runs down.
class CanvasSubMoney : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasSubMoney";
    static constexpr float kCountDownSeconds = 5.0f;

    rs::Ref<rs::GameObject> prePanelObject;
    rs::Ref<rs::GameObject> postPanelObject;
    int rootMoney = 0;
    rs::Ref<rs::Text> preMoneyText;
    rs::Ref<rs::Text> postMoneyText;
    rs::Ref<rs::RectTransform> clockRect;
    rs::Vec2 clockMinMaxXPos{0, 0};
    float clockYPos = 0;
    rs::Ref<rs::UiImage> sliderImage;
    rs::Ref<rs::RectTransform> postPopupRect;
    rs::Ref<rs::Button> getNormalButton;
    rs::Ref<rs::Button> getPlusButton;
    rs::Tween countDownTween;
    std::function<void()> onCloseBanner;

    static void describe(rs::FieldList<CanvasSubMoney>& f);

    void awake() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;
    void onDestroy() override;

    void OpenPostBanner(std::function<void()> onnnnnCloseBanner);
    void OnCLickGetNormal();
    void OnLClickGetPlus();
    // The video of the get-more button was watched.
    void OnGetPlusRewarded();

    int Gained() const;
    // Where the countdown is: 1 full, 0 run out.
    float countDown() const { return countDown_; }

private:
    void ApplyCountDown(float p);
    void RunOnClose();

    int moneySub_ = 0;
    float countDown_ = 1;
};
