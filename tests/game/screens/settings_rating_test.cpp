/*
 * Drives the settings and rating screens through their click handlers and checks the effects on
 * the clock, the game data, the stored preferences and the event log. The fixture adds a
 * GrandManager, whose pause flags are read next to the time scale. The last test joins the rating
 * prompt to the victory screen, which opens only once the prompt is closed and a short wait has
 * passed.
 */
#include <algorithm>

#include "ScreenFixture.h"
#include "game/core/GrandManager.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/screens/CanvasRating.h"
#include "game/screens/CanvasSetting.h"
#include "game/screens/CanvasVictory.h"

namespace {

class Settings : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        flow = &e.createGameObject("flow").addComponent<GrandManager>();
        step();
    }
    // Counts the log lines that hold the quoted word, so a longer name that merely begins with it
    // does not match. A file that cannot be opened yields zero. The log keeps growing during a
    // test, so callers compare two counts.
    int reviews() {
        std::ifstream in(dir / "events.jsonl");
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("\"review\"") != std::string::npos) ++n;
        return n;
    }
    GrandManager* flow = nullptr;
};

TEST_F(Settings, TheTopBarsGearOpensThePausedSettingsAndResumeUnpauses) {
    ui->OpenUI<CanvasFloatingCurrency>()->OnCLickSetting();
    step();
    ASSERT_TRUE(ui->IsUICanvasOpened<CanvasSetting>());
    EXPECT_EQ(e.time().timeScale, 0.0);
    EXPECT_TRUE(flow->IsPause);
    EXPECT_TRUE(flow->IsSettingOpen);
    ui->GetUICanvas<CanvasSetting>()->OnClickExitButton();
    step();
    EXPECT_FALSE(ui->IsUICanvasOpened<CanvasSetting>());
    EXPECT_EQ(e.time().timeScale, 1.0);
    EXPECT_FALSE(flow->IsSettingOpen);
}

TEST_F(Settings, EachSwitchFlipsItsFlagAndShowsItsState) {
    CanvasSetting* s = ui->OpenUI<CanvasSetting>();
    step();
    // Pointers to members let one loop run the same checks on the three switches; a new switch
    // needs only a row here.
    const struct {
        const char* name;
        void (CanvasSetting::*click)();
        bool GameData::*flag;
        rs::Ref<rs::GameObject> CanvasSetting::*onMarker;
        rs::AssetRef<rs::Image> CanvasSetting::*offSprite;
        rs::Ref<rs::UiImage> CanvasSetting::*image;
    } switches[] = {
        {"sound", &CanvasSetting::OnClickSoundButton, &GameData::isSoundOn, &CanvasSetting::soundOnObject,
         &CanvasSetting::soundOffSprite, &CanvasSetting::soundImage},
        {"music", &CanvasSetting::OnClickMusicButton, &GameData::isMusicOn, &CanvasSetting::musicOnObject,
         &CanvasSetting::musicOffSprite, &CanvasSetting::musicImage},
        {"vibrate", &CanvasSetting::OnClickVibrateButton, &GameData::isVibrateOn, &CanvasSetting::vibrateOnObject,
         &CanvasSetting::vibrateOffSprite, &CanvasSetting::vibrateImage},
    };
    for (const auto& sw : switches) {
        SCOPED_TRACE(sw.name);
        // The starting state is read, not assumed, so the first tap may turn the switch either
        // way.
        const bool before = game().*sw.flag;
        (s->*sw.click)();
        EXPECT_EQ(game().*sw.flag, !before);
        EXPECT_EQ((s->*sw.onMarker)->activeSelf(), !before);
        // The off sprite is expected only if the first tap switched off.
        if (before) {
            EXPECT_EQ((s->*sw.image)->sprite.image, (s->*sw.offSprite).get());
        }
        (s->*sw.click)();
        EXPECT_EQ(game().*sw.flag, before) << "a second tap switches it back";
    }
}

TEST_F(Settings, ARatingOfThreeStarsOrFewerNeverStartsTheReviewFourOrFiveDo) {
    const struct {
        int star;
        int reviews;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {4, 1}};
    // Star indexes count from zero: index 2 is three stars and asks for no review, index 3 is four
    // stars and does.
    for (const auto& c : cases) {
        SCOPED_TRACE("star index " + std::to_string(c.star));
        const int before = reviews();
        CanvasRating* rating = ui->OpenUI<CanvasRating>();
        step();
        EXPECT_TRUE(CanvasRating::IsOpen);
        rating->OnClickStar(c.star);
        seconds(2.0);
        EXPECT_FALSE(CanvasRating::IsOpen) << "the screen thanks and closes";
        EXPECT_EQ(reviews() - before, c.reviews);
    }
}

TEST_F(Settings, TheRatingPromptCannotBeDismissedDuringItsFirstThreeSeconds) {
    CanvasRating* rating = ui->OpenUI<CanvasRating>();
    // Checks at 2.9 and 3.1 seconds bracket the moment the button comes alive.
    seconds(2.9);
    EXPECT_FALSE(rating->noThankButton->interactable);
    seconds(0.2);
    EXPECT_TRUE(rating->noThankButton->interactable);
}

TEST_F(Settings, TheVictoryOnLevelOneWaitsForTheRatingThenOneMoment) {
    ads->IsAppReview = true;
    game().level = 1;
    ads->Ads_Level = 5;  // no interstitial in the way
    ui->OpenUI<CanvasVictory>();
    step();
    EXPECT_TRUE(ui->IsUICanvasOpened<CanvasRating>());
    EXPECT_FALSE(ui->IsUICanvasOpened<CanvasVictory>());
    // The key is stored as soon as the prompt opens, before the player has answered it.
    EXPECT_EQ(prefs().getInt(CanvasVictory::REVIEW_KEY, 0), CanvasVictory::kReviewStored);
    ui->GetUICanvas<CanvasRating>()->Close();
    // The wait runs from the closing of the prompt and is probed a tenth of a second before and
    // after its end.
    seconds(CanvasVictory::kReviewExtraWait - 0.1);
    EXPECT_FALSE(ui->IsUICanvasOpened<CanvasVictory>());
    seconds(0.2);
    EXPECT_TRUE(ui->IsUICanvasOpened<CanvasVictory>());
    EXPECT_EQ(game().level, 2);

    // Offered once per installation.
    ui->CloseUI<CanvasVictory>();
    // The level returns to 1, so the stored key is what holds the second prompt back.
    game().level = 1;
    ui->OpenUI<CanvasVictory>();
    step();
    EXPECT_FALSE(ui->IsUICanvasOpened<CanvasRating>());
    EXPECT_TRUE(ui->IsUICanvasOpened<CanvasVictory>());
}

}  // namespace
