/*
 * Tests how pointer input finds its target and which handlers hear of it. The fixture builds two
 * overlapping images on one canvas, and a raycast at a screen point gives the object on top.
 * Handlers are then attached to chosen objects, and presses, moves and releases are played in. As
 * the handlers share one log, comparing it with an expected list checks the receiver and the order
 * at once. Some tests use a button instead, or destroy and hide objects in the middle of a press.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerHandler.h"

namespace rs::test {
namespace {

// Writes every event it receives as "hook:object" into a shared log.
class Recorder : public PointerHandler {
public:
    // The mask, not the set of overrides, decides what a Recorder receives: one made with Down |
    // Up overrides the click hook too, but is passed over for clicks.
    Recorder(std::vector<std::string>& log, unsigned hooks) : PointerHandler(hooks), log_(log) {}
    void onPointerDown(const PointerEventData&) override { note("down"); }
    void onPointerUp(const PointerEventData&) override { note("up"); }
    void onPointerClick(const PointerEventData&) override { note("click"); }
    void onBeginDrag(const PointerEventData& e) override {
        note("begin");
        positions.push_back(e.position);
    }
    void onDrag(const PointerEventData& e) override {
        note("drag");
        deltas.push_back(e.delta);
    }
    void onEndDrag(const PointerEventData&) override { note("end"); }
    void onPointerEnter(const PointerEventData&) override { note("enter"); }
    void onPointerExit(const PointerEventData&) override { note("exit"); }

    std::vector<Vec2> deltas, positions;

private:
    void note(const char* what) { log_.push_back(std::string(what) + ":" + gameObject().name()); }
    std::vector<std::string>& log_;
};

constexpr unsigned kAll = ~0u;

class PointerEvents : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &makeCanvas("Canvas");
        // Two overlapping boxes: B (drawn later) covers the right part of A.
        a = &box(*canvas, "A", {0, 0}, {400, 400});
        // Offsets count from the canvas centre at (540, 960), so A covers x 340 to 740 and y 760
        // to 1160, and B covers x 590 to 790 and y 860 to 1060. The points onlyA and overlap rely
        // on these numbers.
        b = &box(*canvas, "B", {150, 0}, {200, 200});
    }
    Recorder& record(Component& on, unsigned hooks = kAll) {
        return on.gameObject().addComponent<Recorder>(log, hooks);
    }
    std::string hitAt(Vec2 p) {
        GameObject* hit = ui().raycast(p);
        return hit ? hit->name() : "none";
    }

    Canvas* canvas = nullptr;
    UiImage* a = nullptr;
    UiImage* b = nullptr;
    std::vector<std::string> log;
    const Vec2 onlyA{400, 960};    // inside A, left of B
    const Vec2 overlap{700, 960};  // inside both
};

TEST_F(PointerEvents, RaycastPicksTheTopmostTarget) {
    EXPECT_EQ(hitAt(onlyA), "A");
    EXPECT_EQ(hitAt(overlap), "B");
    EXPECT_EQ(hitAt({100, 100}), "none");
    // Moving B before A in the hierarchy puts A on top.
    b->transform().setSiblingIndex(0);
    EXPECT_EQ(hitAt(overlap), "A");
}

struct SkipCase {
    const char* name;
    std::function<void(GameObject& b, Canvas& bCanvas)> change;
};

class RaycastSkips : public PointerEvents, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(RaycastSkips, ThePointerFallsThroughToWhatIsBelow) {
    // B on a canvas of its own, in front.
    Canvas& front = makeCanvas("Front", 10);
    b->transform().setParent(&front.transform(), false);
    // Shows that B is hit on its new canvas to begin with, so the result below can only come from
    // the change.
    EXPECT_EQ(hitAt(overlap), "B");
    GetParam().change(b->gameObject(), front);
    EXPECT_EQ(hitAt(overlap), "A");
}

// Each case makes one change that alone must take B out of the raycast. The case name becomes part
// of the test name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastSkips,
    ::testing::Values(
        SkipCase{"inactiveObject", [](GameObject& b, Canvas&) { b.setActive(false); }},
        SkipCase{"inactiveCanvas", [](GameObject&, Canvas& c) { c.gameObject().setActive(false); }},
        SkipCase{"disabledCanvas", [](GameObject&, Canvas& c) { c.setEnabled(false); }},
        SkipCase{"disabledImage", [](GameObject& b, Canvas&) { b.getComponent<UiImage>()->setEnabled(false); }},
        SkipCase{"notARaycastTarget", [](GameObject& b, Canvas&) { b.getComponent<UiImage>()->raycastTarget = false; }},
        SkipCase{"nonBlockingGroup",
                 [](GameObject&, Canvas& c) { c.gameObject().addComponent<CanvasGroup>().blocksRaycasts = false; }},
        SkipCase{"lowerSortingOrder", [](GameObject&, Canvas& c) { c.sortingOrder = -1; }},
        SkipCase{"scaledToNothing", [](GameObject& b, Canvas&) { b.transform().setLocalScale({0, 0, 1}); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Cover is made last and spans the screen, yet at order -5 it is hit only where A and B leave the
// canvas free, as at (50, 50).
TEST_F(PointerEvents, SortingOrderBeatsHierarchyAndCreationOrder) {
    Canvas& back = makeCanvas("Back", -5);
    UiImage& cover = box(back, "Cover", {0, 0}, {1080, 1920});
    EXPECT_EQ(hitAt({50, 50}), "Cover");
    EXPECT_EQ(hitAt(overlap), "B");
    back.sortingOrder = 5;
    EXPECT_EQ(hitAt(overlap), "Cover");
    // A transparent image still catches the pointer (an invisible touch surface).
    cover.color.a = 0;
    EXPECT_EQ(hitAt(overlap), "Cover");
}

TEST_F(PointerEvents, RotatedRectsAndMasksShapeTheHitArea) {
    RectTransform& bt = *b->gameObject().getComponent<RectTransform>();
    bt.transform().setLocalEulerAngles({0, 0, 45});
    // B's centre is at (690, 960); a corner of its unturned square is now outside it.
    EXPECT_EQ(hitAt({690 - 95, 960 + 95}), "A");
    // The turned square reaches 100 x 1.414 = 141 from its centre along each axis, so 135 to the
    // right is a hit, though the unturned square ended at 100. For the corner point above, the two
    // offsets add up to 190, over the limit of 141, so A gets it.
    EXPECT_EQ(hitAt({690 + 135, 960}), "B");

    // A child sticking out of a masked A is hit only inside A.
    a->gameObject().addComponent<Mask>();
    box(*a, "Wide", {0, -150}, {1000, 50});
    // Wide covers x 40 to 1040 around canvas y 810, which is screen y 1920 - 810 = 1110. Both
    // points lie on it, but only x 500 is also within A's 340 to 740.
    EXPECT_EQ(hitAt({500, 1110}), "Wide");
    EXPECT_EQ(hitAt({100, 1110}), "none");
}

TEST_F(PointerEvents, EventsBubbleToTheFirstHandlerAbove) {
    record(*canvas, PointerHandler::Down | PointerHandler::Up);
    record(*a, PointerHandler::Click);
    down(overlap);  // B has no handler: the press goes up to the canvas
    up(overlap);
    EXPECT_EQ(log, (std::vector<std::string>{"down:Canvas", "up:Canvas"}));

    log.clear();
    // With B below A, the search for a click handler finds A, while the press goes past it to the
    // canvas. The two differ, so no click is sent.
    b->transform().setParent(&a->transform(), true);
    down(overlap);
    up(overlap);
    // Down and up still go to the canvas; the click handler (A) did not take the press.
    EXPECT_EQ(log, (std::vector<std::string>{"down:Canvas", "up:Canvas"}));
}

TEST_F(PointerEvents, ClickNeedsPressAndReleaseOnTheSameTarget) {
    // The drag hooks are left out so that moving from overlap to onlyA adds no drag entries to the
    // log.
    const unsigned noDrag = PointerHandler::Down | PointerHandler::Up | PointerHandler::Click |
                            PointerHandler::Enter | PointerHandler::Exit;
    record(*a, noDrag);
    record(*b, noDrag);
    down(overlap);
    up(overlap);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:B", "down:B", "up:B", "click:B"}));

    log.clear();
    down(overlap);
    up(onlyA);  // released elsewhere: up goes to B, no click anywhere
    // The pointer has stayed over B since the first click, so the second press logs no new enter.
    // The hover changes only after the release is delivered: up, exit, enter.
    EXPECT_EQ(log, (std::vector<std::string>{"down:B", "up:B", "exit:B", "enter:A"}));
}

TEST_F(PointerEvents, NonInteractableGroupsKeepTheirHandlersOutButStillCatchThePointer) {
    Recorder& outer = record(*canvas);
    record(*b);
    CanvasGroup& group = b->gameObject().addComponent<CanvasGroup>();
    // This shuts out the group's handlers but does not stop B's image from being hit;
    // blocksRaycasts is the switch for that.
    group.interactable = false;
    down(overlap);
    up(overlap);
    // B is under the pointer (A below gets nothing); its own handler is off, the canvas above takes it.
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Canvas", "down:Canvas", "up:Canvas", "click:Canvas"}));
    EXPECT_EQ(outer.gameObject().name(), "Canvas");
}

TEST_F(PointerEvents, DragGoesToThePressedObjectWithDeltasFromThePress) {
    Recorder& r = record(*b, PointerHandler::Down | PointerHandler::Up | PointerHandler::BeginDrag |
                                 PointerHandler::Drag | PointerHandler::EndDrag);
    record(*a);
    ui().setDragThreshold(10);
    down(overlap);
    move(overlap + Vec2(4, 0));  // under the threshold: no drag yet
    EXPECT_EQ(log, (std::vector<std::string>{"down:B"}));
    // Once over the threshold, begin and the first drag come together, and that drag carries the
    // whole 30 units from the press, not the 26 since the last move.
    move(overlap + Vec2(30, 0));
    move({100, 100});  // far outside B: still B's drag
    // The release point differs from the last move, so a third drag delivers the final step before
    // up and end.
    up({50, 1800});
    EXPECT_EQ(log, (std::vector<std::string>{"down:B", "begin:B", "drag:B", "drag:B", "drag:B", "up:B", "end:B"}));
    ASSERT_EQ(r.deltas.size(), 3u);
    EXPECT_EQ(r.deltas[0], Vec2(30, 0));
    EXPECT_EQ(r.deltas[1], Vec2(100, 100) - (overlap + Vec2(30, 0)));
    EXPECT_EQ(r.deltas[2], Vec2(50, 1800) - Vec2(100, 100));
    Vec2 sum(0);
    for (Vec2 d : r.deltas) sum += d;
    // No movement is lost: the deltas add up to (50, 1800) - (700, 960) = (-650, 840).
    EXPECT_EQ(sum, Vec2(50, 1800) - overlap);
}

TEST_F(PointerEvents, DraggingAParentCancelsTheChildsClick) {
    record(*a, PointerHandler::Drag);
    b->transform().setParent(&a->transform(), true);
    Button& button = b->gameObject().addComponent<Button>();
    int clicks = 0;
    button.onClick.subscribe([&] { ++clicks; });
    down(overlap);
    EXPECT_TRUE(button.pressed());
    move(overlap + Vec2(0, 40));
    EXPECT_FALSE(button.pressed());  // the drag took over and released the button
    // The release is over the button again, so zero clicks shows that the press was dropped for
    // good.
    up(overlap);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->transform().localScale(), Vec3(1));
}

TEST_F(PointerEvents, ButtonShrinksWhilePressedAndClicksWhenInteractable) {
    Button& button = b->gameObject().addComponent<Button>();
    b->transform().setLocalScale({2, 2, 1});
    int clicks = 0;
    button.onClick.subscribe([&] { ++clicks; });
    down(overlap);
    // The press shrinks the button relative to the scale it had, 2 x 0.95 = 1.9, and leaves z
    // alone.
    EXPECT_NEAR(b->transform().localScale().x, 1.9f, 1e-5);
    EXPECT_EQ(b->transform().localScale().z, 1.0f);
    up(overlap);
    EXPECT_EQ(b->transform().localScale(), Vec3(2, 2, 1));
    EXPECT_EQ(clicks, 1);

    button.interactable = false;
    down(overlap);
    EXPECT_EQ(b->transform().localScale(), Vec3(2, 2, 1));
    up(overlap);
    EXPECT_EQ(clicks, 1);

    // Disabled while held: back to its rest scale.
    button.interactable = true;
    down(overlap);
    button.setEnabled(false);
    EXPECT_EQ(b->transform().localScale(), Vec3(2, 2, 1));
}

TEST_F(PointerEvents, AHandlerDestroyedOrHiddenDuringThePressGetsNothingMore) {
    record(*b);
    down(overlap);
    engine.destroyImmediate(b->gameObject());
    move(overlap + Vec2(50, 0));
    up(overlap);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:B", "down:B"}));

    log.clear();
    Recorder& r = record(*a);
    down(onlyA);
    a->gameObject().setActive(false);
    up(onlyA);
    // The destroyed B never hears it was left.
    EXPECT_EQ(log, (std::vector<std::string>{"enter:A", "down:A"}));
    (void)r;
}

TEST_F(PointerEvents, ASecondFingerIsIgnoredWhileTheFirstIsDown) {
    record(*a);
    record(*b);
    // The second argument tells the fingers apart. Finger 1 taps A while finger 0 holds B, and
    // must neither reach the log nor end the first press.
    down(overlap, 0);
    down(onlyA, 1);
    up(onlyA, 1);
    up(overlap, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:B", "down:B", "up:B", "click:B"}));
    EXPECT_FALSE(ui().pressOnTarget());
}

TEST_F(PointerEvents, SeveralEventsInOneFrameArriveInOrder) {
    record(*b);
    // The events go straight into the queue so that one tick has to work through all three. The
    // last Down leaves a new press open.
    input().push({PointerEvent::Type::Down, 0, overlap});
    input().push({PointerEvent::Type::Up, 0, overlap});
    input().push({PointerEvent::Type::Down, 0, overlap});
    engine.tick(1.0 / 60);
    EXPECT_TRUE(ui().pressOnTarget());
    EXPECT_EQ(log, (std::vector<std::string>{"enter:B", "down:B", "up:B", "click:B", "down:B"}));
}

}  // namespace
}  // namespace rs::test
