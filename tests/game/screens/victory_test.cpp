/*
 * Plays the end of a level: the victory screen opens, pays a reward, fills the progress towards
 * the next character and then reloads or waits for a button. Tests set the saved record first,
 * call open(), press buttons by calling their handlers, and step time forward by the delays
 * written below. Results are read from the record, the canvases, the event log and a counter of
 * scene loads. Opening the screen already changes the record, so level, key and unlock values have
 * to be set before open(). The chest tests start the same way, because three or more keys make the
 * victory screen bring up the chests.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "ScreenFixture.h"
#include "engine/render/Camera.h"
#include "game/car/ModelIconic.h"
#include "game/core/CanvasTransit.h"
#include "game/core/GameContent.h"
#include "game/core/GrandManager.h"
#include "game/runner/CameraCon.h"
#include "game/track/ManMan.h"
#include "game/screens/CanvasChest.h"
#include "game/screens/CanvasVictory.h"

namespace {

// The screen's timing as the game's design gives it, written out here so a wrong constant fails.
constexpr double kPlainRewardBeat = 1.0;   // the plain reward, then the character's progress
constexpr double kFillSeconds = 1.36;      // the silhouette fills
constexpr double kReloadBeat = 0.42;       // nothing left to earn: the reload follows
constexpr double kButtonsAfterFill = 1.42; // the character buttons after the fill
constexpr double kOkayAfterButtons = 3.0;  // the okay button after them
constexpr double kNoThanksAfter = 3.24;    // the chests' "no thanks" shows

// The victory and chest screens from their shipped templates, with the game flow that reloads
// the level; the gameplay scene is a stand-in that only counts its loads.
class Victory : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        flow = &e.createGameObject("flow").addComponent<GrandManager>();
        // The scene builds nothing; loading it only raises the counter, which is how a test knows
        // that the level was reloaded.
        e.scenes().registerScene(GrandManager::kGameplayScene, "Gameplay", [this](rs::Engine&) { ++loads; });
        // The managers outlive the reload, as they do in the game.
        for (rs::GameObject* o : {&ui->gameObject(), &data->gameObject(), &flow->gameObject(),
                                  ui->uiCanvasParentTrans.get()})
            e.dontDestroyOnLoad(*o);
        step();
    }

    // The pointer is taken before a possible interstitial is watched, and the same canvas is
    // returned afterwards. Callers therefore get a screen with no ad in front of it, whatever the
    // level.
    CanvasVictory* open() {
        CanvasVictory* v = ui->OpenUI<CanvasVictory>();
        step();
        // From the level the ads start at, the interstitial plays before the screen opens.
        if (localAds().showing()) watchAndClose();
        return v;
    }
    // True from either sign of a reload, the transition canvas or the counted load, so a test need
    // not know which of them comes first.
    bool reloading() { return loads > 0 || ui->IsUICanvasOpened<CanvasTransit>(); }
    // Reads the log again on each call, so the number covers everything since SetUp, not just the
    // last action.
    int count(const std::string& name) {
        const auto names = eventNames();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    GrandManager* flow = nullptr;
    int loads = 0;
};

TEST_F(Victory, TheLevelAdvancesOnceWhenTheScreenOpensBeforeAnyReward) {
    game().level = 4;
    game().money = 250;
    CanvasVictory* v = open();
    ASSERT_TRUE(v);
    EXPECT_EQ(game().level, 5) << "counted at opening";
    EXPECT_EQ(game().money, 250) << "no reward yet";
    EXPECT_EQ(count("level_complete"), 1);
    // Three seconds of frames with the screen open would expose a count made per frame instead of
    // once at opening.
    seconds(3.0);
    EXPECT_EQ(game().level, 5) << "the swinging meter does not count again";
    v->OnCLickNextButton();
    step();
    EXPECT_EQ(game().level, 5) << "nor does the reward";
    // The plain button pays Reward() unmultiplied, on top of the 250 the record began with.
    EXPECT_EQ(game().money, 250 + v->Reward());
    EXPECT_FALSE(v->nothanksButton->interactable) << "one reward per victory";
    EXPECT_FALSE(v->adsButton->interactable);
}

TEST_F(Victory, ThreeKeysOpenTheChestsFirstTwoDoNot) {
    const struct {
        int keys;
        bool chests;
    } cases[] = {{0, false}, {2, false}, {3, true}, {7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("keys " + std::to_string(c.keys));
        // Both canvases are closed so that open() starts a new victory for each case. Each one
        // also raises the level, which is why open() has to cope with an ad turning up in a later
        // round.
        ui->CloseUI<CanvasChest>();
        ui->CloseUI<CanvasVictory>();
        game().key = c.keys;
        CanvasVictory* v = open();
        EXPECT_EQ(ui->IsUICanvasOpened<CanvasChest>(), c.chests);
        EXPECT_EQ(v->panelObject->activeSelf(), !c.chests) << "the reward panel waits behind the chests";
        EXPECT_EQ(v->victoryTextObject->activeSelf(), !c.chests);
    }
}

TEST_F(Victory, AFailedRewardAdLeavesBothButtonsUsableAndTheMeterSwinging) {
    game().money = 40;
    CanvasVictory* v = open();
    seconds(0.3);
    localAds().setFill(rs::AdFill::Fail);
    v->OnCLickReward();
    step();
    EXPECT_TRUE(v->adsButton->interactable);
    EXPECT_TRUE(v->nothanksButton->interactable);
    // The angle is sampled after the failure and again 12 frames later. A meter left stopped by
    // the click would give the same value twice.
    const float before = v->PointerAngle();
    seconds(0.2);
    EXPECT_GT(std::abs(v->PointerAngle() - before), 5.0f) << "the pointer swings again";
    EXPECT_EQ(game().money, 40);
    // The event is counted although no video was watched: it records that the reward ad was asked
    // for, not that it paid.
    EXPECT_EQ(count("ads_reward_show_xmoney"), 1);
}

TEST_F(Victory, TheMeterSwingsBetweenItsLimitsAndNamesTheSectorUnderThePointer) {
    CanvasVictory* v = open();
    // The start values lie far outside the swing, so the first frame's angle replaces both.
    float lo = 1e9f, hi = -1e9f;
    std::set<int> shown;
    // 120 frames are two seconds, long enough here for the pointer to touch both ends and cross
    // every sector.
    for (int i = 0; i < 120; ++i) {
        step();
        lo = std::min(lo, v->PointerAngle());
        hi = std::max(hi, v->PointerAngle());
        shown.insert(v->curIndex);
        // Label and pointer have to agree in each frame: angle to sector, sector to multiple,
        // multiple to the sum shown.
        EXPECT_EQ(v->rewardText->text, std::to_string(v->MultipliedReward(v->GetPointerIndex(v->PointerAngle()))));
    }
    // The angle is seen once a frame and can miss the exact turning point, hence the tolerance of
    // two degrees.
    EXPECT_NEAR(lo, -v->maxAngle, 2.0f);
    EXPECT_NEAR(hi, v->maxAngle, 2.0f);
    EXPECT_EQ(shown.size(), v->pointerAngle.size()) << "every sector comes under the pointer";

    // The sector is the first whose upper bound lies above the angle; past the last, the first.
    const struct {
        float angle;
        int sector;
    } sectors[] = {{-70, 0}, {-42.01f, 0}, {-42, 1}, {-14.5f, 1}, {0, 2}, {13.9f, 2}, {14, 3}, {42, 4}, {70, 4}, {71, 0},
                   {120, 0}};
    // Fixed bounds replace the template's, so the table holds whatever those are. A bound belongs
    // to the next sector: 13.9 is below 14 and gives 2, while 14 itself is first exceeded by 42
    // and gives 3. Nothing exceeds 71, so it falls back to 0.
    v->pointerAngle = {-42, -14, 14, 42, 71};
    for (const auto& s : sectors) EXPECT_EQ(v->GetPointerIndex(s.angle), s.sector) << "angle " << s.angle;
}

TEST_F(Victory, AMultipliedRewardRoundsHalvesToEven) {
    CanvasVictory* v = open();
    // An odd reward produces the halves: 1.5 x 101 is 151.5 and goes up to 152, but 2.5 x 101 is
    // 252.5 and goes down to 252, and 50.5 to 50. Rounding halves up would pay 253 and 51.
    v->reward = 101;
    const struct {
        float multiple;
        int paid;
    } cases[] = {{1.5f, 152}, {2.5f, 252}, {2.0f, 202}, {3.0f, 303}, {0.5f, 50}};
    for (const auto& c : cases) {
        v->pointerMultiples = {c.multiple};
        EXPECT_EQ(v->MultipliedReward(0), c.paid) << c.multiple << " x 101";
    }
}

TEST_F(Victory, EveryThirdWinUnlocksTheNextCharacterAndPutsItIntoUse) {
    const struct {
        int progress;
        float fillEnd;
        // The target is the record's next goal and has moved on by the third win, while the screen
        // still has to show the character just completed. That is why the two differ in the third
        // row only.
        HumanType target, current, shown;
    } wins[] = {{1, 0.33f, HumanType::BadBoi, HumanType::Dapperman, HumanType::BadBoi},
                {2, 0.66f, HumanType::BadBoi, HumanType::Dapperman, HumanType::BadBoi},
                {0, 1.0f, HumanType::F1_Racer, HumanType::BadBoi, HumanType::BadBoi},
                {1, 0.33f, HumanType::F1_Racer, HumanType::BadBoi, HumanType::F1_Racer}};
    int n = 0;
    for (const auto& w : wins) {
        SCOPED_TRACE("win " + std::to_string(++n));
        ui->CloseUI<CanvasVictory>();
        CanvasVictory* v = open();
        // The record is checked before any button is pressed: opening the screen counts the win,
        // and the panel later only displays it.
        EXPECT_EQ(game().currentHumanUnlockProgress, w.progress);
        EXPECT_EQ(game().targetHumanToUnlock, w.target);
        EXPECT_EQ(game().curHumanType, w.current);
        v->OnCLickNextButton();
        // The plain reward's second and the 1.36 s fill have to pass, 2.46 s with the margin,
        // before the fill stands at its end value.
        seconds(kPlainRewardBeat + kFillSeconds + 0.1);
        EXPECT_TRUE(v->charPercentObject->activeSelf()) << "the progress panel shows";
        EXPECT_NEAR(v->CharFill(), w.fillEnd, 1e-3f);
        EXPECT_EQ(v->charUnlockButtonObject->activeSelf(), w.progress == 0) << "the unlocked buttons on the third win";
        const rs::Image* silhouette =
            e.system<GameContent>().assets().find<rs::Image>("Silhouette" + std::to_string(static_cast<int>(w.shown))).get();
        ASSERT_TRUE(silhouette);
        // Inactive children are included, so an image hidden at this moment is checked as well.
        for (const rs::UiImage* img : v->charImageObject->getComponentsInChildren<rs::UiImage>(true))
            EXPECT_EQ(img->sprite.image, silhouette) << "the figure and its backing show the character, " << img->gameObject().name();
    }
    EXPECT_TRUE(game().charaterStateList[static_cast<size_t>(HumanType::BadBoi)]);
    EXPECT_FALSE(game().charaterStateList[static_cast<size_t>(HumanType::F1_Racer)]);
    EXPECT_EQ(game().lastUnlockHuman, HumanType::BadBoi);
}

TEST_F(Victory, TheLevelsCameraGoesOffBehindTheRewardButNotBehindTheChests) {
    rs::GameObject& rigObject = e.createGameObject("CameraRig");
    rs::Camera& cam = rigObject.addComponent<rs::Camera>();
    rigObject.addComponent<CameraCon>().cam = &cam;
    // The camera rig gets a frame to start before the first screen looks for it.
    step();
    const struct {
        int keys;
        bool cameraOn;
    } cases[] = {{0, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("keys " + std::to_string(c.keys));
        ui->CloseUI<CanvasChest>();
        ui->CloseUI<CanvasVictory>();
        // The round without keys leaves the camera off, so it is switched on again; otherwise the
        // chest case would fail because of the round before.
        cam.setEnabled(true);
        game().key = c.keys;
        open();
        EXPECT_EQ(cam.enabled(), c.cameraOn);
    }
}

TEST_F(Victory, TheThirdWinShowsTheNewCharacterIn3DInPlaceOfItsSilhouette) {
    ModelIconic* stage = e.system<GameContent>().instantiate("ModelIconic").getComponent<ModelIconic>();
    ASSERT_TRUE(stage && ModelIconic::cur.get() == stage);
    ASSERT_EQ(stage->models.size(), static_cast<size_t>(kHumanTypeCount)) << "a model per character";
    step();
    // The stage hides itself after its first frame, so the reward step has to bring it up when a
    // character is unlocked.
    EXPECT_FALSE(stage->gameObject().activeSelf()) << "hidden until a character is unlocked";
    EXPECT_FALSE(stage->Picture()) << "no picture is held while nothing shows the stage";
    const struct {
        int progressBefore;
        bool celebrates;
    } cases[] = {{0, false}, {1, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("progress " + std::to_string(c.progressBefore));
        ui->CloseUI<CanvasVictory>();
        stage->Hide();
        // Progress is set directly, so each case is a single win; only the one that starts at 2
        // reaches the third win and shows the model.
        game().currentHumanUnlockProgress = c.progressBefore;
        CanvasVictory* v = open();
        ASSERT_FALSE(v->charModelImage->gameObject().activeSelf());
        v->OnCLickNextButton();
        seconds(kPlainRewardBeat + kFillSeconds + 0.1);
        EXPECT_EQ(stage->gameObject().activeSelf(), c.celebrates);
        EXPECT_EQ(v->charModelImage->gameObject().activeSelf(), c.celebrates);
        EXPECT_EQ(v->charImageObject->activeSelf(), !c.celebrates) << "the model takes the silhouette's place";
        if (!c.celebrates) continue;
        EXPECT_EQ(v->charModelImage->sprite.image, stage->Picture().get()) << "the screen shows the stage camera's picture";
        ASSERT_TRUE(stage->cam && stage->cam->targetTexture) << "the stage's camera draws into that picture";
        // Camera and screen have to share one image object. Comparing addresses catches a copy
        // that would look right once and then stop updating.
        EXPECT_EQ(&stage->cam->targetTexture->copy(), stage->Picture().get());
        for (size_t i = 0; i < stage->models.size(); ++i) {
            // The unlocked character is put into use when the screen opens, so the current type is
            // also the index of the model that should stand on the stage.
            const bool unlocked = static_cast<int>(i) == static_cast<int>(game().curHumanType);
            EXPECT_EQ(stage->models[i]->activeSelf(), unlocked) << "only the character just unlocked stands there, model " << i;
            const ManMan* man = stage->models[i]->getComponentInChildren<ManMan>(true);
            // The search covers inactive objects too, so finding nothing means the figure was not
            // built, not merely that it is hidden.
            EXPECT_EQ(man != nullptr, unlocked) << "a model is built when first shown, model " << i;
            if (man) {
                EXPECT_EQ(static_cast<size_t>(man->humanType), i) << "in the place of its own character";
            }
        }
        // A reload hides the stage while the screen still shows its picture for the transition.
        const std::weak_ptr<const rs::Image> shown = stage->Picture();
        // The weak pointer taken above keeps nothing alive. After Hide the stage has let go and
        // only the screen holds the picture; once the screen closes, the last owner is gone and
        // the pointer expires.
        stage->Hide();
        EXPECT_FALSE(stage->Picture());
        EXPECT_FALSE(stage->cam->targetTexture) << "a hidden stage draws into nothing";
        EXPECT_FALSE(shown.expired()) << "the open screen keeps the picture it shows";
        ui->CloseUI<CanvasVictory>();
        EXPECT_FALSE(v->charModelImage->gameObject().activeSelf()) << "the screen is an ordinary overlay again";
        EXPECT_TRUE(shown.expired()) << "the picture goes with the screen";
        EXPECT_EQ(v->charModelImage->sprite.image, nullptr);
    }
}

TEST_F(Victory, AfterTheLastCharacterThePanelIsSkippedAndTheLevelReloads042SecondsAfterTheReward) {
    game().charaterStateList.assign(kHumanTypeCount, true);
    // A target equal to the number of characters is one past the last and stands for nothing left
    // to unlock.
    game().targetHumanToUnlock = static_cast<HumanType>(kHumanTypeCount);
    game().currentHumanUnlockProgress = 0;
    CanvasVictory* v = open();
    EXPECT_EQ(game().currentHumanUnlockProgress, 0) << "nothing left to earn";
    seconds(0.5);
    v->OnCLickNextButton();
    // Stops 0.05 s short of the expected 1.42 s and then steps 0.1 s past that point, which pins
    // the reload to a narrow window.
    seconds(kPlainRewardBeat + kReloadBeat - 0.05);
    EXPECT_FALSE(reloading());
    seconds(0.1);
    EXPECT_TRUE(reloading()) << "1 s to the progress step, then 0.42 s";
    EXPECT_FALSE(v->charPercentObject->activeSelf()) << "the panel is skipped";
}

TEST_F(Victory, TheLastLockedCharacterStillShowsItsPanelThenNothingIsLeft) {
    game().charaterStateList.assign(kHumanTypeCount, true);
    // One character is still locked and two of its three wins are counted, so this victory
    // completes the whole set.
    game().charaterStateList[4] = false;
    game().targetHumanToUnlock = HumanType::FatRich;
    game().currentHumanUnlockProgress = 2;
    CanvasVictory* v = open();
    // The record already says that nothing is left, yet the panel must still show. The screen
    // therefore cannot decide from the new target alone.
    EXPECT_EQ(static_cast<int>(game().targetHumanToUnlock), kHumanTypeCount);
    EXPECT_EQ(game().curHumanType, HumanType::FatRich);
    v->OnCLickNextButton();
    // At 1.62 s a reload that skips the panel, due at 1.42 s, would have begun, so its absence
    // means something.
    seconds(kPlainRewardBeat + kReloadBeat + 0.2);
    EXPECT_TRUE(v->charPercentObject->activeSelf()) << "this win completed a character";
    EXPECT_FALSE(reloading()) << "the player leaves through the panel's buttons";
}

TEST_F(Victory, TheOkayButtonComesLastAndReloadsTheLevel) {
    CanvasVictory* v = open();
    ASSERT_TRUE(v && v->charPercentButtonCanvasGroup && v->okayButton);
    v->OnCLickNextButton();
    // The character buttons are due at 1.0 + 1.36 + 1.42 = 3.78 s and the okay button 3 s later,
    // at 6.78 s. The test looks at 4.28 s, between the two, and at 7.28 s, after both.
    const double fillDone = kPlainRewardBeat + kFillSeconds + kButtonsAfterFill;
    seconds(fillDone + 0.5);
    EXPECT_TRUE(v->charPercentButtonCanvasGroup->interactable) << "the character buttons are up";
    EXPECT_FALSE(v->okayButton->interactable) << "the okay button waits";
    seconds(kOkayAfterButtons);
    EXPECT_TRUE(v->okayButton->interactable);
    v->OnClickNotahnks();
    seconds(1.0);
    EXPECT_TRUE(reloading());
}

// --- Key chests -------------------------------------------------------------------------------

TEST_F(Victory, EachKeyOpensOneChestForAPrizeOfWholeHundreds) {
    game().key = 3;
    game().money = 0;
    open();
    CanvasChest* chest = ui->GetUICanvas<CanvasChest>();
    ASSERT_TRUE(chest && ui->IsUICanvasOpened<CanvasChest>());
    // Three chests use up the keys, and a fourth is needed to try opening one without a key.
    ASSERT_GE(chest->miniChestList.size(), 4u);
    int paid = 0;
    for (int i = 0; i < 3; ++i) {
        const int before = game().money;
        chest->OnClickChest(i);
        // The prize is not fixed, so it is worked out from the change in money and then compared
        // with the label on the chest.
        const int prize = game().money - before;
        EXPECT_TRUE(prize >= 100 && prize <= 500 && prize % 100 == 0) << prize;
        EXPECT_TRUE(chest->miniChestList[static_cast<size_t>(i)]->IsOpened);
        EXPECT_EQ(chest->miniChestList[static_cast<size_t>(i)]->moneyText->text, std::to_string(prize) + "$");
        paid += prize;
    }
    EXPECT_EQ(game().key, 0);
    chest->OnClickChest(3);
    EXPECT_FALSE(chest->miniChestList[3]->IsOpened) << "no key, no chest";
    EXPECT_EQ(game().money, paid);

    // A fresh key rules out the empty key count as the reason for the refusal: chest 0 is turned
    // down because it is already open.
    game().key = 1;
    chest->OnClickChest(0);
    EXPECT_EQ(game().key, 1) << "an opened chest takes no key";
    EXPECT_EQ(game().money, paid);
}

TEST_F(Victory, NoThanksWaitsThenClosesTheChestsBackToTheReward) {
    game().key = 3;
    CanvasVictory* v = open();
    CanvasChest* chest = ui->GetUICanvas<CanvasChest>();
    // The button starts hidden and appears only after the delay, so both states are checked around
    // the wait.
    EXPECT_FALSE(chest->noThanksObject->activeSelf());
    seconds(kNoThanksAfter + 0.1);
    EXPECT_TRUE(chest->noThanksObject->activeSelf());
    chest->OnCLickNoThanks();
    step();
    EXPECT_FALSE(ui->IsUICanvasOpened<CanvasChest>());
    EXPECT_TRUE(v->panelObject->activeSelf());
    EXPECT_TRUE(v->victoryTextObject->activeSelf());
}

TEST_F(Victory, AFailedMoreKeysAdGivesTheButtonBack) {
    game().key = 3;
    open();
    CanvasChest* chest = ui->GetUICanvas<CanvasChest>();
    localAds().setFill(rs::AdFill::Fail);
    chest->OnCLickAdsForMoreKey();
    // One frame is enough for the failed ad to report back and release the button; the keys must
    // be neither added nor spent.
    step();
    EXPECT_TRUE(chest->adsButton->interactable);
    EXPECT_EQ(game().key, 3);
    EXPECT_EQ(count("ads_reward_show_key"), 1);
}

TEST_F(Victory, ChestsShowClosedAgainEveryTimeTheScreenOpens) {
    game().key = 3;
    open();
    CanvasChest* chest = ui->GetUICanvas<CanvasChest>();
    chest->OnClickChest(0);
    // Half a second lets the opening effect act on the chest, so the scale and alpha read below
    // show that reopening restores them.
    seconds(0.5);
    chest->Close();
    ui->CloseUI<CanvasVictory>();
    // Opening a chest spent a key, and the two left would not bring the chest screen up again.
    game().key = 3;
    open();
    EXPECT_FALSE(chest->miniChestList[0]->IsOpened);
    EXPECT_FLOAT_EQ(chest->miniChestList[0]->chestRect->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(chest->miniChestList[0]->chestImage->color.a, 1.0f);
}

}  // namespace
