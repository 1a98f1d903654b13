#pragma once
#include <array>
#include <vector>

#include "engine/content/AssetRegistry.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/UICanvasPrime.h"

// The screen over the parked car before a run: the four-level block bar, the tap hint, the house
// and character-shop buttons and the pixie offer. The first tap anywhere starts the run.
class CanvasMainMenu : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasMainMenu";
    static constexpr const char* KEY = "HomeTut";
    static constexpr const char* IN_TO_GAME = "InToGame";
    static constexpr int kInToGameValue = 2710;

    rs::Ref<rs::RectTransform> canvasRect;
    int onOpenSortOrder = 10;
    int onCloseSortOder = 0;
    rs::Ref<rs::UiImage> barFillImage;
    std::vector<rs::Ref<rs::Text>> levelTextList;
    std::vector<rs::Ref<rs::UiImage>> levelImage;
    rs::AssetRef<rs::Image> unlockSprite, lockSprite, curSprite, bigLockSprite, bigCurSprite;
    rs::Ref<rs::GameObject> playButtonObject;
    rs::Ref<rs::CanvasGroup> canvasGroup;
    rs::Ref<rs::GameObject> tutObject;
    rs::Ref<rs::RectTransform> handRect;
    rs::Vec2 handRootPos{0, 0};
    rs::Vec2 handTarPos{0, 0};
    rs::Tween handTween;
    rs::Ref<rs::RectTransform> topRect;
    rs::Ref<rs::RectTransform> coverRect;
    rs::Ref<rs::GameObject> magicButtonObject;
    rs::Ref<rs::RectTransform> pixieButtonRect;
    rs::Tween pixieButtonAnim;
    rs::Vec2 pixieButtonRootPos{0, 0};
    rs::Vec2 pixieTArgetRectPos{0, 0};
    bool isPixieOffer = false;
    int rootFloatingCanvasOrder = 0;
    rs::Ref<rs::GameObject> pixiePanel;
    rs::Ref<rs::CanvasGroup> pixiePanelCanvasGroup;
    rs::Ref<rs::RectTransform> pixieOfferRect;
    rs::Ref<rs::Button> showRoomButton;
    rs::Ref<rs::Button> humanShopButton;
    rs::Ref<rs::Button> pixieButton;
    rs::Ref<rs::Button> pixieGetItButton;
    rs::Ref<rs::Button> pixieDeniedButton;

    static void describe(rs::FieldList<CanvasMainMenu>& f);

    void awake() override;
    void start() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;
    // Fades out, then closes for good a second later.
    void Close() override;

    void OnCLickShowRoom();
    void OnClickHumanShop();
    void OnClickPixie();
    void OnClickPixieOfferGetIt();
    void OnCLickPixieOfferDenied();
    void OnCLickGetFreePixie();
    void ShowPixieOffer();
    void ShowBanner();
    void SetupBar();
    void OnClickStartRunning();
    // The pixie video was watched (the button, or the offer's get-it).
    void OnPixieRewarded();
    void OnPixieOfferTaken();

    // The block of four levels around a saved level (0-based).
    enum class Marker { Unlock, Cur, Lock, BigLock, BigCur };
    struct Bar {
        int firstNumber;
        float fill;
        std::array<Marker, 4> markers;
    };
    static Bar BarFor(int level);

    bool closing() const { return closing_; }

private:
    // Both pixie buttons ask for the same rewarded video; they differ in what the reward does.
    void requestPixieVideo(void (CanvasMainMenu::*onRewarded)());
    void RestartHint();
    void StartPixieIdle();
    void SetTopBarOrder(int order);
    int TopBarOrder() const;

    bool closing_ = false;
};
