#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/car/Car.h"
#include "game/car/VehiclePart.h"
#include "game/track/DualGates.h"
#include "game/track/JumpPad.h"
#include "game/track/Shield.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A car that records what the gates ask of it, without a model to change.
class RecordingCar : public Car {
public:
    int bodyCalls = 0, tireCalls = 0, repaints = 0;
    void awake() override {}
    void start() override {}
    void FormulaProCar(float, Formula) override { ++bodyCalls; }
    void FormulaProTire(float, Formula) override { ++tireCalls; }
    void SwitchToClean() override { ++repaints; }
};

class RecordingPart : public VehiclePart {
public:
    int attaches = 0;
    void awake() override {}
    void AttachToCar() override { ++attaches; }
};

class Gates : public ::testing::Test {
protected:
    rs::Engine e;
    RecordingCar* car = nullptr;

    void SetUp() override {
        Shield::IsShield = false;
        JumpPad::IsJump = false;
        rs::GameObject& o = e.createGameObject("Car");
        o.setTag("Car");
        car = &o.addComponent<RecordingCar>();
        Car::cur = car;
    }
    void TearDown() override {
        Car::cur.reset();
        Shield::IsShield = false;
        JumpPad::IsJump = false;
    }
    void seconds(double s) { e.runFrames(static_cast<int>(std::ceil(s / kFrame)), kFrame); }
    // The car's collider, where a gate would meet it.
    rs::Component& carAt(rs::Vec3 p) {
        car->transform().setPosition(p);
        return *car;
    }

    template <class G>
    G& gate(const char* name, rs::GameObject* parent = nullptr, rs::Vec3 at = rs::Vec3(0)) {
        rs::Engine::AwakeBatch batch(e);
        rs::GameObject& o = e.createGameObject(name, parent ? &parent->transform() : nullptr);
        o.transform().setLocalPosition(at);
        return o.addComponent<G>();
    }
    FormulaGate& formulaGate(Formula formula, float value, bool body = true) {
        FormulaGate& g = gate<FormulaGate>("Formula");
        g.formula = formula;
        g.value = value;
        g.isCarBody = body;
        g.isMove = false;
        return g;
    }
    // Two sides half a road apart, under a dual gate turned a quarter to the right.
    template <class D, class Side>
    D& dual() {
        D& d = gate<D>("Dual");
        d.transform().setEulerAngles({0, 90, 0});
        Side& left = gate<Side>("Left", &d.gameObject(), {-1.35f, 0, 0});
        Side& right = gate<Side>("Right", &d.gameObject(), {1.35f, 0, 0});
        left.isDualGate = right.isDualGate = true;
        d.leftGAte = &left;
        d.rightGate = &right;
        return d;
    }
};

// A raised shield spends a red formula gate without effect, and passing it again does nothing;
// green gates still work.
TEST_F(Gates, ShieldStopsOnlyTheBadFormulas) {
    const struct {
        Formula formula;
        bool shield;
        int applied;
    } cases[] = {
        {Formula::Addictive, false, 1}, {Formula::Multiple, false, 1}, {Formula::Subtract, false, 1},
        {Formula::Divide, false, 1},    {Formula::Addictive, true, 1}, {Formula::Multiple, true, 1},
        {Formula::Subtract, true, 0},   {Formula::Divide, true, 0},
    };
    for (const auto& c : cases) {
        car->bodyCalls = 0;
        Shield::IsShield = c.shield;
        FormulaGate& g = formulaGate(c.formula, 2);
        seconds(kFrame);
        g.onTriggerEnter(carAt({0, 0, 0}));
        g.onTriggerEnter(carAt({0, 0, 0}));
        seconds(0.4);
        EXPECT_EQ(car->bodyCalls, c.applied) << static_cast<int>(c.formula) << " shield " << c.shield;
        EXPECT_TRUE(g.isTriiger);
        // A spent red gate stays standing; a gate that worked is gone.
        EXPECT_EQ(g.gameObject().activeSelf(), c.applied == 0);
    }
}

// What the player sees decides the run: adding and multiplying gates stand green, subtracting and
// dividing ones red, on the part gates' formula kind and on the money gates alike.
TEST_F(Gates, AddAndMultiplyStandGreenSubtractAndDivideRed) {
    const struct {
        Formula formula;
        bool green;
    } cases[] = {{Formula::Addictive, true}, {Formula::Multiple, true}, {Formula::Subtract, false},
                 {Formula::Divide, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.formula));
        FormulaGate& body = formulaGate(c.formula, 2);
        CarFormulaGate& money = gate<CarFormulaGate>("Money");
        money.formula = c.formula;
        money.value = 2;
        std::vector<std::pair<rs::GameObject*, rs::GameObject*>> colours;
        for (rs::GameObject* g : {&body.gameObject(), &money.gameObject()})
            colours.push_back({&e.createGameObject("Green", &g->transform()), &e.createGameObject("Red", &g->transform())});
        body.greenGateObject = colours[0].first;
        body.redGateObject = colours[0].second;
        money.greenGateObject = colours[1].first;
        money.redGateObject = colours[1].second;
        seconds(kFrame);
        for (const auto& [green, red] : colours) {
            EXPECT_EQ(green->activeSelf(), c.green);
            EXPECT_EQ(red->activeSelf(), !c.green);
        }
    }
}

TEST_F(Gates, FormulaGatesShowTheirColourIconAndText) {
    FormulaGate& g = formulaGate(Formula::Divide, 1.5f, false);
    rs::GameObject& green = e.createGameObject("Green", &g.transform());
    rs::GameObject& red = e.createGameObject("Red", &g.transform());
    rs::GameObject& body = e.createGameObject("Body", &g.transform());
    rs::GameObject& wheel = e.createGameObject("Wheel", &g.transform());
    BlockText& text = e.createGameObject("Text", &g.transform()).addComponent<BlockText>();
    g.greenGateObject = &green;
    g.redGateObject = &red;
    g.bodyIconObject = &body;
    g.wheelIconObject = &wheel;
    g.valueText = &text;
    seconds(kFrame);
    EXPECT_FALSE(green.activeSelf());
    EXPECT_TRUE(red.activeSelf());
    EXPECT_FALSE(body.activeSelf());
    EXPECT_TRUE(wheel.activeSelf());
    EXPECT_EQ(text.text, "\u00F71.5");
    g.onTriggerEnter(carAt({0, 0, 0}));
    EXPECT_EQ(car->tireCalls, 1);
    EXPECT_EQ(car->bodyCalls, 0);
}

TEST_F(Gates, ShieldStopsTheWrongColourAndTheBadMoneyGates) {
    for (bool wrong : {false, true}) {
        Shield::IsShield = true;
        car->repaints = 0;
        ColorChangeGate& g = gate<ColorChangeGate>("Paint");
        g.isWrongColor = wrong;
        seconds(kFrame);
        g.onTriggerEnter(carAt({0, 0, 0}));
        g.onTriggerEnter(carAt({0, 0, 0}));
        seconds(0.4);
        EXPECT_EQ(car->repaints, wrong ? 0 : 1);
        EXPECT_TRUE(g.istriiger);
        EXPECT_EQ(g.gameObject().activeSelf(), wrong);
    }
    for (Formula f : {Formula::Addictive, Formula::Subtract}) {
        CarFormulaGate& g = gate<CarFormulaGate>("Money");
        g.formula = f;
        g.value = 10;
        seconds(kFrame);
        g.onTriggerEnter(carAt({0, 0, 0}));
        seconds(0.4);
        EXPECT_TRUE(g.isTriiger);
        EXPECT_EQ(g.gameObject().activeSelf(), f == Formula::Subtract) << "a bad money gate stays under the shield";
    }
}

// The car left of the dual gate's middle (along the gate's own right axis) takes the left gate;
// the exact middle and the right take the right gate.
TEST_F(Gates, DualGatePicksTheSideTheCarIsOn) {
    // The dual gate faces along +X: its right axis is world −Z.
    const struct {
        float alongRight;
        bool left;
    } cases[] = {{-1.0f, true}, {-0.001f, true}, {0.0f, false}, {0.001f, false}, {2.0f, false}};
    for (const auto& c : cases) {
        auto& d = dual<DualFormulaGate, FormulaGate>();
        d.leftGAte->formula = Formula::Addictive;
        d.rightGate->formula = Formula::Addictive;
        d.leftGAte->isMove = d.rightGate->isMove = false;
        seconds(kFrame);
        d.onTriggerEnter(carAt(d.transform().position() + rs::Vec3(0, 0, -c.alongRight)));
        EXPECT_EQ(d.leftGAte->isTriiger, c.left) << c.alongRight;
        EXPECT_EQ(d.rightGate->isTriiger, !c.left) << c.alongRight;
    }
}

// A fired dual gate never fires its other side; entering it again does nothing.
TEST_F(Gates, DualGateFiresOnce) {
    auto& d = dual<DualFormulaGate, FormulaGate>();
    d.leftGAte->isMove = d.rightGate->isMove = false;
    seconds(kFrame);
    // Turned a quarter right, the gate's right is world −Z.
    d.onTriggerEnter(carAt({0, 0, -1}));
    d.onTriggerEnter(carAt({0, 0, 1}));
    d.onTriggerEnter(carAt({0, 0, -1}));
    EXPECT_EQ(car->bodyCalls + car->tireCalls, 1);
    EXPECT_TRUE(d.isTriiger);
    EXPECT_TRUE(d.rightGate->isTriiger);
    EXPECT_FALSE(d.leftGAte->isTriiger);
}

TEST_F(Gates, DualGatesWaitWhileTheCarFliesAJumpExceptColourGates) {
    auto& formula = dual<DualFormulaGate, FormulaGate>();
    auto& paint = dual<ColorChangeDualGate, ColorChangeGate>();
    formula.leftGAte->isMove = formula.rightGate->isMove = false;
    seconds(kFrame);
    JumpPad::IsJump = true;
    formula.onTriggerEnter(carAt({0, 0, 0}));
    paint.onTriggerEnter(carAt({0, 0, 0}));
    EXPECT_FALSE(formula.isTriiger);
    EXPECT_EQ(car->bodyCalls + car->tireCalls, 0);
    EXPECT_TRUE(paint.isTriiger);
    EXPECT_EQ(car->repaints, 1);
    // Landed, the same dual gate still works.
    JumpPad::IsJump = false;
    formula.onTriggerEnter(carAt({0, 0, 0}));
    EXPECT_TRUE(formula.isTriiger);
    EXPECT_EQ(car->bodyCalls + car->tireCalls, 1);
}

TEST_F(Gates, SidesOfADualGateIgnoreTheCarThemselves) {
    auto& d = dual<DualFormulaGate, FormulaGate>();
    seconds(kFrame);
    d.leftGAte->onTriggerEnter(carAt({0, 0, 0}));
    EXPECT_FALSE(d.leftGAte->isTriiger);
    EXPECT_FALSE(d.leftGAte->col->enabled());
}

class PartGates : public Gates {
protected:
    Gate& partGate(RecordingPart*& part) {
        Gate& g = gate<Gate>("PartGate");
        g.isMove = false;
        rs::GameObject& model = e.createGameObject("Model", &g.transform());
        g.gateModel = &model;
        BlockText& text = e.createGameObject("Value", &model.transform()).addComponent<BlockText>();
        g.carValueText = &text;
        rs::GameObject& holder = e.createGameObject("Holder", &g.transform());
        part = &e.createGameObject("Part", &holder.transform()).addComponent<RecordingPart>();
        part->vehiclePartType = VehiclePartType::Part_7;
        g.vehiclePart = part;
        return g;
    }
};

// A hidden-frame gate shows only its part, and still gives it.
TEST_F(PartGates, HiddenFrameStillGivesThePart) {
    RecordingPart* part = nullptr;
    Gate& g = partGate(part);
    g.isHideGate = true;
    g.carValue = -40;
    seconds(kFrame);
    EXPECT_FALSE(g.gateModel->activeSelf());
    EXPECT_TRUE(part->gameObject().activeInHierarchy());
    EXPECT_EQ(g.carValueText->text, "-40$");
    EXPECT_TRUE(part->data) << "the placement detail is set at start";
    g.onTriggerEnter(carAt({0, 0, 0}));
    g.onTriggerEnter(carAt({0, 0, 0}));
    EXPECT_EQ(part->attaches, 1);
    seconds(0.4);
    EXPECT_FALSE(g.gameObject().activeSelf());
}

// A gate hidden before the car reaches it does nothing, even when its dual gate picks it.
TEST_F(PartGates, AGateHiddenBeforeContactDoesNothing) {
    RecordingPart* part = nullptr;
    Gate& g = partGate(part);
    seconds(kFrame);
    g.gameObject().setActive(false);
    g.Triiger();
    EXPECT_TRUE(g.isTrigger);
    EXPECT_EQ(part->attaches, 0);
}

TEST_F(PartGates, OnlyTheCarSetsAGateOff) {
    RecordingPart* part = nullptr;
    Gate& g = partGate(part);
    seconds(kFrame);
    rs::GameObject& stranger = e.createGameObject("Stranger");
    g.onTriggerEnter(stranger.addComponent<rs::BoxCollider>());
    EXPECT_FALSE(g.isTrigger);
    EXPECT_EQ(part->attaches, 0);
}

// Through the physics world: the car's box drives into the gate's own trigger once.
TEST_F(Gates, TheCarDrivingThroughFiresTheGateOnce) {
    FormulaGate& g = formulaGate(Formula::Multiple, 2);
    g.transform().setPosition({0, 0, 5});
    {
        rs::Engine::AwakeBatch batch(e);
        car->gameObject().addComponent<rs::Rigidbody>().isKinematic = true;
        car->gameObject().addComponent<rs::BoxCollider>().size = {1.2f, 1, 2.4f};
    }
    for (int i = 0; i < 120; ++i) {
        car->transform().setPosition({0.4f, 0.5f, i * 0.1f});
        seconds(kFrame);
    }
    EXPECT_TRUE(g.isTriiger);
    EXPECT_EQ(car->bodyCalls, 1);
}

// A swaying gate runs its round: out to the left, over to the right, home, and again.
TEST_F(Gates, SwayGoesLeftRightAndHome) {
    FormulaGate& g = formulaGate(Formula::Addictive, 1);
    g.isMove = true;
    g.leftDist = 1;
    g.rightDist = 1;
    g.timePerRound = 4;
    g.transform().setPosition({2, 0, 10});
    seconds(kFrame);
    const auto x = [&] { return g.transform().position().x; };
    seconds(1 - kFrame);  // a quarter of the path's length: at the left end
    EXPECT_NEAR(x(), 1.0f, 0.05f);
    seconds(2);
    EXPECT_NEAR(x(), 3.0f, 0.05f);
    seconds(1);
    EXPECT_NEAR(x(), 2.0f, 0.05f);
    seconds(1);
    EXPECT_NEAR(x(), 1.0f, 0.05f);
    EXPECT_NEAR(g.transform().position().z, 10.0f, 1e-4f);
}

}  // namespace
