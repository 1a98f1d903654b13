#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

class DecorItem;

// The floating button over an unpaid circle when the purse is empty: a rewarded video pays the
// rest of the item.
class DecorAdsObject : public rs::Component {
public:
    inline static rs::Ref<DecorAdsObject> cur;
    static constexpr float kShowSeconds = 0.32f;
    static constexpr float kHideSeconds = 0.36f;
    static constexpr const char* kPlacement = "...";

    rs::Ref<rs::RectTransform> rect;        // moves over the item
    rs::Ref<rs::RectTransform> canvasRect;  // the space it moves in
    rs::Ref<DecorItem> curDecorItem;
    rs::Ref<rs::RectTransform> adsButtonTrans;
    rs::Ref<rs::Button> adsButton;
    rs::Ref<rs::Camera> cam;
    rs::Tween decorAdsTween;
    int triggerNum = 0;  // 1 while the button is up

    static void describe(rs::FieldList<DecorAdsObject>& f) {
        f.field("rect", &DecorAdsObject::rect)
            .field("canvasRect", &DecorAdsObject::canvasRect)
            .field("adsButtonTrans", &DecorAdsObject::adsButtonTrans)
            .field("adsButton", &DecorAdsObject::adsButton);
    }

    void awake() override;
    void start() override;
    void onDestroy() override;
    void update() override;

    void ShowAds(DecorItem& decorItem);
    void HideAds();
    void Reset();
    void OnClickAds();
    bool IsUp() const { return triggerNum > 0; }
};
