/*
 * Touches the road pickups with a car by calling onTriggerEnter directly, then advances frames and
 * checks what changed. Results are read from static flags such as Shield::IsShield, the car's own
 * flags, the saved record returned by game(), and the events log on disk. The fixture opens the
 * top bar and builds the tagged car before each test, so a test adds just its pickup and the nodes
 * that pickup needs. Tests that loop over several cases share one car, one log and the statics, so
 * they reset flags or count from a baseline in each round.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "game/car/Car.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/runner/CameraCon.h"
#include "game/runner/MapInstance.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/track/CarWash.h"
#include "game/track/Money.h"
#include "game/track/PaintTheFuckingCar.h"
#include "game/track/Pixie.h"
#include "game/track/Shield.h"
#include "game/track/SprayBottle.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

// A car with its looks but no model: the cleaning, glitter and dirt rules run for real.
class BareCar : public Car {
public:
    // Both hooks are empty so that Car's own start-up does not run. Whatever a pickup reads from
    // the car, such as crownObject or camStickerRest, is assigned by the test that needs it.
    void awake() override {}
    void start() override {}
};

// The real save record, top bar, ad gateway, analytics and local ad service, a bare car tagged
// "Car", and a finger that sits through test ads.
class Pickups : public ScreenFixture {
protected:
    // The base set-up comes first because the lines after it use its engine and ui. The flags are
    // static and outlive a test, so they are cleared here and again in TearDown.
    void SetUp() override {
        ScreenFixture::SetUp();
        Shield::IsShield = false;
        Pixie::IsPixieActive = false;
        Car::SetDirt(false);
        rs::GameObject& o = e.createGameObject("Car");
        o.setTag("Car");
        car = &o.addComponent<BareCar>();
        // BareCar's awake does nothing, so the current car has to be registered by hand.
        Car::cur = car;
        ui->OpenUI<CanvasFloatingCurrency>();
    }
    // The static references and flags are dropped before the base takes the engine down, so the
    // next test does not begin with this one's car.
    void TearDown() override {
        Car::cur.reset();
        Shield::IsShield = false;
        Pixie::IsPixieActive = false;
        ScreenFixture::TearDown();
    }

    // The node is placed before the component is added, so start-up code that reads the position
    // already sees `at`.
    template <class T>
    T& make(const char* name, rs::Vec3 at = rs::Vec3(0)) {
        rs::Engine::AwakeBatch batch(e);
        rs::GameObject& o = e.createGameObject(name);
        o.transform().setPosition(at);
        return o.addComponent<T>();
    }
    // Analytics events and ad lines ("show Shield ") in the order the log got them.
    std::vector<std::string> log() {
        std::vector<std::string> out;
        // The file is read again on each call, so the result holds whatever has been logged up to
        // that moment.
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j.contains("event")) out.push_back(j["event"]);
            // The step and the placement are joined by one space. The placement "Shield " ends in
            // a space of its own, so a show of it reads "show Shield ". An ad record must
            // therefore carry a string placement too.
            if (j.contains("ad")) out.push_back(j["ad"].get<std::string>() + " " + j["placement"].get<std::string>());
        }
        return out;
    }
    // Matches whole lines over the entire test so far. Looping tests take a count before the touch
    // and compare against it.
    long count(const std::string& line) {
        const auto lines = log();
        return std::count(lines.begin(), lines.end(), line);
    }

    BareCar* car = nullptr;
};

using Lines = std::vector<std::string>;

// --- Shield ------------------------------------------------------------------------------------

TEST_F(Pickups, ShieldGoesOnTheCarOnlyForAWatchedVideoAndAFailedOneCanBeAskedAgain) {
    struct Case {
        rs::AdFill fill;
        bool shielded;
    };
    for (const Case c : {Case{rs::AdFill::Watch, true}, Case{rs::AdFill::Fail, false}, Case{rs::AdFill::None, false}}) {
        SCOPED_TRACE(static_cast<int>(c.fill));
        localAds().setFill(c.fill);
        rs::GameObject& display = e.createGameObject("ShieldDisplay");
        Shield& shield = make<Shield>("Shield");
        shield.transform().setParent(&display.transform(), false);
        shield.parentObject = &display;
        // The two scales differ so that the checks can tell the showcase size from the size on the
        // car.
        shield.showcaseScale = 1.6f;
        shield.originScale = 1.1f;
        step();
        EXPECT_FALSE(Shield::IsShield) << "a new shield starts the level unshielded";
        EXPECT_FLOAT_EQ(shield.transform().localScale().x, 1.6f) << "shown at its showcase size";

        // The log keeps the earlier rounds' requests, so this round is measured from here.
        const long requests = count("ads_reward_show_shield");
        shield.onTriggerEnter(*car);
        shield.onTriggerEnter(*car);
        // With no video ready the answer comes at once, so the second touch asks again.
        const long asked = c.fill == rs::AdFill::Watch ? 1 : 2;
        EXPECT_EQ(count("ads_reward_show_shield"), requests + asked) << "a second touch while the video is pending asks nothing";
        if (c.fill == rs::AdFill::Watch)
            watchAndClose();
        else
            step();

        EXPECT_EQ(Shield::IsShield, c.shielded);
        EXPECT_EQ(shield.isActive, c.shielded);
        EXPECT_EQ(display.activeSelf(), !c.shielded) << "the road display goes with the shield";
        if (c.shielded) {
            EXPECT_EQ(shield.transform().parent(), &car->transform());
            EXPECT_EQ(shield.transform().localPosition(), Shield::kOnCarPosition);
            EXPECT_FLOAT_EQ(shield.transform().localScale().x, 1.1f);
            shield.onTriggerEnter(*car);
            EXPECT_EQ(count("ads_reward_show_shield"), requests + 1) << "a shield on the car asks nothing more";
        } else {
            shield.onTriggerEnter(*car);
            EXPECT_EQ(count("ads_reward_show_shield"), requests + asked + 1) << "a failed video can be asked for again";
            step();
        }
        // After a watched video the shield hangs from the car, so destroying the display does not
        // take it along. The flag is static and has to be cleared before the next round.
        e.destroyImmediate(display);
        Shield::IsShield = false;
    }
    const Lines lines = log();
    // The watched round runs first, so the first match of each line belongs to it.
    const auto offer = std::find(lines.begin(), lines.end(), "ads_reward_show_shield");
    const auto shown = std::find(lines.begin(), lines.end(), "show Shield ");
    const auto reward = std::find(lines.begin(), lines.end(), "reward Shield ");
    // One check is enough for all three searches: a missing offer or show would give the end
    // iterator, which cannot come before a reward that was found.
    ASSERT_NE(reward, lines.end());
    EXPECT_TRUE(offer < shown && shown < reward) << "offer event, then the video, then its reward";
    // The watched round asks once; the failed and the empty round each ask twice at the start and
    // once more afterwards: 1 + 3 + 3 = 7.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ads_reward_show_shield"), 7) << "one event per request";
}

TEST_F(Pickups, TheSpaceKeyDropsAShieldBubbleForAWhile) {
    SpawnShield& aid = make<SpawnShield>("ShieldAid", {1, 0, 5});
    aid.shieldVFX = "ShieldBubble";
    aid.shieldOffset = {0, 1.2f, 0};
    aid.delayToDestroy = 2;
    step();
    const size_t before = e.objectCount();
    e.system<rs::Input>().pushKeyDown(rs::Key::Space);
    step();
    const rs::GameObject* bubble = e.find("ShieldBubble");
    ASSERT_NE(bubble, nullptr) << "the key made a bubble";
    EXPECT_EQ(bubble->transform().parent(), nullptr) << "detached from the aid's node";
    // The aid stands at (1, 0, 5) and its offset adds 1.2 in height, which gives (1, 1.2, 5).
    EXPECT_LT(glm::distance(bubble->transform().position(), rs::Vec3(1, 1.2f, 5)), 1e-4f);
    EXPECT_GT(e.objectCount(), before);
    step(3);
    EXPECT_NE(e.find("ShieldBubble"), nullptr) << "one bubble per press, kept a while";
    // This wait is longer than the 2 second delay by itself, so the frames already stepped do not
    // matter.
    seconds(2.1);
    EXPECT_EQ(e.find("ShieldBubble"), nullptr) << "gone after its delay";
}

// --- Magic clean and washes ----------------------------------------------------------------------

TEST_F(Pickups, MagicCleanGlittersTheCarForAWatchedVideoAndIsUsedUpEitherWay) {
    for (const rs::AdFill fill : {rs::AdFill::Watch, rs::AdFill::Fail}) {
        const bool watched = fill == rs::AdFill::Watch;
        SCOPED_TRACE(watched ? "watched" : "failed");
        localAds().setFill(fill);
        car->isTwinkle = false;
        // The glitter is cleared first because a glittering car refuses dirt, and the round has to
        // begin with mud on the car.
        Car::SetDirt(true);
        rs::GameObject& crown = e.createGameObject("Crown");
        // The crown starts hidden, so finding it active later shows that the gate turned it on.
        crown.setActive(false);
        car->crownObject = &crown;
        FuckingMageCleanGate& gate = make<FuckingMageCleanGate>("MagicClean");
        step();
        const long requests = count("ads_reward_show_gate");
        gate.onTriggerEnter(*car);
        if (watched)
            watchAndClose();
        else
            step();
        // Touched again once the video's outcome is known. Unlike the shield, a gate whose video
        // failed does not ask a second time.
        gate.onTriggerEnter(*car);
        step();
        EXPECT_EQ(count("ads_reward_show_gate"), requests + 1) << "one video per gate, watched or not";
        EXPECT_EQ(car->isTwinkle, watched);
        EXPECT_EQ(car->isCarClean, watched);
        EXPECT_EQ(car->isDirty, !watched) << "the magic clean takes the mud off";
        EXPECT_EQ(crown.activeSelf(), watched);
        Car::SetDirt(true);
        EXPECT_EQ(car->isDirty, !watched) << "a glittering car stays clean";
        seconds(0.4);
        EXPECT_EQ(gate.gameObject().activeSelf(), !watched) << "a watched gate shrinks away";
        // The next round expects this flag to stay false after a failed video, so the watched
        // round must not leave it set.
        car->isCarClean = false;
    }
    EXPECT_EQ(count("ads_reward_show_gate"), 2);
}

TEST_F(Pickups, WashGatesTable) {
    struct Case {
        const char* name;
        // In the third row the shield blocks a dirtying wash: the car stays clean and istriiger
        // stays false, so the wash could still fire. In the last row glitter keeps the car clean
        // as well, but the wash is spent and istriiger is true.
        bool dirtying, shield, glitter, startDirty;
        bool dirtyAfter, firedAfter;
    };
    const Case cases[] = {
        {"a wash cleans a dirty car", false, false, false, true, false, true},
        {"a dirtying wash dirties", true, false, false, false, true, true},
        {"under the shield a dirtying wash is skipped and stays armed", true, true, false, false, false, false},
        {"the shield does not stop a wash", false, true, false, true, false, true},
        {"a glittering car stays clean", true, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one car and one static shield flag, so each row writes every flag it
        // depends on before its wash is made.
        Shield::IsShield = c.shield;
        car->isTwinkle = c.glitter;
        car->isCarClean = false;
        Car::SetDirt(c.startDirty);
        WashTheCar& wash = make<WashTheCar>("Wash");
        wash.isFuckTheCar = c.dirtying;
        step();
        wash.onTriggerEnter(*car);
        seconds(1);
        EXPECT_EQ(car->isDirty, c.dirtyAfter);
        EXPECT_EQ(wash.istriiger, c.firedAfter);
        if (!c.dirtying) {
            EXPECT_TRUE(car->isCarClean) << "washing switches the car to clean materials";
        }
        e.destroyImmediate(wash.gameObject());
    }
}

// --- Money, keys, bottles, tolls -------------------------------------------------------------------

TEST_F(Pickups, MoneyAddsItsValueWithoutTheFlyInAndPunchesTheCounter) {
    game().money = 40;
    CanvasFloatingCurrency& top = *CanvasFloatingCurrency::cur.get();
    Money& coin = make<Money>("Coin");
    coin.value = 250;
    step();
    coin.onTriggerEnter(*car);
    // The second touch must add nothing: 40 + 250 = 290, not 540.
    coin.onTriggerEnter(*car);
    EXPECT_EQ(game().money, 290) << "once, its value";
    EXPECT_EQ(top.moneyText->text, "290$");
    EXPECT_EQ(top.moneyEffect->plays(), 0) << "no fly-in of coins";
    EXPECT_FALSE(coin.gameObject().activeSelf());
    // The punch is an animation, so a few frames have to pass before the scale rises above 1.
    step(3);
    EXPECT_GT(top.moneyRect->transform().localScale().x, 1.01f) << "the counter is punched";
}

TEST_F(Pickups, KeysAndBottlesCountOnce) {
    game().key = 1;
    Key& key = make<Key>("Key");
    // The bottles are counted in this map, so it has to exist before they are touched.
    MapInstance& map = make<MapInstance>("Map");
    SprayBottle& a = make<SprayBottle>("BottleA");
    SprayBottle& b = make<SprayBottle>("BottleB");
    a.sprayBottleType = b.sprayBottleType = SprayBottleType::B_2;
    step();
    // The key and the first bottle are touched twice and the second bottle once, so two bottles
    // give 2 rather than 3.
    for (int i = 0; i < 2; ++i) {
        key.onTriggerEnter(*car);
        a.onTriggerEnter(*car);
    }
    b.onTriggerEnter(*car);
    EXPECT_EQ(game().key, 2) << "one key, once";
    EXPECT_EQ(map.sprayBottleDict[static_cast<int>(SprayBottleType::B_2)], 2) << "each bottle counts once";
    // Asked through count, because indexing a standard map would itself insert a zero entry.
    EXPECT_EQ(map.sprayBottleDict.count(static_cast<int>(SprayBottleType::B_1)), 0u);
    seconds(0.4);
    EXPECT_FALSE(key.gameObject().activeSelf()) << "the key shrinks away";
    EXPECT_FALSE(a.gameObject().activeSelf());
}

TEST_F(Pickups, TollZonesCostCarValueOnceUnlessMultiHitable) {
    ASSERT_NE(ui->OpenUI<CanvasGamePlay>(), nullptr);
    game().curCarValue = 100;
    struct Case {
        bool multi;
        int damage, touches, after;
    };
    // Each round starts from 100. A single-hit toll of 10 touched twice leaves 90, a multi-hit
    // toll of 15 touched three times leaves 55, and a toll of 500 stops at 0 instead of going
    // negative.
    for (const Case c : {Case{false, 10, 2, 90}, Case{true, 15, 3, 55}, Case{false, 500, 1, 0}}) {
        game().curCarValue = 100;
        Capitalism& toll = make<Capitalism>("Toll");
        toll.isMultiHitable = c.multi;
        toll.damage = c.damage;
        step();
        for (int i = 0; i < c.touches; ++i) toll.onTriggerEnter(*car);
        EXPECT_EQ(game().curCarValue, c.after) << "damage " << c.damage << (c.multi ? ", multi-hitable" : "");
    }
}

TEST_F(Pickups, MoneyWaveSwaysEachCoinLaterThanTheOneBefore) {
    SineWaveMoney& wave = make<SineWaveMoney>("Wave");
    for (int i = 0; i < 3; ++i) {
        rs::GameObject& c = e.createGameObject("Coin", &wave.transform());
        c.transform().setLocalPosition({0, 0.5f, 2.0f * static_cast<float>(i)});
        wave.transList.emplace_back(&c);
    }
    // A quarter period in, the first coin is at the wave's crest; each later one trails.
    const double quarter = M_PI / 2;
    // Rounding to whole frames misses the quarter period by at most half a frame, about 0.008
    // seconds, which fits the 0.02 tolerance below. From a clock at 0 this is 94 frames, or t of
    // about 1.567.
    e.runFrames(static_cast<int>(std::round((quarter - e.time().time) * 60)));
    const double t = e.time().time;
    ASSERT_NEAR(t, quarter, 0.02);
    const rs::Vec3 first = wave.transList[0]->transform().localPosition();
    EXPECT_NEAR(first.x, 2.48f, 0.01f);
    EXPECT_FLOAT_EQ(first.y, 0.5f);
    // Each coin lags its predecessor by 0.14 in phase. At t of about 1.567 the three stand near
    // 2.48, 2.45 and 2.38.
    EXPECT_NEAR(wave.transList[1]->transform().localPosition().x, 2.48f * std::sin(t - 0.14), 1e-3);
    EXPECT_NEAR(wave.transList[2]->transform().localPosition().x, 2.48f * std::sin(t - 0.28), 1e-3);
    EXPECT_FLOAT_EQ(wave.transList[2]->transform().localPosition().z, 4.0f) << "only the sideways position moves";
}

// --- Pixie -----------------------------------------------------------------------------------------

TEST_F(Pickups, PixieShootsTargetsInListOrderOnlyAndEachTurnsIntoMoney) {
    game().money = 0;
    MapInstance& map = make<MapInstance>("Map");
    // The first target is far down the road; the second stands right beside the car.
    rs::GameObject& far = e.createGameObject("Far");
    far.transform().setPosition({0, 0, 30});
    rs::GameObject& near = e.createGameObject("Near");
    near.transform().setPosition({1, 0, 2});
    // The two lists run in parallel: the same index names the same target in both, and their order
    // is the shooting order.
    map.pixieTargetTransList = {&far, &near};
    map.pixieTargetObjectList = {&far, &near};
    Pixie& pixie = make<Pixie>("Pixie");
    pixie.offset = {-1, 1.5f, 0};
    pixie.moneyTemplate = "PixieMoney";
    step();
    EXPECT_FALSE(pixie.gameObject().activeSelf()) << "hidden until released";

    pixie.TriigerPixie();
    EXPECT_TRUE(Pixie::IsPixieActive);
    // The car is at the origin, about 2.2 from the near target and 30 from the far one. A whole
    // second without a shot shows that the near one is not taken out of turn.
    seconds(1);
    EXPECT_TRUE(near.activeSelf()) << "a near target that is not first is left alone";
    EXPECT_EQ(pixie.TargetsLeft(), 2u);
    EXPECT_EQ(pixie.transform().position(), car->transform().position() + pixie.offset) << "flies beside the car";

    // Brings the car to 4 units before the far target while the near one falls 24 behind.
    car->transform().setPosition({0, 0, 26});
    step(2);
    EXPECT_EQ(pixie.TargetsLeft(), 1u) << "one shot a frame, the first target";
    EXPECT_TRUE(far.activeSelf()) << "until the shot arrives";
    seconds(Pixie::kShotSeconds);
    EXPECT_FALSE(far.activeSelf());
    EXPECT_EQ(game().money, 0) << "the money is still flying";
    ASSERT_NE(e.find("PixieMoney"), nullptr) << "a coin flies from the crate to the car";
    // The money is credited when the coin lands, so the wait covers the flight plus a few frames.
    seconds(Pixie::kMoneySeconds + 0.05);
    EXPECT_EQ(game().money, Pixie::kMoneyPerTarget);
    EXPECT_EQ(e.find("PixieMoney"), nullptr) << "and is gone on arrival";

    // The second target is now first, and out of reach behind the car.
    seconds(1);
    EXPECT_TRUE(near.activeSelf());
    // One unit from the remaining target. The wait after it covers both the shot and the coin's
    // flight.
    car->transform().setPosition({1, 0, 3});
    seconds(Pixie::kShotSeconds + Pixie::kMoneySeconds + 0.1);
    EXPECT_FALSE(near.activeSelf());
    EXPECT_EQ(game().money, 2 * Pixie::kMoneyPerTarget);
    EXPECT_TRUE(map.pixieTargetTransList.empty()) << "the level's list is the pixie's own";
}

// --- Paint station -------------------------------------------------------------------------------

TEST_F(Pickups, PaintStationFliesTheCameraToTheCarAndBack) {
    // The car stands at the origin, so this local position is also the world position the camera
    // should reach.
    rs::GameObject& rest = e.createGameObject("CamStickerRest", &car->transform());
    rest.transform().setLocalPosition({2, 3, 4});
    car->camStickerRest = &rest;
    CameraCon& cam = make<CameraCon>("Camera", {0, 9.5f, -12.5f});
    cam.isFollow = true;
    PaintTheFuckingCar& station = make<PaintTheFuckingCar>("Paint");
    step();
    EXPECT_EQ(PaintTheFuckingCar::cur.get(), &station);

    station.onTriggerEnter(*car);
    EXPECT_FALSE(station.gameObject().activeSelf());
    EXPECT_FALSE(cam.isFollow);
    // The camera starts about 17.8 units away, so being within 0.3 means the flight is almost
    // over. The further 0.15 seconds carry it past the arrival.
    seconds(0.9);
    EXPECT_LT(glm::distance(cam.transform().position(), rs::Vec3(2, 3, 4)), 0.3f) << "nearly at the car's sticker view";
    seconds(0.15);
    EXPECT_TRUE(station.isPainting) << "the station waits for the paint screen";
    // The station's node has been inactive since the touch, yet the flight back and the pause
    // before following must still run.
    station.ExitPaint();  // what the paint screen calls once the car is painted
    seconds(PaintTheFuckingCar::kFlightSeconds + 0.02);
    EXPECT_NEAR(glm::distance(cam.transform().position(), rs::Vec3(0, 9.5f, -12.5f)), 0.0f, 1e-3) << "back where it was";
    EXPECT_FALSE(cam.isFollow) << "the run waits a moment longer";
    seconds(0.2);
    EXPECT_TRUE(cam.isFollow) << "the camera follows the run again";
    // The station has already been used, so this touch must not start painting again.
    station.onTriggerEnter(*car);
    EXPECT_FALSE(station.isPainting) << "once per level";
}

}  // namespace
