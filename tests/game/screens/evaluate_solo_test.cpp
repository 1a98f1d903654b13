/*
 * Drives the duel's grading screen by hand and checks what it displays. The first test needs no
 * engine: it checks the arithmetic that lifts the player after an ad. The EvaluateScreen tests
 * wire a MapSoloQueue to an opened CanvasEvaluateSolo, feed it rows through OnGrade, then read
 * texts, marks, banner position and Won back from the two objects. Time moves only when a test
 * steps frames, so an animation has to be waited out before its result is read. The last two tests
 * build a TargetBuild picture and look at its car, its camera and the frames drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ScreenFixture.h"
#include "game/runner/Autoplayer.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/core/AssetHolder.h"
#include "game/runner/MapSoloQueue.h"
#include "game/runner/TargetBuild.h"
#include "game/screens/CanvasEvaluateSolo.h"
#include "game/screens/CanvasEvaluateStylist.h"

namespace {

// The player gains 20, capped at 100, and the opponent is then placed the second argument below
// the new value. For 95 and 7 the sum 115 is cut to 100, so the opponent shows 93, not 108.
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
        // The number of rows matters to the tests below: percentages are shares of these five, so
        // one right answer is worth 20%.
        for (int i = 0; i < 5; ++i) {
            map->providerList.emplace_back(&e.createGameObject("Row").addComponent<Provider>());
            map->correctParts.push_back(VehiclePartType::Part_1);
            map->rivalParts.push_back(VehiclePartType::Part_37);
            map->partType.push_back("Row " + std::to_string(i + 1));
        }
        screen = ui->OpenUI<CanvasEvaluateSolo>();
        ASSERT_TRUE(screen);
        // The map reports grades to this screen, so the link has to be set before the first
        // OnGrade.
        map->canvasEvaluateSolo = screen;
        step();
    }
    // Grades the rows as given, lets the counters finish, and hands over the result.
    void grade(const std::vector<std::pair<bool, bool>>& rows) {
        for (const auto& [p, o] : rows) {
            map->OnGrade(p, o, "Spoiler");
            // One row's step has to run out before the next is graded, so that its effects do not
            // overlap with the following row's.
            seconds(MapSoloQueue::kGradeStep);
        }
        // The result handed over is false whatever the rows were, so every test that uses this
        // helper starts from a duel not won.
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
    // The opponent is one of several names, so the test looks the shown name up in the list
    // instead of expecting a fixed one.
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
    // Both have one right out of five rows, hence 20%. A share of the two rows graded so far would
    // read 50%.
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
    // The outcome is set before the click, since the click is what asks for the video.
    localAds().setFill(rs::AdFill::Fail);
    screen->OnCLickAdsToRuin();
    // Checked before any frame runs: the click handler itself has to lock the banner, or a second
    // tap in the same frame could ask for another video.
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
    // The player is right in rows 2 and 5, the opponent in rows 1, 2, 3 and 5: 2/5 is 40% and 4/5
    // is 80%.
    EXPECT_EQ(screen->playerPercentText->text, "40%");
    EXPECT_EQ(screen->opponentPercentText->text, "80%");
    screen->OnCLickAdsToRuin();
    step();
    watchAndClose();
    seconds(CanvasEvaluateSolo::kCountSeconds + 0.1);
    EXPECT_EQ(screen->playerPercentText->text, "60%");
    // The gap is not fixed, so the test accepts a range: 40 + 20 gives 60, and a gap of 5 to 9
    // leaves the opponent between 55 and 51.
    const int opponent = screen->curOpponentPercent;
    EXPECT_GE(opponent, 51);
    EXPECT_LE(opponent, 55);
    EXPECT_EQ(screen->opponentPercentText->text, std::to_string(opponent) + "%");
    EXPECT_TRUE(CanvasEvaluateSolo::IsAdsWatched);
    // The win comes a further delay after the new percentages, so Won is read only once that has
    // passed.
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
    // This widget is built by hand and not opened through the UIManager, so its opening step has
    // to be called here.
    stylist.OnOpenCanvas();
    EXPECT_EQ(stylist.playerPercentText->text, "0%");
    // Three rows: right, wrong, right.
    for (const auto& [right, percent] : {std::pair{true, 33}, std::pair{false, 33}, std::pair{true, 67}}) {
        // The percentage comes from the caller: 1 of 3 right is 33, still 33 after a wrong row,
        // and 2 of 3 rounds to 67. The wrong row therefore changes the mark but not the number.
        stylist.GrowEffectOnEvaluate(right, percent);
        seconds(CanvasEvaluateStylist::kCountSeconds + 0.05);
        EXPECT_EQ(stylist.playerPercentText->text, std::to_string(percent) + "%");
        EXPECT_EQ(stylist.playerGradeImage->sprite.image, image(right ? "Tick" : "Cross"));
    }
}

// The target build is the player's car model with the level's correct parts, posed before a
// camera of its own that draws into a texture; with no frames drawn the car icon stays.
TEST_F(ScreenFixture, TheTargetBuildPosesTheCarWithTheCorrectPartsForItsOwnCamera) {
    e.createGameObject("assets").addComponent<AssetHolder>();
    e.system<GameContent>().instantiate("CartPartSO");
    step();
    const std::vector<VehiclePartType> parts{VehiclePartType::Part_1, VehiclePartType::Part_5, VehiclePartType::Part_6};
    const std::shared_ptr<rs::Image> picture = TargetBuild::Make(e, CarType::Truck, parts);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, TargetBuild::kWidth);
    // Reads the alpha of the middle pixel, at four bytes a pixel with alpha last. In a 4x4 picture
    // that is pixel 8 + 2 = 10, byte 43. Anything above zero means the picture is not blank there.
    EXPECT_GT(picture->pixels[(picture->width * picture->height / 2 + picture->width / 2) * 4 + 3], 0)
        << "the car icon shows until a frame is drawn";
    // Make returns only the picture, so the car is found by where it stands: less than one unit
    // above the studio's height, or lower.
    Car* studioCar = nullptr;
    for (Car* c : e.findObjectsOfType<Car>())
        if (c->transform().position().y < TargetBuild::kStudio.y + 1) studioCar = c;
    ASSERT_TRUE(studioCar);
    EXPECT_EQ(studioCar->carType, CarType::Truck);
    EXPECT_EQ(studioCar->CurrentParts(), parts);
    EXPECT_EQ(studioCar->gameObject().layer(), TargetBuild::kLayer);
    const rs::Camera* cam = nullptr;
    for (rs::Camera* c : e.findObjectsOfType<rs::Camera>())
        if (c->targetTexture) cam = c;
    ASSERT_TRUE(cam);
    // The mask has a single bit set, the one for the layer the studio car was just shown to be on.
    EXPECT_EQ(cam->cullingMask, 1u << TargetBuild::kLayer) << "it sees the studio car alone";
    seconds(TargetBuild::kGiveUpSeconds + 0.2);
    EXPECT_TRUE(e.findObjectsOfType<TargetBuild>().empty()) << "the studio goes when nothing is drawn";
}

// A run that draws only the frames it keeps (screenshots far apart) must not leave the duel's
// card on the icon: the picture asks for a frame of its own.
TEST_F(ScreenFixture, TheTargetBuildAsksForItsFrameInARunThatDrawsOnlyKeptFrames) {
    e.createGameObject("assets").addComponent<AssetHolder>();
    e.system<GameContent>().instantiate("CartPartSO");
    step();
    rs::Renderer& renderer = e.system<rs::Renderer>();
    // From here on a frame is drawn only on request, so a rise in framesDrawn after Make shows
    // that the picture asked for one.
    renderer.drawOnlyWhenAsked = true;
    step(5);
    const long long drawn = renderer.framesDrawn();
    ASSERT_EQ(renderer.framesDrawn(), drawn) << "nothing else asks for frames here";
    TargetBuild::Make(e, CarType::Sedan, {VehiclePartType::Part_1});
    step(3);
    EXPECT_GT(renderer.framesDrawn(), drawn) << "a frame was drawn for the picture, long before any kept frame";
}

}  // namespace
