/*
 * Shows the start menu over the waiting level and turns the first tap into a run. Opening restores
 * the menu's look, draws the level bar from the saved level, and then waits for the tap, goes
 * straight to the show room, or on the very first launch starts running by itself.
 * OnClickStartRunning sets the player, camera, HUD and top bar going and then calls Close, which
 * fades the menu and leaves the real closing to a timer. The pixie offer borrows the pixie button
 * and the top bar's sorting order, and gives the order back when it is taken or denied.
 */
#include "game/meta/CanvasMainMenu.h"

#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SafeArea.h"
#include "game/audio/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/GrandManager.h"
#include "game/core/Timer.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasCharecterShop.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/meta/DecorManager.h"
#include "game/runner/CameraCon.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/MapInstance.h"
#include "game/runner/MapSoloQueue.h"
#include "game/runner/PlayerCon.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/track/Pixie.h"
#include "game/track/FuckingHuman.h"
#include "game/core/Reach.h"

void CanvasMainMenu::describe(rs::FieldList<CanvasMainMenu>& f) {
    f.inherit<UICanvasPrime>()
        .field("canvasRect", &CanvasMainMenu::canvasRect)
        .field("onOpenSortOrder", &CanvasMainMenu::onOpenSortOrder)
        .field("onCloseSortOder", &CanvasMainMenu::onCloseSortOder)
        .field("barFillImage", &CanvasMainMenu::barFillImage)
        .field("levelTextList", &CanvasMainMenu::levelTextList)
        .field("levelImage", &CanvasMainMenu::levelImage)
        .field("unlockSprite", &CanvasMainMenu::unlockSprite)
        .field("lockSprite", &CanvasMainMenu::lockSprite)
        .field("curSprite", &CanvasMainMenu::curSprite)
        .field("bigLockSprite", &CanvasMainMenu::bigLockSprite)
        .field("bigCurSprite", &CanvasMainMenu::bigCurSprite)
        .field("playButtonObject", &CanvasMainMenu::playButtonObject)
        .field("canvasGroup", &CanvasMainMenu::canvasGroup)
        .field("tutObject", &CanvasMainMenu::tutObject)
        .field("handRect", &CanvasMainMenu::handRect)
        .field("handTarPos", &CanvasMainMenu::handTarPos)
        .field("topRect", &CanvasMainMenu::topRect)
        .field("coverRect", &CanvasMainMenu::coverRect)
        .field("magicButtonObject", &CanvasMainMenu::magicButtonObject)
        .field("pixieButtonRect", &CanvasMainMenu::pixieButtonRect)
        .field("pixieTArgetRectPos", &CanvasMainMenu::pixieTArgetRectPos)
        .field("pixiePanel", &CanvasMainMenu::pixiePanel)
        .field("pixiePanelCanvasGroup", &CanvasMainMenu::pixiePanelCanvasGroup)
        .field("pixieOfferRect", &CanvasMainMenu::pixieOfferRect)
        .field("showRoomButton", &CanvasMainMenu::showRoomButton)
        .field("humanShopButton", &CanvasMainMenu::humanShopButton)
        .field("pixieButton", &CanvasMainMenu::pixieButton)
        .field("pixieGetItButton", &CanvasMainMenu::pixieGetItButton)
        .field("pixieDeniedButton", &CanvasMainMenu::pixieDeniedButton);
}

namespace {
// Without a DataManager the menu behaves as on the first level.
int savedLevel() { return DataManager::ins ? DataManager::ins->gameData.level : 0; }
}  // namespace

// Levels come in groups of four, and the bar shows the group the level is in. Level 6 gives k = 2:
// numbers from 5, fill 0.66666, markers Unlock, Unlock, Cur, BigLock. Level 3 gives k = 3: numbers
// from 1, a full bar, three Unlock and BigCur. Negative levels count as 0.
CanvasMainMenu::Bar CanvasMainMenu::BarFor(int level) {
    level = std::max(level, 0);
    const int k = level % 4;
    // Four markers leave three gaps, so each step adds a third and the fill ends at the current
    // marker.
    static constexpr float kFill[4] = {0.0f, 0.33333f, 0.66666f, 1.0f};
    Bar bar{level / 4 * 4 + 1, kFill[k], {}};
    for (int i = 0; i < 3; ++i) bar.markers[i] = i < k ? Marker::Unlock : i == k ? Marker::Cur : Marker::Lock;
    bar.markers[3] = k == 3 ? Marker::BigCur : Marker::BigLock;
    return bar;
}

void CanvasMainMenu::awake() {
    // The authored place is kept before any hint moves the hand; RestartHint starts every swing
    // from it.
    if (handRect) handRootPos = handRect->anchoredPosition;
    rs::Ref<CanvasMainMenu> self(this);
    auto bind = [self](const rs::Ref<rs::Button>& button, void (CanvasMainMenu::*handler)()) {
        if (button) button->onClick.subscribe([self, handler] {
            if (self) (self.get()->*handler)();
        });
    };
    bind(showRoomButton, &CanvasMainMenu::OnCLickShowRoom);
    bind(humanShopButton, &CanvasMainMenu::OnClickHumanShop);
    bind(pixieButton, &CanvasMainMenu::OnClickPixie);
    bind(pixieGetItButton, &CanvasMainMenu::OnClickPixieOfferGetIt);
    bind(pixieDeniedButton, &CanvasMainMenu::OnCLickPixieOfferDenied);
}

void CanvasMainMenu::start() {
    const rs::Canvas* canvas = canvasRect ? canvasRect->canvas() : nullptr;
    if (!canvas) return;
    if (topRect) rs::fitToSafeArea(*topRect);
    // Adds to the authored height, so it must run just once per menu; a second pass would add the
    // inset again.
    if (coverRect) coverRect->sizeDelta.y += rs::safeAreaInsets(*canvas).y;
}

void CanvasMainMenu::OnOpenCanvas() {
    closing_ = false;
    // Close leaves the group at alpha 0 and OnClickStartRunning switches off its input, so a
    // reopened menu needs both back.
    if (canvasGroup) {
        canvasGroup->alpha = 1;
        canvasGroup->interactable = true;
    }
    if (auto* canvas = gameObject().getComponent<rs::Canvas>()) canvas->sortingOrder = onOpenSortOrder;
    rs::Prefs& prefs = engine().system<rs::Services>().prefs();
    const bool hudOpen = UIManager::ins && UIManager::ins->IsUICanvasOpened<CanvasGamePlay>();
    // The HUD's first tap starts the run, except on the first launch, which starts on its own at
    // the end of this method. The key is tested here before it is written there, so the first
    // launch never gets both.
    if (hudOpen && (savedLevel() > 0 || prefs.has(IN_TO_GAME))) {
        rs::Ref<CanvasMainMenu> self(this);
        CanvasGamePlay::AssignFirstClick([self] {
            // Tested when the tap comes, not when it is assigned: by then the menu may be gone,
            // closed or already fading.
            if (self && self->IsOpening() && !self->closing_) self->OnClickStartRunning();
        });
    }
    if (playButtonObject) playButtonObject->setActive(false);
    RestartHint();
    SetupBar();
    if (tutObject) tutObject->setActive(!prefs.has(KEY));
    // In this mode the show room opens at once and the banner waits until the house is closed. The
    // callback is set before entering, so it is in place whenever the house closes.
    if (GrandManager::ins && GrandManager::ins->IsInstaShowroom) {
        rs::Ref<CanvasMainMenu> self(this);
        if (DecorManager* house = DecorManager::cur.get()) house->onCloseHome = [self] {
            if (self) self->ShowBanner();
        };
        OnCLickShowRoom();
    } else {
        ShowBanner();
    }
    // The pixie is offered on a level with targets for it, until it flies.
    const MapInstance* map = MapInstance::Cur.get();
    const bool offer = Pixie::cur && !Pixie::IsPixieActive && map && !map->pixieTargetTransList.empty();
    if (magicButtonObject) magicButtonObject->setActive(offer);
    // First launch: level 0 and no key yet. The key is stored so that later openings show the
    // menu, the run begins with the HUD's tutorial on, and the menu is hidden at once instead of
    // being seen to fade.
    if (savedLevel() == 0 && !prefs.has(IN_TO_GAME)) {
        prefs.setInt(IN_TO_GAME, kInToGameValue);
        OnClickStartRunning();
        if (CanvasGamePlay* hud = CanvasGamePlay::cur.get()) hud->TurnOnTut();
        gameObject().setActive(false);
    }
}

// Swings the hand between its rest place and handTarPos without end, until OnCloseCanvas or the
// next call kills the tween. The old swing is stopped first so that two do not pull at the same
// rect.
void CanvasMainMenu::RestartHint() {
    handTween.kill();
    if (!handRect) return;
    handRect->anchoredPosition = handRootPos;
    rs::Ref<rs::RectTransform> hand = handRect;
    handTween = tweensOf(*this)
                    .fromTo<rs::Vec2>(handRootPos, handTarPos, 1.0,
                                      [hand](rs::Vec2 p) {
                                          if (hand) hand->anchoredPosition = p;
                                      })
                    .setEase(rs::Ease::InOutSine)
                    .setLoops(-1, rs::LoopType::Yoyo)
                    .setLink(handRect->gameObject());
}

void CanvasMainMenu::SetupBar() {
    const Bar bar = BarFor(savedLevel());
    // Numbers run on from the group's first, so level 6 labels the markers 5, 6, 7 and 8. An empty
    // slot is skipped but still uses up its number.
    for (size_t i = 0; i < levelTextList.size(); ++i)
        if (levelTextList[i]) levelTextList[i]->text = std::to_string(bar.firstNumber + static_cast<int>(i));
    if (barFillImage) barFillImage->fillAmount = bar.fill;
    // The image list is authored and may be shorter or longer than the four markers, so both
    // lengths bound the loop.
    for (size_t i = 0; i < levelImage.size() && i < bar.markers.size(); ++i) {
        if (!levelImage[i]) continue;
        switch (bar.markers[i]) {
            case Marker::Unlock: levelImage[i]->setSprite(unlockSprite.get()); break;
            case Marker::Cur: levelImage[i]->setSprite(curSprite.get()); break;
            case Marker::Lock: levelImage[i]->setSprite(lockSprite.get()); break;
            case Marker::BigLock: levelImage[i]->setSprite(bigLockSprite.get()); break;
            case Marker::BigCur: levelImage[i]->setSprite(bigCurSprite.get()); break;
        }
    }
}

void CanvasMainMenu::ShowBanner() {
    // From Collapsible_Level on, that level included, the banner is asked for with true.
    if (AdsManager* ads = AdsManager::Ins.get()) ads->ShowBanner(savedLevel() >= ads->Collapsible_Level);
}

void CanvasMainMenu::OnClickStartRunning() {
    if (PlayerCon* player = PlayerCon::ins.get()) player->StartRunning();
    InputSupreme::ResetInput();
    if (CameraCon* cam = CameraCon::ins.get()) cam->StartFollow();
    if (CanvasGamePlay* hud = CanvasGamePlay::cur.get()) hud->EnableCarValue(true);
    CanvasFloatingCurrency::SetDisplayState(CurrencyDisplayState::OnlyMoney);
    CanvasFloatingCurrency::ShiftingLeveltext();
    if (DataManager::ins) DataManager::ins->LogStart();
    if (FuckingHuman* driver = FuckingHuman::cur.get()) driver->Jump();
    // The menu stays on screen while it fades, so its buttons are switched off for that time.
    if (canvasGroup) canvasGroup->interactable = false;
    if (CanvasGamePlay* hud = CanvasGamePlay::cur.get()) {
        MapInstance* map = MapInstance::Cur.get();
        // Survival is tested first, so a solo queue map marked as survival gets the survival HUD.
        // A missing map or an ordinary one changes nothing, since the cast gives null for both.
        if (map && map->isSurvival)
            hud->IntoSurvival();
        else if (dynamic_cast<MapSoloQueue*>(map))
            hud->IntoSoloQ();
    }
    if (tutObject) tutObject->setActive(false);
    Close();
}

// Replaces the base's immediate close with a fade and a delayed one. The guard lets only the first
// call through while closing, so a second neither restarts the fade nor schedules another timer.
void CanvasMainMenu::Close() {
    if (!alive() || gameObject().destroying() || closing_) return;
    closing_ = true;
    if (auto* canvas = gameObject().getComponent<rs::Canvas>()) canvas->sortingOrder = onCloseSortOder;
    if (canvasGroup) {
        rs::Ref<rs::CanvasGroup> group = canvasGroup;
        tweensOf(*this)
            .fromTo<float>(1.0f, 0.0f, 0.72,
                           [group](float a) {
                               if (group) group->alpha = a;
                           })
            .setEase(rs::Ease::Linear)
            .setLink(gameObject());
    }
    rs::Ref<CanvasMainMenu> self(this);
    // The fade takes 0.72 and the timer 1.0, so the menu is already invisible when the base class
    // closes it. The Ref is tested because the menu may be destroyed during the wait.
    Timer::ScheduleSupreme(1.0f, [self] {
        if (!self) return;
        self->closing_ = false;
        self->UICanvasPrime::Close();
    });
}

// The hint loops forever and would not end by itself.
void CanvasMainMenu::OnCloseCanvas() { handTween.kill(); }

void CanvasMainMenu::OnCLickShowRoom() {
    playClick();
    if (DecorManager* house = DecorManager::cur.get()) house->EnterDecorMode();
}

void CanvasMainMenu::OnClickHumanShop() {
    playClick();
    if (UIManager::ins) UIManager::ins->OpenUI<CanvasCharecterShop>();
}

void CanvasMainMenu::OnClickPixie() {
    // While the offer panel is up, the borrowed button is only part of its picture; the panel's
    // own buttons answer the offer.
    if (isPixieOffer) return;
    requestPixieVideo(&CanvasMainMenu::OnPixieRewarded);
}

// The common path for the menu button and the offer, which differ only in the method run after the
// video. The request is logged before the ads service is looked up, so it counts even without one.
// No third callback is given, as nothing was changed that would need undoing.
void CanvasMainMenu::requestPixieVideo(void (CanvasMainMenu::*onRewarded)()) {
    playClick();
    if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->ads_reward_show_tinkerbell();
    rs::Ref<CanvasMainMenu> self(this);
    if (AdsManager::Ins)
        AdsManager::Ins->ShowRewardedAd(
            "Pixie",
            [self, onRewarded] {
                if (self) (self.get()->*onRewarded)();
            },
            nullptr);
}

void CanvasMainMenu::OnPixieRewarded() {
    Pixie* pixie = Pixie::cur.get();
    // With no pixie in the level nothing is triggered and the button stays as it is.
    if (!pixie) return;
    pixie->TriigerPixie();
    if (magicButtonObject) magicButtonObject->setActive(false);
}

// Pulses the button between its current scale and 1.08 without end. The earlier pulse is killed
// first, so repeated calls do not stack.
void CanvasMainMenu::StartPixieIdle() {
    pixieButtonAnim.kill();
    if (!pixieButtonRect) return;
    pixieButtonAnim = tweensOf(*this)
                          .scale(pixieButtonRect->transform(), 1.08f, 0.6)
                          .setEase(rs::Ease::InOutSine)
                          .setLoops(-1, rs::LoopType::Yoyo);
}

// Gives 0 when the bar or its canvas is absent; ShowPixieOffer keeps the result to restore later.
int CanvasMainMenu::TopBarOrder() const {
    const CanvasFloatingCurrency* top = CanvasFloatingCurrency::cur.get();
    const rs::Canvas* canvas = top ? top->gameObject().getComponent<rs::Canvas>() : nullptr;
    return canvas ? canvas->sortingOrder : 0;
}

void CanvasMainMenu::SetTopBarOrder(int order) {
    CanvasFloatingCurrency* top = CanvasFloatingCurrency::cur.get();
    if (rs::Canvas* canvas = top ? top->gameObject().getComponent<rs::Canvas>() : nullptr) canvas->sortingOrder = order;
}

// Puts the offer over the menu. Each call must be answered by OnPixieOfferTaken or
// OnCLickPixieOfferDenied before the next, because the top bar's order and the button's place are
// saved here just before being changed; a second call would save the changed values.
void CanvasMainMenu::ShowPixieOffer() {
    isPixieOffer = true;
    if (magicButtonObject) magicButtonObject->setActive(false);
    rs::TweenManager& tweens = tweensOf(*this);
    if (pixiePanel) pixiePanel->setActive(true);
    if (pixieOfferRect) {
        pixieOfferRect->transform().setLocalScale(rs::Vec3(0));
        tweens.scale(pixieOfferRect->transform(), 1.0f, 0.38).setEase(rs::Ease::Linear);
    }
    if (canvasGroup) {
        rs::Ref<rs::CanvasGroup> group = canvasGroup;
        tweens.fromTo<float>(0.0f, 1.0f, 0.38, [group](float a) {
                  if (group) group->alpha = a;
              })
            .setEase(rs::Ease::Linear)
            .setLink(gameObject());
    }
    pixieButtonAnim.kill();
    // Read before the line below overwrites it. At -1 the top bar drops behind canvases with a
    // higher order.
    rootFloatingCanvasOrder = TopBarOrder();
    SetTopBarOrder(-1);
    if (pixieButtonRect) {
        pixieButtonRootPos = pixieButtonRect->anchoredPosition;
        // Half the canvas width is added to the authored x: on a 1080-wide canvas a target of
        // (-100, 50) puts the button at (440, 50). The fallback of 540 is half of that same width.
        const float halfWidth = canvasRect ? canvasRect->size().x / 2 : 540.0f;
        pixieButtonRect->anchoredPosition = pixieTArgetRectPos + rs::Vec2(halfWidth, 0);
    }
}

void CanvasMainMenu::OnClickPixieOfferGetIt() { requestPixieVideo(&CanvasMainMenu::OnPixieOfferTaken); }

// Shared by the watched video and OnCLickGetFreePixie. The panel and the top bar are put right
// before the reward, because OnPixieRewarded returns early when there is no pixie.
void CanvasMainMenu::OnPixieOfferTaken() {
    isPixieOffer = false;
    // The menu is marked to be destroyed, not kept, at its next close.
    isDestroyOnClose = true;
    if (pixiePanel) pixiePanel->setActive(false);
    SetTopBarOrder(rootFloatingCanvasOrder);
    OnPixieRewarded();
}

void CanvasMainMenu::OnCLickGetFreePixie() {
    playClick();
    OnPixieOfferTaken();
}

void CanvasMainMenu::OnCLickPixieOfferDenied() {
    isPixieOffer = false;
    rs::TweenManager& tweens = tweensOf(*this);
    rs::Ref<CanvasMainMenu> self(this);
    if (pixieButtonRect) {
        rs::Ref<rs::RectTransform> button = pixieButtonRect;
        // Both ends are copied now, so the slide starts from wherever the button stands and ends
        // at the place ShowPixieOffer saved.
        const rs::Vec2 from = button->anchoredPosition, to = pixieButtonRootPos;
        tweens.fromTo<rs::Vec2>(from, to, 0.42,
                                [button](rs::Vec2 p) {
                                    if (button) button->anchoredPosition = p;
                                })
            .setEase(rs::Ease::Linear)
            .setLink(gameObject())
            .onComplete([self] {
                // The pulse starts only once the button is back in its place.
                if (self) self->StartPixieIdle();
            });
    }
    SetTopBarOrder(rootFloatingCanvasOrder);
    // Shrinks in 0.28, a little less than the panel's 0.32 fade, so the offer is gone before the
    // panel is switched off.
    if (pixieOfferRect) tweens.scale(pixieOfferRect->transform(), 0.0f, 0.28).setEase(rs::Ease::Linear);
    if (pixiePanelCanvasGroup) {
        rs::Ref<rs::CanvasGroup> group = pixiePanelCanvasGroup;
        rs::Ref<rs::GameObject> panel = pixiePanel;
        tweens.fromTo<float>(1.0f, 0.0f, 0.32,
                             [group](float a) {
                                 if (group) group->alpha = a;
                             })
            .setLink(gameObject())
            .onComplete([panel, group] {
                if (panel) panel->setActive(false);
                // Restored once the panel is hidden, since ShowPixieOffer does not set this
                // group's alpha and the next offer would otherwise open transparent.
                if (group) group->alpha = 1;
            });
    }
}
