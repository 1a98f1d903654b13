#pragma once
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/UICanvasPrime.h"
#include "game/screens/MiniChest.h"

// The key chests a victory opens first when the player holds 3 keys or more: each key opens one
// small chest for money; a rewarded video gives 3 more keys once; "no thanks" goes back to the
// victory screen.
class CanvasChest : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasChest";
    static constexpr float kNoThanksDelay = 3.24f;
    static constexpr float kNoThanksFade = 0.42f;
    static constexpr int kMoreKeys = 3;
    static constexpr int kPrizeStep = 100;
    static constexpr int kPrizeSteps = 5;

    std::vector<rs::Ref<MiniChest>> miniChestList;
    std::vector<rs::Ref<rs::Button>> chestButtons;  // same order
    rs::Ref<rs::GameObject> noThanksObject;
    rs::Ref<rs::Text> noThanksText;
    rs::Ref<rs::Button> noThanksButton;
    rs::Ref<rs::Button> adsButton;

    static void describe(rs::FieldList<CanvasChest>& f);

    void awake() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;

    void OnClickChest(int index);
    void OnCLickAdsForMoreKey();
    void OnCLickNoThanks();

private:
    rs::Tween fade_;
};
