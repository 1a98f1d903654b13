/*
 * Tests the ways the main menu can release a pixie: its button, the offer paid with a video, and
 * the free offer. The local ad service is told to fail or to play, frames are stepped so that its
 * answer arrives, and the static active flag, the pixie's object and the sent events are read. A
 * video has to be closed before anything is released.
 */
#include <algorithm>

#include "game/meta/CanvasFloatingCurrency.h"
#include "game/meta/CanvasMainMenu.h"
#include "game/track/Pixie.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

// The main menu over the real ad gateway, local ad service and analytics, with a pixie waiting
// in the level.
class PixieButtons : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The flag is static and carries over from test to test, so it is cleared here and again
        // in TearDown.
        Pixie::IsPixieActive = false;
        ui->OpenUI<CanvasFloatingCurrency>();
        pixie = &e.createGameObject("Pixie").addComponent<Pixie>();
        menu = ui->OpenUI<CanvasMainMenu>();
        ASSERT_NE(menu, nullptr);
        step();
        // Switched on by hand, so the tests do not depend on when the menu itself would show the
        // button.
        menu->magicButtonObject->setActive(true);
    }
    void TearDown() override {
        Pixie::IsPixieActive = false;
        ScreenFixture::TearDown();
    }
    // Hides the base version to check the placement as well, while the video is still showing.
    void watchAndClose() {
        EXPECT_EQ(localAds().placement(), "Pixie");
        ScreenFixture::watchAndClose();
    }
    long offers() {
        const auto names = eventNames();
        return std::count(names.begin(), names.end(), "ads_reward_show_tinkerbell");
    }

    Pixie* pixie = nullptr;
    CanvasMainMenu* menu = nullptr;
};

TEST_F(PixieButtons, TheButtonReleasesThePixieOnlyForAWatchedVideo) {
    EXPECT_FALSE(pixie->gameObject().activeSelf()) << "the pixie waits hidden";
    localAds().setFill(rs::AdFill::Fail);
    menu->OnClickPixie();
    step();
    EXPECT_EQ(offers(), 1) << "the offer event is sent for real";
    EXPECT_FALSE(Pixie::IsPixieActive);
    EXPECT_TRUE(menu->magicButtonObject->activeSelf());

    localAds().setFill(rs::AdFill::Watch);
    menu->OnClickPixie();
    step();
    EXPECT_FALSE(Pixie::IsPixieActive) << "not before the video is closed";
    watchAndClose();
    // The failed attempt is counted too: the event goes out with each tap, whatever becomes of the
    // video.
    EXPECT_EQ(offers(), 2);
    EXPECT_TRUE(Pixie::IsPixieActive);
    EXPECT_TRUE(pixie->gameObject().activeSelf());
    EXPECT_FALSE(menu->magicButtonObject->activeSelf());
}

TEST_F(PixieButtons, TheOfferTakenWithAVideoOrForFreeReleasesThePixieAndClosesTheOffer) {
    for (const bool free : {false, true}) {
        SCOPED_TRACE(free ? "free" : "video");
        Pixie::IsPixieActive = false;
        // Puts the pixie back into hiding, or the second row would pass on what the first
        // released.
        pixie->gameObject().setActive(false);
        const long before = offers();
        menu->ShowPixieOffer();
        if (free) {
            menu->OnCLickGetFreePixie();
        } else {
            menu->OnClickPixieOfferGetIt();
            step();
            watchAndClose();
        }
        EXPECT_EQ(offers(), before + (free ? 0 : 1)) << "the free pixie sends no offer event";
        EXPECT_TRUE(Pixie::IsPixieActive);
        EXPECT_FALSE(menu->isPixieOffer);
        EXPECT_FALSE(menu->pixiePanel->activeSelf());
    }
}

}  // namespace
