#pragma once
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/SharedTypes.h"
#include "game/core/UICanvasPrime.h"

// One character's box in the shop row: its picture, and while it is not owned a money lock with
// the price or a video lock.
class CharacterBox : public rs::Component {
public:
    static constexpr const char* DOLLAR = "$";

    HumanType humanType = HumanType::Dapperman;
    rs::Ref<rs::RectTransform> rect;
    rs::Ref<rs::UiImage> iconImage;
    rs::Ref<rs::GameObject> lockObject;     // bought with money
    rs::Ref<rs::GameObject> adsLockObject;  // unlocked by a video
    bool isAdsUnlock = false;
    rs::Ref<rs::Text> cashText;
    int cashCost = 1000;
    rs::Ref<rs::GameObject> lockTextObject;
    rs::Ref<rs::GameObject> adsButtonObject;
    rs::Ref<rs::Button> chooseButton, moneyButton, adsButton;

    static void describe(rs::FieldList<CharacterBox>& f);

    int CashCost() const { return cashCost; }
    void Initialize();
    bool IsOwned() const;
};

// The character shop's screen: a row of boxes over the 3D display, the "selected" mark and the exit.
class CanvasCharecterShop : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasCharecterShop";
    static constexpr const char* kPlacement = "character unlcok";

    std::vector<rs::Ref<CharacterBox>> characterBoxList;  // by HumanType
    rs::Ref<rs::RectTransform> markRect;
    rs::Ref<rs::RectTransform> exitButtonRect;
    rs::Ref<rs::Button> exitButton;

    static void describe(rs::FieldList<CanvasCharecterShop>& f);

    void awake() override;
    void start() override;
    void OnOpenCanvas() override;

    void OnClickCharacterBox(int index);
    void OnClickMoneyUnlock(int index);
    void OnClickAdsUnlock(int index);
    void OnClickExit();

    // The box the mark sits on, or -1.
    int MarkedBox() const;

private:
    void CheckEquip(int index);
    void PutMark(int index);
    void Own(int index);
};
