#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

// One small chest of the key-chest screen: closed, it shows the chest; opened, it swells and the
// chest pictures fade away over the money it held.
class MiniChest : public rs::Component {
public:
    static constexpr float kOpenScale = 1.32f;
    static constexpr float kOpenSeconds = 0.28f;

    rs::Ref<rs::RectTransform> chestRect;
    rs::Ref<rs::UiImage> chestImage;
    rs::Ref<rs::UiImage> chestBgImage;
    rs::Ref<rs::Text> moneyText;
    bool IsOpened = false;

    static void describe(rs::FieldList<MiniChest>& f) {
        f.field("chestRect", &MiniChest::chestRect)
            .field("chestImage", &MiniChest::chestImage)
            .field("chestBgImage", &MiniChest::chestBgImage)
            .field("moneyText", &MiniChest::moneyText);
    }

    // Closed again, at scale 1 and opaque, every time it is shown.
    void onEnable() override;
    void ShowTheFuckingReward(int amount);

private:
    rs::Tween scale_, fade_;
};
