#include <gtest/gtest.h>

#include <algorithm>

#include "ScreenFixture.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapSoloQueue.h"
#include "game/screens/CanvasEvaluateSolo.h"
#include "game/screens/CanvasEvaluateStylist.h"

namespace {

TEST(EvaluateSolo, AfterTheVideoThePlayerGainsTwentyAndStaysAhead) {
    const struct {
        int player, k, shownPlayer, shownOpponent;
    } cases[] = {{60, 5, 80, 75}, {40, 9, 60, 51}, {95, 7, 100, 93}, {100, 9, 100, 91}, {0, 5, 20, 15}};
    for (const auto& c : cases) {
        const auto [p, o] = CanvasEvaluateSolo::PercentsAfterAd(c.player, c.k);
        EXPECT_EQ(p, c.shownPlayer) << c.player << " k " << c.k;
        EXPECT_EQ(o, c.shownOpponent) << c.player << " k " << c.k;
        EXPECT_LE(p, 100);
        EXPECT_GE(o, 1);
        EXPECT_LT(o, p);
    }
}

class EvaluateScreen : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        map = &e.createGameObject("Duel").addComponent<MapSoloQueue>();
        for (int i = 0; i < 5; ++i) {
            map->providerList.emplace_back(&e.createGameObject("Row").addComponent<Provider>());
            map->correctParts.push_back(VehiclePartType::Part_1);
            map->rivalParts.push_back(VehiclePartType::Part_37);
            map->partType.push_back("Row " + std::to_string(i + 1));
        }
        screen = ui->OpenUI<CanvasEvaluateSolo>();
        ASSERT_TRUE(screen);
        map->canvasEvaluateSolo = screen;
        step();
    }
    // Grades the rows as given, lets the counters finish, and hands over the result.
    void grade(const std::vector<std::pair<bool, bool>>& rows) {
        for (const auto& [p, o] : rows) {
            map->OnGrade(p, o, "Spoiler");
            seconds(MapSoloQueue::kGradeStep);
        }
        map->HandleResult(false);
        seconds(CanvasEvaluateSolo::kBannerInSeconds + 0.1);
    }
    float bannerY() const { return screen->ruinTheCarBannerRect->anchoredPosition.y; }
    MapSoloQueue* map = nullptr;
    CanvasEvaluateSolo* screen = nullptr;
};

TEST_F(EvaluateScreen, OpeningShowsZeroPercentAndAnOpponentFromTheFiveNames) {
    EXPECT_EQ(screen->playerPercentText->text, "0%");
    EXPECT_EQ(screen->opponentPercentText->text, "0%");
    ASSERT_EQ(screen->opponentNames.size(), 5u);
    EXPECT_NE(std::find(screen->opponentNames.begin(), screen->opponentNames.end(), screen->opponentNAmeText->text),
              screen->opponentNames.end());
    EXPECT_FLOAT_EQ(bannerY(), screen->bannerOffsetYAxis) << "the banner starts hidden";
    EXPECT_FALSE(CanvasEvaluateSolo::IsAdsWatched);
}

TEST_F(EvaluateScreen, EachRowShowsItsMarksNameAndTheRunningPercentages) {
    map->OnGrade(true, false, "Spoiler");
    seconds(MapSoloQueue::kGradeStep);
    map->OnGrade(false, true, "Ram");
    seconds(MapSoloQueue::kGradeStep);
    EXPECT_EQ(screen->partTypeText->text, "Ram");
    EXPECT_EQ(screen->playerPercentText->text, "20%");
    EXPECT_EQ(screen->opponentPercentText->text, "20%");
    EXPECT_EQ(screen->playerGradeImage->sprite.image, image("Cross"));
    EXPECT_EQ(screen->opponentGradeImage->sprite.image, image("Tick"));
    EXPECT_EQ(screen->GradedRows(), 2);
    EXPECT_TRUE(screen->rowSlots[1]->activeSelf());
    EXPECT_FALSE(screen->rowSlots[2]->activeSelf());
}

TEST_F(EvaluateScreen, ALossSlidesInTheBannerAndAFailedVideoKeepsItAndItsButtons) {
    grade({{false, true}, {true, true}, {false, false}});
    EXPECT_FALSE(map->Won());
    EXPECT_NEAR(bannerY(), 0.0f, 0.5f) << "the banner is in";
    localAds().setFill(rs::AdFill::Fail);
    screen->OnCLickAdsToRuin();
    EXPECT_FALSE(screen->bannerCanvasGroup->interactable) << "no second tap while the video is asked for";
    seconds(0.5);
    EXPECT_NEAR(bannerY(), 0.0f, 0.5f);
    EXPECT_TRUE(screen->bannerCanvasGroup->interactable);
    EXPECT_TRUE(Autoplayer::usable(screen->adsButton.get()));
    EXPECT_TRUE(Autoplayer::usable(screen->tryAgainButton.get()));
    EXPECT_FALSE(map->Won());
    EXPECT_FALSE(CanvasEvaluateSolo::IsAdsWatched);
}

TEST_F(EvaluateScreen, AWatchedVideoShowsTheNewPercentagesAndWins) {
    grade({{false, true}, {true, true}, {false, true}, {false, false}, {true, true}});
    EXPECT_EQ(screen->playerPercentText->text, "40%");
    EXPECT_EQ(screen->opponentPercentText->text, "80%");
    screen->OnCLickAdsToRuin();
    step();
    watchAndClose();
    seconds(CanvasEvaluateSolo::kCountSeconds + 0.1);
    EXPECT_EQ(screen->playerPercentText->text, "60%");
    const int opponent = screen->curOpponentPercent;
    EXPECT_GE(opponent, 51);
    EXPECT_LE(opponent, 55);
    EXPECT_EQ(screen->opponentPercentText->text, std::to_string(opponent) + "%");
    EXPECT_TRUE(CanvasEvaluateSolo::IsAdsWatched);
    seconds(CanvasEvaluateSolo::kAfterAdCount + 0.1);
    EXPECT_TRUE(map->Won());
    const auto names = eventNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "ads_reward_show_win"), names.end());
}

TEST_F(EvaluateScreen, TheOneContestantWidgetCountsToEachRowsPercentage) {
    rs::GameObject& root = e.createGameObject("Stylist");
    CanvasEvaluateStylist& stylist = root.addComponent<CanvasEvaluateStylist>();
    stylist.playerPercentText = &e.createGameObject("Percent", &root.transform()).addComponent<rs::Text>();
    stylist.playerGradeImage = &e.createGameObject("Mark", &root.transform()).addComponent<rs::UiImage>();
    stylist.correctSprite = screen->correctSprite;
    stylist.wrongSprite = screen->wrongSprite;
    stylist.OnOpenCanvas();
    EXPECT_EQ(stylist.playerPercentText->text, "0%");
    // Three rows: right, wrong, right.
    for (const auto& [right, percent] : {std::pair{true, 33}, std::pair{false, 33}, std::pair{true, 67}}) {
        stylist.GrowEffectOnEvaluate(right, percent);
        seconds(CanvasEvaluateStylist::kCountSeconds + 0.05);
        EXPECT_EQ(stylist.playerPercentText->text, std::to_string(percent) + "%");
        EXPECT_EQ(stylist.playerGradeImage->sprite.image, image(right ? "Tick" : "Cross"));
    }
}

}  // namespace
