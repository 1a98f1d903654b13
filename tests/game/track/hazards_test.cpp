/*
 * Runs the shipped road hazards against a real Sedan and checks what each contact does to the car
 * value, money, dirt, sounds and animation states. Most tests build a hazard from its template,
 * call its trigger handler directly through hit(), let time pass and then read the results; the
 * hammer swing test instead leaves contact to the running engine. The static Shield::IsShield and
 * Car::cur, the game record and the car are shared by the helpers and the hazards. Tests with
 * several cases therefore set the state they depend on again for each case, and compare sound
 * counts with a value taken beforehand where earlier cases have added to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/car/Car.h"
#include "game/car/CartPartSO.h"
#include "game/car/VehiclePart.h"
#include "game/core/AssetHolder.h"
#include "game/runner/PlayerCon.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/track/FuckingHuman.h"
#include "game/track/Hazards.h"
#include "game/track/Shield.h"
#include "game/track/Wallllllllllllllll.h"
#include "game/track/Zombies.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

// The samples are zeros but the clip isn't empty. Its name is what played() later looks up.
std::shared_ptr<rs::AudioClip> silentClip(const std::string& name) {
    return std::make_shared<rs::AudioClip>(name, std::vector<float>(2205, 0.0f));
}

// The shipped hazards on a road with a real car (a Sedan from content), the HUD showing the car
// value, the save record, the part catalogue, the effects pool and an audio manager whose
// clips are named after their sound ("GunFire" ...), so the null backend counts each sound.
class Hazards : public ScreenFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, since the lines below already use its engine, UI and game
        // record.
        ScreenFixture::SetUp();
        Shield::IsShield = false;
        GameContent& content = e.system<GameContent>();
        AssetHolder& assets = e.createGameObject("assets").addComponent<AssetHolder>();
        // Clips are pushed in index order, so position i must be the sound that soundName(i)
        // names. The holder is filled before the AudioManager is created.
        for (int i = 0; i < kSoundTypeCount; ++i) assets.audioClipSO.soundDatas.push_back(silentClip(soundName(i)));
        for (int i = 0; i < kMusicTypeCount; ++i) assets.audioClipSO.musicDatas.push_back(silentClip("music"));
        e.createGameObject("audio").addComponent<AudioManager>();
        content.instantiate("CartPartSO");
        hud = ui->OpenUI<CanvasGamePlay>();
        rs::GameObject& carObject = content.instantiate("Sedan");
        car = carObject.getComponent<Car>();
        Car::cur = car;
        // Out of every hazard's reach: each test says when the car meets one.
        carObject.transform().setPosition({0, 0, -100});
        // The controller only as the hammer reaches it; its level start is not wanted here.
        {
            // Creating, disabling and placing the controller share one batch scope, so it is
            // already switched off and far down the road when step() runs the next frame.
            rs::Engine::AwakeBatch batch(e);
            rs::GameObject& p = e.createGameObject("PlayerCon");
            player = &p.addComponent<PlayerCon>();
            player->setEnabled(false);
            p.transform().setPosition({0, 0, -100});
        }
        step();
        // Set after the first frame so that start-up can't disturb them. Many expected values
        // below, such as 1000 - 100 * pass, count from this 1000.
        game().curCarValue = 1000;
        game().money = 0;
    }
    // Clears the statics while the engine and the car still exist, then lets the base fixture take
    // down the rest.
    void TearDown() override {
        Shield::IsShield = false;
        Car::cur.reset();
        ScreenFixture::TearDown();
    }

    static std::string soundName(int i) {
        // The order mirrors the sound types and the index isn't range-checked. A new sound type
        // needs its name added at the same position, or the counts are read under the wrong name.
        static const char* names[] = {"CLickButton", "BadStuff",  "UnlockFurniture", "Win",       "CollectMoney",
                                      "GetKey",      "GoodStuff", "HammerHit",       "HitHumanOnRoad", "JumpPad",
                                      "FloatingMoney", "PickItem", "SoloLose",       "AttachItem", "BlingBling",
                                      "FireWorkShopee", "GradingPOP", "FireWork",    "WallBreak", "GunFire",
                                      "Tadaaaaaa",   "Dj",        "Watergate"};
        return names[i];
    }
    // The count keeps growing through a test, so loops with several cases subtract the value read
    // before the contact.
    int played(const char* sound) { return e.system<rs::AudioMixer>().nullBackend()->count(sound); }

    // Looks for the component on the template's root and runs one frame before handing it over.
    // Hazard_Hammer isn't built with this helper, as its component is searched for among the
    // children.
    template <class T>
    T& hazard(const char* templateName) {
        rs::GameObject& o = e.system<GameContent>().instantiate(templateName);
        T* h = o.getComponent<T>();
        EXPECT_NE(h, nullptr) << templateName;
        step();
        return *h;
    }
    // Puts a part of the type on the car, at once. A part placed "anywhere" (category None)
    // takes no other part's place.
    void equip(VehiclePartType type, bool anywhere = false) {
        VehiclePart* part =
            e.system<GameContent>().instantiate(CartPartSO::GetPart(type)).getComponentInChildren<VehiclePart>(true);
        ASSERT_NE(part, nullptr);
        // This is a copy, so changing its category below leaves the catalogue row as it was for
        // later lookups.
        CarPartDetail detail = CartPartSO::GetCarPartDetail(type, car->carType);
        if (anywhere) detail.carCategory = CarCategory::None;
        // The detail must be in place before InstaLock, which mounts the part on the car.
        part->FetchData(detail);
        part->InstaLock(*car);
    }
    // Two gun part types. The catalogue mounts every gun on the roof, so a test that wants both
    // on one car mounts the second anywhere.
    std::vector<VehiclePartType> twoGuns() {
        // Part flags are read from instances, so each candidate is built, inspected and destroyed
        // until two are found. Guns that can also break walls are passed over, because the wall
        // test needs the shooting alone to bring the wall down.
        std::vector<VehiclePartType> guns;
        for (int n = 0; n < 180 && guns.size() < 2; ++n) {
            const auto type = static_cast<VehiclePartType>(n);
            VehiclePart* p = e.system<GameContent>().instantiate(CartPartSO::GetPart(type)).getComponentInChildren<VehiclePart>(true);
            const bool gun = p && p->isGun && !p->gunRoots.empty() && !p->isWallDestructible;
            // The part may sit on a child, so the whole instance is removed from its root and not
            // just the object that holds the component.
            e.destroyImmediate(p->gameObject().transform().root().gameObject());
            if (gun) guns.push_back(type);
        }
        return guns;
    }
    // Finds the lowest-numbered part that isn't a gun, has the given flag and matches the wanted
    // smashing answer. A null flag drops the flag condition, so firstPart(nullptr, true) returns
    // the first zombie-smashing part.
    VehiclePartType firstPart(bool VehiclePart::*flag, bool smashing) {
        for (int n = 0; n < 180; ++n) {
            const auto type = static_cast<VehiclePartType>(n);
            VehiclePart* p = e.system<GameContent>().instantiate(CartPartSO::GetPart(type)).getComponentInChildren<VehiclePart>(true);
            const bool match = p && (!flag || p->*flag) && !p->isGun && CartPartSO::IsZombieSmashAble(type) == smashing;
            e.destroyImmediate(p->gameObject().transform().root().gameObject());
            if (match) return type;
        }
        // Marks the test as failed; the Part_1 returned next only satisfies the return type.
        ADD_FAILURE() << "no such part in the catalogue";
        return VehiclePartType::Part_1;
    }
    // Calls the handler as a collision would, but without moving the car, so a contact happens
    // exactly when the test asks for it.
    void hit(rs::Component& h) { h.onTriggerEnter(*car); }
    int value() { return game().curCarValue; }

    CanvasGamePlay* hud = nullptr;
    Car* car = nullptr;
    PlayerCon* player = nullptr;
};

// --- Bomb and mud ------------------------------------------------------------------------------

TEST_F(Hazards, BombCostsItsDamageOnceShieldOrNotAndNeverBelowZero) {
    // 1000 - 500 leaves 500 with or without the shield, while 300 - 500 would be negative and has
    // to end at 0.
    const struct {
        int start;
        bool shield;
        int expected;
        const char* why;
    } cases[] = {
        {1000, false, 500, "a bomb costs 500"},
        {1000, true, 500, "the shield does not protect against bombs"},
        {300, false, 0, "the value stops at 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        game().curCarValue = c.start;
        Shield::IsShield = c.shield;
        Bomb& bomb = hazard<Bomb>("Hazard_Bomb");
        const int bad = played("BadStuff");
        hit(bomb);
        // The second contact comes before any frame has passed, so the bomb must mark itself as
        // spent inside the first call and not when it disappears.
        hit(bomb);
        EXPECT_EQ(value(), c.expected);
        EXPECT_EQ(played("BadStuff") - bad, 1) << "once";
        seconds(0.4);
        EXPECT_FALSE(bomb.gameObject().activeSelf()) << "the bomb disappears";
    }
}

TEST_F(Hazards, MudUnderTheShieldLeavesTheCarCleanAndStaysArmed) {
    // The same mud is used for both halves: it has to survive the shielded contact unspent to be
    // able to dirty the car in the second.
    Shit& mud = hazard<Shit>("Hazard_Mud");
    Shield::IsShield = true;
    hit(mud);
    seconds(0.4);
    EXPECT_FALSE(car->isDirty);
    EXPECT_FALSE(mud.isTriiger);
    EXPECT_TRUE(mud.gameObject().activeSelf()) << "still on the road";

    Shield::IsShield = false;
    hit(mud);
    seconds(0.4);
    EXPECT_TRUE(car->isDirty);
    EXPECT_FALSE(mud.gameObject().activeSelf());
    EXPECT_EQ(value(), 1000) << "mud costs no money";
}

TEST_F(Hazards, BombAndMudSpinAndBobUntilHit) {
    Bomb& bomb = hazard<Bomb>("Hazard_Bomb");
    const float y0 = bomb.transform().position().y;
    // Half a bob: the bomb is at its lowest point after 0.86 s and back at its starting height
    // after 1.72 s.
    seconds(0.86);
    EXPECT_NEAR(bomb.transform().position().y, y0 - HazardMotion::kBobDepth, 0.02f);
    // deltaAngle gives a signed difference, so abs() accepts a spin in either direction.
    EXPECT_GT(std::abs(rs::deltaAngle(0.0f, bomb.transform().eulerAngles().y)), 60.0f) << "a third of a turn";
    seconds(0.86);
    EXPECT_NEAR(bomb.transform().position().y, y0, 0.02f) << "and back up";
}

// --- Hammer ------------------------------------------------------------------------------------

TEST_F(Hazards, AHammerEnteredTwiceCostsTwiceAndKnocksBackTwice) {
    rs::GameObject& frame = e.system<GameContent>().instantiate("Hazard_Hammer");
    step();
    FuckingHammer& hammer = *frame.getComponentInChildren<FuckingHammer>();
    // The hammer isn't used up by a hit, unlike the bomb: the value goes 1000, 900, 800 on the
    // same object.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        // Set before each contact, so that the false read afterwards can only come from this hit.
        player->isMovable = true;
        hit(hammer);
        EXPECT_EQ(value(), 1000 - 100 * pass);
        EXPECT_FALSE(player->isMovable) << "knocked back";
        EXPECT_EQ(played("HammerHit"), pass);
        seconds(0.7);
        EXPECT_TRUE(player->isMovable) << "control comes back after the roll";
    }
    Shield::IsShield = true;
    // Two passes left 800, and the shielded third contact must neither lower that nor take control
    // away.
    hit(hammer);
    EXPECT_EQ(value(), 800) << "the shield blocks the hammer";
    EXPECT_TRUE(player->isMovable);
}

TEST_F(Hazards, TheHammerHitsOnlyWhenItsHeadSwingsThroughTheCar) {
    const struct {
        float side;
        int hits;
        const char* why;
    } cases[] = {{0.0f, 2, "a car under the hammer is hit each time the head swings down"},
                 {1.8f, 0, "a car beside it is never hit"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        rs::GameObject& frame = e.system<GameContent>().instantiate("Hazard_Hammer");
        frame.transform().setPosition({0, 0, 40});
        // Car and hammer frame share z = 40, and only the sideways offset differs between the
        // cases. No handler is called here, so a hit has to come from the moving head meeting the
        // car.
        car->transform().setPosition({c.side, 0, 40});
        const int before = played("HammerHit");
        seconds(2.2);  // one swing there and back
        EXPECT_EQ(played("HammerHit") - before, c.hits);
        // Drives the car out of reach before the frame goes, and the step below lets the engine
        // see the change before the next case.
        car->transform().setPosition({0, 0, -100});
        e.destroyImmediate(frame);
        step();
    }
}

// --- Wall --------------------------------------------------------------------------------------

TEST_F(Hazards, WallsBreakOnceAndPayTenWhateverBreaksThem) {
    const auto guns = twoGuns();
    ASSERT_EQ(guns.size(), 2u);
    // The second argument is Part_5's own smashing answer, so the search returns a wall breaker
    // that agrees with Part_5 on zombies.
    const VehiclePartType ram = firstPart(&VehiclePart::isWallDestructible, CartPartSO::IsZombieSmashAble(VehiclePartType::Part_5));
    const struct {
        const char* car;
        std::vector<VehiclePartType> parts;
        bool shield;
        int gunFire, cost;
    } cases[] = {
        {"two guns", guns, false, 2, 0},
        {"one gun", {guns[0]}, false, 1, 0},
        {"a ram", {ram}, false, 0, 0},
        {"nothing", {}, false, 0, 200},
        {"nothing, shield up", {}, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.car);
        // The car is kept across cases. The old part objects are destroyed first, and then both
        // lists are emptied so that no earlier gun or ram still counts as mounted.
        for (const auto& p : car->currentPartList)
            if (p) e.destroyImmediate(p->gameObject());
        car->currentPartList.clear();
        car->currentEquipPartList.clear();
        // The first part takes its catalogue place and later ones go on without a category,
        // otherwise the second gun would push the first off the roof.
        for (size_t i = 0; i < c.parts.size(); ++i) equip(c.parts[i], i > 0);
        // Stops here if a part was displaced, since the expected number of shots relies on the
        // parts really being on the car.
        ASSERT_EQ(car->currentPartList.size(), c.parts.size());
        Shield::IsShield = c.shield;
        game().curCarValue = 1000;
        // Money and sound counts run on from case to case, so the checks below use differences.
        const int money = game().money, fired = played("GunFire"), broke = played("WallBreak");
        Wallllllllllllllll& wall = hazard<Wallllllllllllllll>("Hazard_Wall");
        ASSERT_TRUE(wall.gunZone && wall.wallZone);
        // The gun zone comes first and the wall zone 0.35 s later, in the order of an approaching
        // car. In the gun cases the second contact shows that a wall already shot at costs nothing
        // and doesn't break again.
        wall.gunZone->onTriggerEnter(*car);
        seconds(0.35);
        wall.wallZone->onTriggerEnter(*car);
        EXPECT_EQ(played("GunFire") - fired, c.gunFire) << "every gun part fires";
        seconds(0.8);
        EXPECT_EQ(played("WallBreak") - broke, 1) << "the wall breaks once";
        EXPECT_EQ(wall.anim->CurrentStateName(), "Wall");
        // Only the unarmed, unshielded car pays: 1000 - 200 = 800. The other cases keep the full
        // 1000.
        EXPECT_EQ(value(), 1000 - c.cost);
        EXPECT_EQ(game().money - money, 10) << "a broken wall pays 10";
        EXPECT_FALSE(wall.moneyObject->activeSelf()) << "the money reached the car";
        seconds(3.0);
        EXPECT_FALSE(wall.gameObject().activeSelf()) << "the broken wall goes";
    }
}

TEST_F(Hazards, GunsAimAtTheWallInsideTheSpread) {
    Wallllllllllllllll& wall = hazard<Wallllllllllllllll>("Hazard_Wall");
    const rs::Vec3 centre = wall.bulletTarget->transform().position();
    // Repeated because the aim point may differ from call to call, and a single sample could fall
    // inside the spread by luck.
    for (int i = 0; i < 200; ++i) {
        const rs::Vec3 p = wall.GetTarget();
        // The spread is a disc in x and y around the target's centre; depth is checked separately
        // below. The small extra allows for float rounding at the rim.
        EXPECT_LE(glm::length(rs::Vec2(p.x - centre.x, p.y - centre.y)), Wallllllllllllllll::kTargetSpread + 1e-5f);
        EXPECT_FLOAT_EQ(p.z, centre.z);
    }
}

// --- Zombies and the fat man -------------------------------------------------------------------

TEST_F(Hazards, AZombieDiesOnTheHitAndDirtiesOnlyACarThatCannotSmashIt) {
    const struct {
        const char* car;
        bool smasher, dirty;
    } cases[] = {{"a smashing part", true, false}, {"no smashing part", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.car);
        // Dirt and parts would carry over from the previous case, as the fixture's car is shared
        // by both.
        Car::SetDirt(false);
        car->currentPartList.clear();
        car->currentEquipPartList.clear();
        if (c.smasher) equip(firstPart(nullptr, true));
        Zombies& zombie = hazard<Zombies>("Hazard_Zombie");
        // Started by hand, because the player stands 100 m away and the zombie wouldn't set off by
        // itself.
        zombie.Move();
        seconds(0.5);
        const float z = zombie.transform().position().z;
        EXPECT_NEAR(z, -0.5f, 0.03f) << "it walks at the car, a metre a second";
        hit(zombie);
        seconds(0.5);
        // A zombie still walking would be near z = -1 after this second half second, so an
        // unchanged z shows that the hit ended the walk.
        EXPECT_FLOAT_EQ(zombie.transform().position().z, z) << "the walk stops on the hit";
        EXPECT_EQ(zombie.anim->CurrentStateName(), "Die");
        EXPECT_EQ(car->isDirty, c.dirty);
        EXPECT_EQ(value(), 1000) << "zombies cost no money";
        e.destroyImmediate(zombie.gameObject());
    }
}

TEST_F(Hazards, AZombieDancesUntilTheRunComesWithinItsDistance) {
    Zombies& zombie = hazard<Zombies>("Hazard_Zombie");
    zombie.transform().setPosition({0, 0, 30});
    // The distance is measured to the player controller and not to the car, which stays at z =
    // -100 throughout.
    player->transform().setPosition({0, 0, 0});
    seconds(0.5);
    EXPECT_EQ(zombie.anim->CurrentStateName(), "Dance2");
    EXPECT_FLOAT_EQ(zombie.transform().position().z, 30.0f);
    // 30 - 20.5 leaves 9.5 m, just inside the trigger distance. Half a second at a metre a second
    // then brings the zombie to about 29.5, below the 29.7 checked.
    player->transform().setPosition({0, 0, 20.5f});
    seconds(0.5);
    EXPECT_LT(zombie.transform().position().z, 29.7f) << "within 10 m it sets off";
}

TEST_F(Hazards, TheFatManDancesAndFallsOverOnce) {
    FatMan& man = hazard<FatMan>("Hazard_FatMan");
    seconds(0.2);
    EXPECT_EQ(man.anim->CurrentStateName(), "Dance2");
    hit(man);
    // Without a guard in the handler this second contact would play the sound again, and the count
    // below would be 2.
    hit(man);
    seconds(0.2);
    EXPECT_EQ(man.anim->CurrentStateName(), "Die");
    EXPECT_EQ(played("HitHumanOnRoad"), 1);
    EXPECT_FALSE(car->isDirty);
}

// --- Rotating arm ------------------------------------------------------------------------------

TEST_F(Hazards, TheArmTurnsWhileItsRidersKeepFacingForward) {
    RollingBall& arm = hazard<RollingBall>("Hazard_HammerArm");
    const rs::Vec3 start = arm.part->transform().position();
    // A quarter of the round time should give a quarter turn, 90 degrees, whatever length the
    // template sets.
    seconds(arm.timePerRound / 4);
    EXPECT_NEAR(std::abs(rs::deltaAngle(0.0f, arm.transform().eulerAngles().y)), 90.0f, 2.0f);
    EXPECT_GT(glm::distance(arm.part->transform().position(), start), 1.0f) << "the rider circles";
    for (rs::GameObject* rider : {arm.part.get(), arm.subPart.get()}) {
        // A rider that simply followed its parent would now face sideways, with a forward z near
        // 0, so its own rotation must cancel the arm's.
        const rs::Vec3 f = rider->transform().forward();
        EXPECT_NEAR(f.z, 1.0f, 1e-3f) << "faces world forward";
    }
}

// --- The driver at the start -------------------------------------------------------------------

TEST_F(Hazards, TheDriverStandsBesideTheCarExceptOnTheVeryFirstRunAndJumpsIn) {
    rs::GameObject& holder = e.createGameObject("driver");
    holder.transform().setPosition({1.25f, 0, 0.35f});
    game().level = 0;
    FuckingHuman& driver = holder.addComponent<FuckingHuman>();
    step();
    EXPECT_FALSE(driver.curMan) << "no driver on the very first run";
    // Jumping with no driver present has to be harmless, because the first run has nobody to
    // animate.
    driver.Jump();

    game().level = 1;
    // The level changed after the component had started, so Setup is called again by hand to bring
    // the driver in.
    driver.Setup();
    ASSERT_TRUE(driver.curMan);
    // Kept only to compare identity: a second Setup with the same human type must reuse this
    // character and not build another.
    ManMan* first = driver.curMan.get();
    EXPECT_EQ(first->humanType, HumanType::Dapperman);
    EXPECT_EQ(first->transform().parent(), nullptr);
    // The driver stands at the holder's x and z, raised by 0.08.
    EXPECT_NEAR(glm::distance(first->transform().position(), rs::Vec3(1.25f, 0.08f, 0.35f)), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(first->transform().localScale().x, FuckingHuman::kStandScale);
    EXPECT_NEAR(first->transform().forward().z, -1.0f, 1e-4f) << "it faces the camera";
    driver.Setup();
    EXPECT_EQ(driver.curMan.get(), first) << "the same character is kept";

    game().curHumanType = HumanType::TheKing;
    driver.Setup();
    ASSERT_TRUE(driver.curMan);
    EXPECT_EQ(driver.curMan->humanType, HumanType::TheKing) << "a new character is built";
    step();

    driver.Jump();
    // Long enough for the whole jump: by then the driver must have become a child of the car,
    // reached its local origin and shrunk to nothing, so that it vanishes inside.
    seconds(0.5);
    ManMan& man = *driver.curMan;
    EXPECT_EQ(man.anim->CurrentStateName(), "Jump");
    EXPECT_EQ(man.transform().parent(), &car->transform()) << "it lands in the car";
    EXPECT_NEAR(glm::length(man.transform().localPosition()), 0.0f, 1e-3f);
    EXPECT_NEAR(man.transform().localScale().x, 0.0f, 1e-4f);
}

}  // namespace
