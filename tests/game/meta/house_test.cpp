/*
 * Runs the showroom house in a stepped scene and checks paying for furniture, saved payments, both
 * kinds of ads, walking, the cars on show and the camera. Each test gets its house from build(),
 * usually enters decor mode, then moves the character by position or joystick and steps frames
 * before it looks. Whatever the house should find saved has to be in game() before build(), since
 * the items take it up as they start. A payment shows in the item's curMoney, in the purse and in
 * decorMoneyFillerState, and these have to agree.
 */
#include "engine/platform/DeviceProfile.h"
#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/car/Car.h"
#include "game/core/AssetHolder.h"
#include "game/meta/CanvasShowroom.h"
#include "game/meta/DecorAdsObject.h"
#include "game/meta/DecorManager.h"
#include "game/runner/JoystickInput.h"
#include "game/track/BlockText.h"
#include "game/track/ManMan.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

// The samples are a constant 0.1, since no test listens to them; the name is what matters, as
// plays are counted by it.
std::shared_ptr<rs::AudioClip> quietClip(const std::string& name) {
    return std::make_shared<rs::AudioClip>(name, std::vector<float>(2205, 0.1f));
}

// The managers' scene as far as the house needs it: the registry with small clips, the audio
// manager, and the house itself built from its content.
class House : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        game().isSoundOn = true;
        AudioClipSO clips;
        // The index becomes part of the name, so the clip at index 2 is "s2", the one
        // unlockSounds() counts.
        for (int i = 0; i < kSoundTypeCount; ++i) clips.soundDatas.push_back(quietClip(std::string(1, 's') += std::to_string(i)));
        for (int i = 0; i < kMusicTypeCount; ++i) clips.musicDatas.push_back(quietClip(std::string(1, 'm') += std::to_string(i)));
        // The holder has its clips before the audio manager is created, so the manager can find
        // them whenever it first looks.
        e.createGameObject("assets").addComponent<AssetHolder>().audioClipSO = clips;
        e.createGameObject("audio").addComponent<AudioManager>();
        step();
    }
    // One frame runs between creating the house and reading cur, so callers get a house that has
    // had its first update. DecorManager::cur is static and holds one house, so a test that wants
    // a second one destroys the first before calling this again.
    DecorManager& build() {
        e.system<GameContent>().instantiate("House");
        step();
        EXPECT_TRUE(DecorManager::cur);
        return *DecorManager::cur;
    }
    // A missing type is recorded as a failure and the first item is returned in its place, because
    // a reference has to refer to something. The list must therefore not be empty.
    DecorItem& item(DecorManager& house, DecorType type) {
        for (const auto& i : house.decorList)
            if (i && i->decorType == type) return *i;
        ADD_FAILURE() << "no item of type " << static_cast<int>(type);
        return *house.decorList.front();
    }
    // Puts the character on the item's circle.
    void standOn(DecorManager& house, const DecorItem& it) {
        // Moves the root straight to the tag's world position with no walk, so the time spent in
        // the circle starts with the next frame.
        house.humanRootTrans->transform().setPosition(it.TagPosition());
    }
    // A running total for the whole test; a test that unlocks several times takes the count before
    // and compares the difference.
    int unlockSounds() { return e.system<rs::AudioMixer>().nullBackend()->count("s2"); }
};

// The rows are a purse that just covers the price, one that falls short and one with money to
// spare. The 500 and the 800 purse must fill the item in the same time, so the rate follows the
// price and not the purse.
TEST_F(House, StandingInACirclePaysItsPriceAtTheRushRate) {
    struct Case {
        int money;
        bool fills;
        int paid;
    };
    for (const Case& c : {Case{500, true, 500}, Case{120, false, 120}, Case{800, true, 500}}) {
        SCOPED_TRACE("money " + std::to_string(c.money));
        // Each row needs a new house and an empty save. Without the reset, the 500 paid in the
        // first row would make the item start unlocked in the second.
        if (DecorManager::cur) e.destroyImmediate(DecorManager::cur->gameObject());
        game().decorMoneyFillerState.assign(kDecorTypeCount, 0);
        DecorManager& house = build();
        house.moneyRushSecond = 2;
        DecorItem& it = item(house, DecorType::Rubik);
        it.requireMoney = 500;
        // The price was replaced after the item had started, so its circle has to be set again to
        // match 500.
        it.SetCircleFill();
        game().money = c.money;
        const int soundsBefore = unlockSounds();
        house.EnterDecorMode();
        standOn(house, it);
        const double entered = e.time().time;
        // -1 means "has not happened yet"; the checks in the loop use it to keep only the first
        // moment of each event.
        double filledAt = -1, emptyAt = -1;
        bool buttonBeforeEmpty = false, buttonNextFrame = false, burst = false;
        // Five seconds cover the second of waiting, the two of flow, and the pop with its
        // sparkles, which must be over by the end.
        for (int frame = 0; frame < 60 * 5; ++frame) {
            step();
            const bool up = DecorAdsObject::cur && DecorAdsObject::cur->IsUp();
            // emptyAt is set further down, so this first runs one frame after the purse ran out.
            // The window of one and a half frames takes in that frame, at 1/60 s, and shuts out
            // the next, at 2/60 s.
            if (emptyAt >= 0 && !buttonNextFrame && e.time().time - emptyAt < 1.5 / 60) buttonNextFrame = up;
            // Runs before emptyAt is set, so the frame in which the purse reaches zero still
            // counts as "before": a button in that same frame would be too early.
            if (emptyAt < 0 && up) buttonBeforeEmpty = true;
            if (emptyAt < 0 && game().money == 0) emptyAt = e.time().time;
            if (filledAt < 0 && it.isUnlock) filledAt = e.time().time - entered;
            // Latched, because the effect is switched off again before the loop ends and a look
            // afterwards would miss it.
            burst = burst || it.popEffect->activeSelf();
        }
        EXPECT_EQ(it.curMoney, c.paid);
        EXPECT_EQ(game().money, c.money - c.paid);
        EXPECT_EQ(game().decorMoneyFillerState[static_cast<int>(DecorType::Rubik)], c.paid) << "the fill is saved";
        EXPECT_EQ(it.isUnlock, c.fills);
        if (c.fills) {
            // The tolerance of 0.15 s is nine frames.
            EXPECT_NEAR(filledAt, 3.0, 0.15) << "one second of waiting, then two of flow";
            EXPECT_NEAR(it.decorModelTrans->transform().localScale().x, 1.0f, 1e-4f) << "the model popped up";
            EXPECT_FALSE(it.circleObject->activeSelf()) << "the circle is gone";
            EXPECT_EQ(unlockSounds() - soundsBefore, 1);
            EXPECT_TRUE(burst) << "sparkles burst as it popped";
            EXPECT_FALSE(it.popEffect->activeSelf()) << "and were put away";
        } else {
            EXPECT_FALSE(buttonBeforeEmpty) << "no video is offered while money flows";
            EXPECT_TRUE(buttonNextFrame) << "the rewarded button comes up the frame after the purse is empty";
            // The text shows what is still owed: 500 - 120 = 380.
            EXPECT_EQ(it.moneyText->text, "380$");
            // The arc stands for the unpaid share: 1 - 120/500 is 0.76, which times 360 gives
            // 273.6.
            EXPECT_NEAR(it.circleMAt->getFloat(DecorItem::ARC), (1 - 120.0f / 500) * 360, 1e-3f);
        }
        house.ExitDecorMode();
    }
}

// The size check alone would pass with one type twice and another absent. Counting by type shows
// that as a 2 and a 0, so the final comparison with all ones fails.
TEST_F(House, TheRoomHoldsOneItemOfEveryFurnitureTypeEachWithAPrice) {
    DecorManager& house = build();
    ASSERT_EQ(house.decorList.size(), size_t(kDecorTypeCount));
    std::vector<int> seen(kDecorTypeCount, 0);
    for (const auto& it : house.decorList) {
        ASSERT_TRUE(it);
        ++seen[static_cast<int>(it->decorType)];
        // Stays empty if the type is not in the enum's list, and the comparison with the object's
        // name then fails.
        std::string name;
        for (const auto& n : enumNames(it->decorType))
            if (n.value == it->decorType) name = std::string(n.name);
        EXPECT_EQ(it->gameObject().name(), name) << "the item's type is the one its model shows";
        EXPECT_GT(it->requireMoney, 0) << name;
        EXPECT_EQ(it->moneyText->text, std::to_string(it->requireMoney) + "$") << name;
        EXPECT_GT(it->decorModelTrans->transform().childCount(), 2) << name << " has a model";
    }
    EXPECT_EQ(seen, std::vector<int>(kDecorTypeCount, 1));
}

TEST_F(House, AnItemPaidBeforeShowsAtOnceWithoutPopUpOrSound) {
    // 600 is the bed's full price and 300 only part of the piano's, so one item starts unlocked
    // and the other keeps its circle.
    game().decorMoneyFillerState[static_cast<int>(DecorType::Bed)] = 600;
    game().decorMoneyFillerState[static_cast<int>(DecorType::Piano)] = 300;
    DecorManager& house = build();
    const DecorItem& bed = item(house, DecorType::Bed);
    const DecorItem& piano = item(house, DecorType::Piano);
    // Stops here if the room's price for the bed has changed, since the checks below would then
    // fail for a reason that has nothing to do with unlocking.
    ASSERT_EQ(bed.requireMoney, 600) << "the bed's price in the room";
    EXPECT_TRUE(bed.isUnlock);
    EXPECT_TRUE(bed.isUnlockOnStart);
    // Compared exactly after the single frame in build(): a pop-up animation would still be
    // somewhere between 0 and 1.
    EXPECT_EQ(bed.decorModelTrans->transform().localScale(), rs::Vec3(1.0f)) << "at full size on the first frame";
    EXPECT_EQ(bed.decorTagTrans->transform().localScale(), rs::Vec3(0.0f));
    EXPECT_FALSE(bed.circleObject->activeSelf());
    EXPECT_EQ(unlockSounds(), 0);
    EXPECT_FALSE(bed.popEffect->activeSelf());
    EXPECT_FALSE(piano.isUnlock) << "a part payment keeps the circle";
    EXPECT_EQ(piano.curMoney, 300);
    EXPECT_EQ(piano.decorModelTrans->transform().localScale(), rs::Vec3(0.0f));
    EXPECT_EQ(piano.moneyText->text, std::to_string(piano.requireMoney - 300) + "$");
}

TEST_F(House, TheRewardedButtonPaysTheRestOfTheItemUnderTheFeet) {
    DecorManager& house = build();
    DecorItem& it = item(house, DecorType::Table);
    // With an empty purse nothing can flow, so whatever the item receives must come from the
    // video.
    game().money = 0;
    house.EnterDecorMode();
    standOn(house, it);
    // Slightly longer than the second of waiting in the circle, after which the button is offered
    // at once because there is no money.
    seconds(1.2);
    ASSERT_TRUE(DecorAdsObject::cur->IsUp());
    // Gives the button time to grow to its full size before its scale is read.
    seconds(0.4);
    EXPECT_NEAR(DecorAdsObject::cur->adsButtonTrans->transform().localScale().x, 1.0f, 1e-4f);
    DecorAdsObject::cur->OnClickAds();
    watchAndClose();
    EXPECT_TRUE(it.isUnlock);
    EXPECT_EQ(game().money, 0) << "the video paid, not the purse";
    EXPECT_EQ(game().decorMoneyFillerState[static_cast<int>(DecorType::Table)], it.requireMoney);
    EXPECT_FALSE(DecorAdsObject::cur->IsUp());
    const auto names = eventNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "ads_reward_show_decor_item"), names.end());
}

// Both stays happen in the same house with the capping at 20 seconds: 5 s must end without an ad
// and 25 s with one.
TEST_F(House, LeavingAfterTheCappingShowsTheDecorInterstitial) {
    struct Case {
        double seconds;
        bool interstitial;
    };
    DecorManager& house = build();
    ads->Ads_Showroom_Capping = 20;
    for (const Case& c : {Case{5, false}, Case{25, true}}) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s in the house");
        house.EnterDecorMode();
        seconds(c.seconds);
        house.ExitDecorMode();
        step();
        EXPECT_EQ(localAds().showing(), c.interstitial);
        // The short stay leaves nothing to close, so only a shown ad goes on to the placement
        // check and is closed.
        if (!localAds().showing()) continue;
        EXPECT_EQ(localAds().placement(), "Decor");
        watchAndClose();
    }
}

TEST_F(House, TheWallSendsTheCharacterBackToItsStart) {
    DecorManager& house = build();
    house.EnterDecorMode();
    rs::Transform& human = house.humanRootTrans->transform();
    const rs::Vec3 start = human.localPosition();
    EXPECT_EQ(start, house.humanRootPos);
    // Walk left with the joystick until the wall is reached.
    ASSERT_TRUE(house.joystickInput);
    house.joystickInput->moveDir = rs::Vec3(-1, 0, 0);
    // Left is negative x, so the farthest point is the smallest x seen.
    float farthest = 0;
    bool back = false;
    for (int frame = 0; frame < 60 * 4 && !back; ++frame) {
        step();
        farthest = std::min(farthest, human.localPosition().x);
        // The character also stands near its start in the first frames. Asking for a walk beyond
        // -3 first keeps those frames from counting as the return.
        back = farthest < -3 && glm::distance(human.localPosition(), start) < 0.2f;
    }
    EXPECT_LT(farthest, -6.0f) << "the character walked to the wall";
    ASSERT_TRUE(house.humanAnim);
    // The joystick is still held left after the return, so the walk must go on playing and the
    // figure must still face left.
    EXPECT_EQ(house.humanAnim->CurrentStateName(), "Walk") << "the figure plays its walk";
    const rs::Vec3 facing = house.curMan->transform().forward();
    EXPECT_NEAR(facing.x, -1.0f, 1e-3f) << "and looks where it walks";
    EXPECT_TRUE(back) << "and was put back at the start";
    EXPECT_EQ(house.curAnim, "Walk");
    // Letting go changes curAnim in the next frame, while the animator's own state is read only
    // after half a second, which leaves time for the change of animation.
    house.joystickInput->moveDir = rs::Vec3(0.0f);
    step();
    EXPECT_EQ(house.curAnim, "Idle");
    seconds(0.5);
    EXPECT_EQ(house.humanAnim->CurrentStateName(), "Idle");
    EXPECT_NEAR(glm::length(house.humanRigid->velocity), 0.0f, 1e-6f);
}

TEST_F(House, EnteringShowsTheOwnedCarsAndTheChosenCharacter) {
    // One flag for each car type, in order: types 0 and 2 are owned. The flags and the character
    // are set before the house is built and entered.
    game().carUnlockStatus = {true, false, true, false, false, false, false};
    game().curHumanType = HumanType::TheKing;
    DecorManager& house = build();
    house.EnterDecorMode();
    EXPECT_TRUE(ui->IsUICanvasOpened<CanvasShowroom>());
    ASSERT_TRUE(house.curMan);
    EXPECT_EQ(house.curMan->humanType, HumanType::TheKing);
    for (int i = 0; i < kCarTypeCount; ++i) {
        const rs::GameObject* car = house.ShownCar(i);
        const bool owned = game().carUnlockStatus[i];
        // ShownCar may give null for a car that is not owned; null and an inactive object both
        // count as not shown.
        EXPECT_EQ(car && car->activeInHierarchy(), owned) << "car type " << i;
        if (owned) {
            EXPECT_TRUE(car && car->getComponentInChildren<Car>()) << "a whole car model of type " << i;
        }
    }
    house.ExitDecorMode();
    EXPECT_FALSE(house.IsInDecorMode());
}

TEST_F(House, TheHintShowsUntilTheFirstTouch) {
    DecorManager& house = build();
    house.EnterDecorMode();
    CanvasShowroom* screen = ui->GetUICanvas<CanvasShowroom>();
    ASSERT_TRUE(screen && screen->tutObject);
    EXPECT_TRUE(screen->tutObject->activeSelf());
    // Press and release each get their own frame, so the screen sees a whole touch.
    press();
    step();
    release();
    step();
    EXPECT_FALSE(screen->tutObject->activeSelf());
    EXPECT_TRUE(prefs().has("TUTSHOWROOM"));
    screen->OnClickDone();
    EXPECT_FALSE(house.IsInDecorMode());
    // Entering a second time shows that the saved key, and not just the closed screen, keeps the
    // hint away.
    house.EnterDecorMode();
    EXPECT_FALSE(screen->tutObject->activeSelf()) << "shown once";
}

}  // namespace

namespace {

// The room camera follows the character: its x eases towards the point of its range that the
// character's x maps to, its z keeps the offset inside its range, its height stays.
TEST_F(House, TheCameraFollowsTheCharacterInsideItsRanges) {
    DecorManager& house = build();
    house.EnterDecorMode();
    rs::Transform& cam = house.decorCamObject->transform();
    // Read after entering, so it is the height the camera has in decor mode, which every row must
    // leave unchanged.
    const float height = cam.localPosition().y;
    struct Case {
        float x, z;
        float camX, camZ;
    };
    const rs::Vec2 range = house.camPositionMinMax, zRange = house.camPosZAxisMinMax;
    const float mid = (house.camPosRefMinMax.x + house.camPosRefMinMax.y) / 2;
    // The first row lies past the upper x end and keeps z at 2 plus the offset. The second lies
    // past the lower x end with z far too small, so both stop at their minimum. The third stands
    // halfway in x, which must map to the middle of the camera's range, with z held at its
    // maximum.
    for (const Case& c : {Case{house.camPosRefMinMax.y + 3, 2, range.y, 2 + house.zAxisOffset},
                          Case{house.camPosRefMinMax.x - 3, -40, range.x, zRange.x},
                          Case{mid, 60, (range.x + range.y) / 2, zRange.y}}) {
        SCOPED_TRACE("character at x " + std::to_string(c.x) + ", z " + std::to_string(c.z));
        house.humanRootTrans->transform().setLocalPosition({c.x, 0, c.z});
        house.humanRigid->velocity = rs::Vec3(0.0f);
        // Walls would send it back: keep it where it is placed for the look.
        house.humanRigid->setEnabled(false);
        step();
        // Checked after a single frame, while x gets two more seconds: z is set directly and only
        // x is eased.
        EXPECT_NEAR(cam.localPosition().z, c.camZ, 1e-4f) << "z follows at once";
        seconds(2);
        EXPECT_NEAR(cam.localPosition().x, c.camX, 0.02f) << "x eases there";
        EXPECT_FLOAT_EQ(cam.localPosition().y, height);
        house.humanRigid->setEnabled(true);
    }
}

TEST_F(House, TheCharacterStaysInSightAtEveryWallOfTheRoom) {
    // Applied before the house is built, so the camera works with the phone's screen from its
    // first frame.
    rs::DeviceProfile::phone().applyTo(e);  // the narrowest view: an upright tall phone
    DecorManager& house = build();
    house.EnterDecorMode();
    const rs::Camera* cam = house.cam.get();
    ASSERT_TRUE(cam);
    const rs::Screen& screen = e.system<rs::Screen>();
    // Just inside each wall and corner the character can walk to.
    for (const rs::Vec2 at : {rs::Vec2{-6.6f, 2}, rs::Vec2{6.6f, 2}, rs::Vec2{0, -4.6f}, rs::Vec2{0, 30.5f},
                              rs::Vec2{-6.6f, -4.6f}, rs::Vec2{6.6f, 30.5f}}) {
        SCOPED_TRACE("character at x " + std::to_string(at.x) + ", z " + std::to_string(at.y));
        house.humanRootTrans->transform().setLocalPosition({at.x, 0, at.y});
        house.humanRigid->velocity = rs::Vec3(0.0f);
        // With the body on, a place this near the wall could send the character back to its start
        // while the camera settles.
        house.humanRigid->setEnabled(false);
        // The camera's x eases, so the view is judged only once it has had time to arrive.
        seconds(2);
        for (const float height : {0.0f, 1.8f}) {  // feet and head
            // The point is in screen pixels, so it is in sight when it lies strictly between zero
            // and the screen's width and height.
            const rs::Vec3 p = cam->worldToScreenPoint(house.humanRootTrans->transform().position() + rs::Vec3(0, height, 0));
            EXPECT_GT(p.x, 0.0f);
            EXPECT_LT(p.x, static_cast<float>(screen.width()));
            EXPECT_GT(p.y, 0.0f);
            EXPECT_LT(p.y, static_cast<float>(screen.height()));
        }
        house.humanRigid->setEnabled(true);
    }
}

}  // namespace
