/*
 * Checks the screen manager's life cycle and the transition screen's timing and tiling. Templates
 * pair a type name with a factory, and the manager builds a screen from them when it is first
 * requested, then reuses that instance until it is destroyed on close. A counting screen records
 * how often its open and close hooks run, and the fixture counts how often its template is built.
 * The tiling tests call a static function on plain numbers, while the timing test steps frames and
 * reads the transition's material.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/tween/TweenManager.h"
#include "game/core/CanvasTransit.h"
#include "game/core/UIManager.h"
#include "game/core/Variables.h"

namespace {

// The hooks do nothing but count, so a test can tell a repeated opening from a new instance.
// Nothing but a test writes marker, so 0 means a fresh object.
struct CountingScreen : UICanvasPrime {
    static constexpr const char* kTypeName = "CountingScreen";
    int opened = 0, closed = 0, marker = 0;
    void OnOpenCanvas() override { ++opened; }
    void OnCloseCanvas() override { ++closed; }
};

struct OtherScreen : UICanvasPrime {
    static constexpr const char* kTypeName = "OtherScreen";
};

struct NoTemplateScreen : UICanvasPrime {
    static constexpr const char* kTypeName = "NoTemplateScreen";
};

// The optional counter is captured by pointer and raised on each build; with null, builds go
// uncounted.
template <class T>
ScreenTemplate templateOf(int* built = nullptr) {
    return {T::kTypeName, [built](rs::Transform* parent) -> rs::GameObject& {
                if (built) ++*built;
                rs::GameObject& o = rs::Engine::current().createGameObject(T::kTypeName, parent);
                o.addComponent<T>();
                return o;
            }};
}

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        rs::GameObject& o = e.createGameObject("ui");
        rs::Engine::AwakeBatch batch(e);
        ui = &o.addComponent<UIManager>();
        ui->uiRefSO.uiCanvasRefList = {templateOf<CountingScreen>(&built), templateOf<OtherScreen>(),
                                       templateOf<CanvasTransit>()};
        // The parent is an object separate from the manager's own, so the parent check cannot pass
        // by accident.
        ui->uiCanvasParentTrans = rs::Ref<rs::GameObject>(&e.createGameObject("screens"));
    }
    rs::Engine e;
    UIManager* ui = nullptr;
    int built = 0;
};

TEST_F(Screens, CloseOrAskOfANeverCreatedTypeCreatesNothing) {
    ui->CloseUI<CountingScreen>();
    EXPECT_FALSE(ui->IsUICanvasOpened<CountingScreen>());
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(ui->uiCanvasList.empty());
}

TEST_F(Screens, GetCreatesClosedUnderTheParentAndOnce) {
    CountingScreen* s = ui->GetUICanvas<CountingScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsOpening());
    EXPECT_EQ(s->transform().parent(), &ui->uiCanvasParentTrans->transform());
    EXPECT_EQ(ui->GetUICanvas<CountingScreen>(), s);
    EXPECT_EQ(built, 1);
}

// A second OpenUI on an open screen still runs the opening hook, so OnOpenCanvas has to tolerate
// being run again without a close between.
TEST_F(Screens, OpeningTwiceRunsOpeningLogicTwiceOnOneInstance) {
    CountingScreen* a = ui->OpenUI<CountingScreen>();
    CountingScreen* b = ui->OpenUI<CountingScreen>();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->opened, 2);
    EXPECT_TRUE(ui->IsUICanvasOpened<CountingScreen>());
    ui->CloseUI<CountingScreen>();
    EXPECT_EQ(a->closed, 1);
    EXPECT_FALSE(a->IsOpening());
}

TEST_F(Screens, DestroyOnCloseComesBackFresh) {
    CountingScreen* a = ui->OpenUI<CountingScreen>();
    a->isDestroyOnClose = true;
    a->marker = 42;
    rs::Ref<CountingScreen> old(a);
    ui->CloseUI<CountingScreen>();
    // The tick gives the destruction time to take effect before the Ref is checked. Opening
    // afterwards must go through the template again, which the lost marker and the second build
    // confirm.
    e.tick(1.0 / 60);
    EXPECT_FALSE(old);
    CountingScreen* b = ui->OpenUI<CountingScreen>();
    EXPECT_EQ(b->marker, 0);
    EXPECT_EQ(built, 2);
}

TEST_F(Screens, CloseAllButTransitLeavesTheTransitOpen) {
    ui->OpenUI<CountingScreen>();
    ui->OpenUI<OtherScreen>();
    ui->OpenUI<CanvasTransit>();
    // The type argument names the screen to spare, not the one to close.
    ui->CloseAllUI<CanvasTransit>();
    EXPECT_TRUE(ui->IsUICanvasOpened<CanvasTransit>());
    EXPECT_FALSE(ui->IsUICanvasOpened<CountingScreen>());
    EXPECT_FALSE(ui->IsUICanvasOpened<OtherScreen>());
}

TEST_F(Screens, MissingTemplateIsAnAuthoringErrorNotACrash) {
    EXPECT_EQ(ui->OpenUI<NoTemplateScreen>(), nullptr);
}

TEST_F(Screens, BaseTypeFindsAnyScreen) {
    ui->OpenUI<OtherScreen>();
    EXPECT_TRUE(ui->IsUICanvasOpened<UICanvasPrime>());
}

// The tiling is the screen size reduced by its common divisor: 1080x2400 divided by 120 gives 9 by
// 20. Very small ratios come out four times larger: 1200x1600 reduces to 3 by 4 and is expected as
// 12 by 16, and a square as 4 by 4.
TEST(TransitTiling, ScreenTable) {
    struct Case {
        int w, h;
        float x, y;
    };
    for (const Case c : {Case{1080, 2400, 9, 20}, Case{1080, 1920, 9, 16}, Case{720, 1280, 9, 16},
                         Case{1200, 1600, 12, 16}, Case{1000, 1000, 4, 4}}) {
        rs::Vec4 st{1, 1, 0.5f, 0.25f};
        ASSERT_TRUE(CanvasTransit::TilingFor(c.w, c.h, st)) << c.w << "x" << c.h;
        EXPECT_EQ(st.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(st.y, c.y) << c.w << "x" << c.h;
    }
}

// The 3 by 4 ratio is doubled twice, and the offsets with it: 0.5 becomes 2 and 0.25 becomes 1.
// The same vector passed in again starts from 2 and ends at 8.
TEST(TransitTiling, OffsetsDoubleWithTheTilingAndStayDoubled) {
    rs::Vec4 st{1, 1, 0.5f, 0.25f};
    CanvasTransit::TilingFor(1200, 1600, st);
    EXPECT_EQ(st.z, 2.0f);
    EXPECT_EQ(st.w, 1.0f);
    CanvasTransit::TilingFor(1200, 1600, st);
    EXPECT_EQ(st.z, 8.0f) << "the doubled offsets carry into the next opening";
}

TEST(TransitTiling, NoDivisorWithinAHundredStepsLeavesTheTiling) {
    rs::Vec4 st{3, 3, 0, 0};
    EXPECT_FALSE(CanvasTransit::TilingFor(1, 1000, st));  // 999 subtractions
    EXPECT_EQ(st, rs::Vec4(3, 3, 0, 0));
    // Subtracting a width of 0 never brings the two sides together, so the step limit is what ends
    // this case.
    EXPECT_FALSE(CanvasTransit::TilingFor(0, 1000, st));
}

TEST_F(Screens, TransitCoversCallsBackAtTheMidpointThenUncoversAndCloses) {
    CanvasTransit* t = ui->OpenUI<CanvasTransit>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->transitMat->getVector(Variables::MAIN_TEX_ST), rs::Vec4(9, 20, 0, 0));
    double calledAt = -1;
    t->MakeTransit([&] { calledAt = e.time().time; });
    EXPECT_EQ(t->transitMat->getFloat(Variables::FLOAT_2), 0.0f);
    // Half a second into a 0.78 s cover gives 1.78 * 0.5 / 0.78, about 1.14. The tolerance is a
    // little more than one frame's growth of 0.038.
    e.runFrames(30);
    EXPECT_NEAR(t->transitMat->getFloat(Variables::FLOAT), 1.78f * 0.5f / 0.78f, 0.05f) << "linear coverage";
    // Fifty frames, 0.83 s, lie just past the midpoint: the callback has run and FLOAT_2 has gone
    // from 0 to 1, but the screen is still open.
    e.runFrames(20);
    EXPECT_NEAR(calledAt, 0.78, 1.0 / 60 + 1e-6);
    EXPECT_EQ(t->transitMat->getFloat(Variables::FLOAT_2), 1.0f);
    EXPECT_TRUE(t->IsOpening());
    // The total is now 1.67 s, a little over twice 0.78, so the uncovering has ended as well.
    e.runFrames(50);
    EXPECT_FALSE(t->IsOpening());
    EXPECT_EQ(t->transitMat->getFloat(Variables::FLOAT), 0.0f);
}

}  // namespace
