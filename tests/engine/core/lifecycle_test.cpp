/*
 * Checks when the engine calls component hooks, how objects are destroyed, what handles and
 * lookups return, and the order of stages inside a frame. Most tests attach probe components that
 * append one string per hook to a journal vector, move the engine on with tick or runFrames, and
 * compare the journal with the expected sequence. Several clear the journal after setup, so the
 * comparison covers just the frames under test. Caller mistakes are checked with death tests,
 * which need asserts, so under NDEBUG those tests skip or check the fallback behaviour instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace rs;

namespace {

// Records every hook it receives into a shared journal.
struct Recorder : Component {
    // The parameters shadow the members: in each initializer the name in front is the member and
    // the one in brackets is the parameter. The journal is held by reference, so entries land in
    // the test's own vector.
    explicit Recorder(std::vector<std::string>& journal, std::string id = "r") : journal(journal), id(std::move(id)) {}
    void awake() override { journal.push_back(id + ".awake"); }
    void onEnable() override { journal.push_back(id + ".enable"); }
    void start() override { journal.push_back(id + ".start"); }
    void update() override { journal.push_back(id + ".update"); }
    void lateUpdate() override { journal.push_back(id + ".late"); }
    void onDisable() override { journal.push_back(id + ".disable"); }
    void onDestroy() override { journal.push_back(id + ".destroy"); }
    std::vector<std::string>& journal;
    std::string id;
};

// Compares whole entries, so counting "r.start" does not pick up "late.start". The cast lets tests
// compare the result with plain int literals.
int count(const std::vector<std::string>& j, const std::string& entry) {
    return static_cast<int>(std::count(j.begin(), j.end(), entry));
}

TEST(Lifecycle, AwakeBeforeStartBeforeUpdate) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still calls hooks
    Engine e;
    e.createGameObject("a").addComponent<Recorder>(j);
    // Awake and enable have already run inside addComponent, before any frame; start has not.
    EXPECT_EQ(j, (std::vector<std::string>{"r.awake", "r.enable"}));
    e.tick(1.0 / 60);
    e.tick(1.0 / 60);
    // The first tick adds start, update and late, the second just update and late: 2 + 3 + 2 = 7
    // entries.
    EXPECT_EQ(j, (std::vector<std::string>{"r.awake", "r.enable", "r.start", "r.update", "r.late", "r.update",
                                           "r.late"}));
}

TEST(Lifecycle, StartOnlyOnceActiveAndOnlyOnce) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still calls hooks
    Engine e;
    GameObject& o = e.createGameObject("a");
    // The object must be inactive before the component is added, otherwise addComponent would wake
    // it at once and the journal would not stay empty.
    o.setActive(false);
    o.addComponent<Recorder>(j);
    e.runFrames(3);
    EXPECT_TRUE(j.empty()) << "an inactive object is neither woken nor updated";
    o.setActive(true);
    e.tick(1.0 / 60);
    o.setActive(false);
    o.setActive(true);
    e.tick(1.0 / 60);
    // Trace: the first activation gives awake and enable 1, the tick gives start and update 1,
    // switching off gives disable 1, switching on gives enable 2, and the last tick gives update
    // 2. Awake and start must not repeat on the second activation.
    EXPECT_EQ(count(j, "r.awake"), 1);
    EXPECT_EQ(count(j, "r.start"), 1);
    EXPECT_EQ(count(j, "r.enable"), 2);
    EXPECT_EQ(count(j, "r.disable"), 1);
    EXPECT_EQ(count(j, "r.update"), 2);
}

TEST(Lifecycle, InactiveParentStopsChildUpdates) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still calls hooks
    Engine e;
    GameObject& parent = e.createGameObject("p");
    GameObject& child = e.createGameObject("c", &parent.transform());
    child.addComponent<Recorder>(j);
    e.tick(1.0 / 60);
    parent.setActive(false);
    // Switching off the parent leaves the child's own flag alone; the child is inactive just
    // because an ancestor is.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    // Drops the hooks recorded so far, so whatever the next two frames add would show.
    j.clear();
    e.runFrames(2);
    EXPECT_TRUE(j.empty());
}

TEST(Lifecycle, DisabledComponentGetsNoUpdate) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still calls hooks
    Engine e;
    auto& r = e.createGameObject("a").addComponent<Recorder>(j);
    // addComponent has already enabled the component, so this produces the single disable entry.
    // Start has not run yet and must not run while the component stays disabled.
    r.setEnabled(false);
    e.runFrames(2);
    EXPECT_EQ(count(j, "r.start"), 0);
    EXPECT_EQ(count(j, "r.disable"), 1);
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        // A pointer rather than a reference, because addComponent builds this type without
        // arguments and the test fills the field in afterwards. It must be set before the first
        // tick, since update dereferences it.
        std::vector<std::string>* j;
        bool done = false;
        void update() override {
            // Without this guard each frame would add another recorder and the journal positions
            // checked below would shift.
            if (done) return;
            done = true;
            gameObject().addComponent<Recorder>(*j, "late");
        }
    };
    std::vector<std::string> j;  // outlives the engine, whose shutdown still calls hooks
    Engine e;
    e.createGameObject("a").addComponent<Spawner>().j = &j;
    e.tick(1.0 / 60);  // the spawner starts and adds the recorder during its first update
    // Adding during update still wakes and enables at once, but start, update and late update all
    // wait for the next frame.
    EXPECT_EQ(j, (std::vector<std::string>{"late.awake", "late.enable"}));
    e.tick(1.0 / 60);
    EXPECT_EQ(j[2], "late.start");
    EXPECT_EQ(j[3], "late.update");
}

// A frame visits only enabled components, in creation order, however they came to be enabled.
TEST(Lifecycle, UpdatesKeepCreationOrderAcrossDisableAndEnable) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still calls hooks
    Engine e;
    GameObject& a = e.createGameObject("a");
    GameObject& b = e.createGameObject("b");
    GameObject& c = e.createGameObject("c");
    // Switched off before it gets its component, so the recorder of a sits out the first two ticks
    // unstarted while b and c start in the first.
    a.setActive(false);
    a.addComponent<Recorder>(j, "a");
    auto& rb = b.addComponent<Recorder>(j, "b");
    c.addComponent<Recorder>(j, "c");
    e.tick(1.0 / 60);
    // Enabled again in reverse order, and b twice within one frame.
    rb.setEnabled(false);
    rb.setEnabled(true);
    // Leaves b disabled for the second tick, after one disable and enable pair with no frame in
    // between.
    rb.setEnabled(false);
    e.tick(1.0 / 60);
    // Re-enabling happens in the order c, b, a. An engine that appended each re-enabled component
    // to the end of its list would update them in that order, not in creation order.
    c.setActive(false);
    c.setActive(true);
    rb.setEnabled(true);
    a.setActive(true);
    // Removes the awake, enable and disable entries written by the switching above.
    j.clear();
    e.tick(1.0 / 60);
    std::vector<std::string> updates;
    std::copy_if(j.begin(), j.end(), std::back_inserter(updates),
                 [](const std::string& s) { return s.ends_with(".update") || s.ends_with(".start"); });
    // Only a still has its start to run; b and c started in the first tick. Each update must
    // appear once, so a second list entry for b would fail here.
    EXPECT_EQ(updates, (std::vector<std::string>{"a.start", "a.update", "b.update", "c.update"}));
    EXPECT_EQ(count(j, "b.late"), 1) << "enabled twice, still updated once a frame";
}

// A class with only a late update (or only an update) keeps getting the one it has.
TEST(Lifecycle, AComponentWithOneOfTheTwoUpdatesKeepsIt) {
    struct LateOnly : Component {
        // A plain counter is enough, as only the number of calls matters here.
        int lates = 0;
        void lateUpdate() override { ++lates; }
    };
    struct UpdateOnly : Component {
        int updates = 0;
        void update() override { ++updates; }
    };
    Engine e;
    GameObject& o = e.createGameObject("a");
    auto& late = o.addComponent<LateOnly>();
    auto& early = o.addComponent<UpdateOnly>();
    e.runFrames(3);
    // Switching off and on makes the engine take both components out of the frame and put them
    // back, which must keep the one hook each class has.
    o.setActive(false);
    o.setActive(true);
    e.runFrames(2);
    // Three frames before the switch and two after it make five calls, with none lost or doubled.
    EXPECT_EQ(late.lates, 5);
    EXPECT_EQ(early.updates, 5);
}

// Enabled and destroyed within one frame: nothing is left behind to be called.
TEST(Lifecycle, EnabledThenDestroyedBeforeItsFirstFrameIsNeverCalled) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still calls hooks
    Engine e;
    GameObject& o = e.createGameObject("a");
    o.addComponent<Recorder>(j);
    e.destroyImmediate(o);
    // A live recorder beside the destroyed one. Its two updates prove that the frames really ran,
    // so the zero counts for r mean something.
    e.createGameObject("b").addComponent<Recorder>(j, "b");
    e.runFrames(2);
    EXPECT_EQ(count(j, "r.start"), 0);
    EXPECT_EQ(count(j, "r.update"), 0);
    EXPECT_EQ(count(j, "b.update"), 2);
}

TEST(Destruction, DeferredUntilEndOfFrame) {
    struct Killer : Component {
        Ref<GameObject> victim;
        bool seenAliveAfterDestroy = false;
        void update() override {
            // The handle reads empty once the victim is gone, which keeps later updates from
            // dereferencing it.
            if (!victim) return;
            engine().destroy(*victim);
            // Read straight after the destroy call, inside the same update, to show the object is
            // still there at that point.
            seenAliveAfterDestroy = static_cast<bool>(victim);
        }
    };
    std::vector<std::string> j;  // outlives the engine, whose shutdown still calls hooks
    Engine e;
    GameObject& victim = e.createGameObject("v");
    victim.addComponent<Recorder>(j);
    Ref<GameObject> ref(&victim);
    auto& killer = e.createGameObject("k").addComponent<Killer>();
    killer.victim = ref;
    e.tick(1.0 / 60);
    EXPECT_TRUE(killer.seenAliveAfterDestroy) << "Destroy waits for the end of the frame";
    EXPECT_FALSE(ref) << "and then the handle reads empty";
    EXPECT_EQ(count(j, "r.destroy"), 1);
}

TEST(Destruction, ImmediateTakesEffectAtOnceAndTakesChildren) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still calls hooks
    Engine e;
    GameObject& parent = e.createGameObject("p");
    GameObject& child = e.createGameObject("c", &parent.transform());
    // The recorder sits on the child, while the test destroys the parent, so its hooks can only
    // come from destruction passing down the hierarchy.
    auto& rec = child.addComponent<Recorder>(j, "child");
    Ref<GameObject> childRef(&child);
    Ref<Recorder> compRef(&rec);
    e.destroyImmediate(parent);
    // Both the object handle and the component handle must empty, although neither was named in
    // the destroy call.
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    // Disable comes before destroy, the mirror of awake and enable. No frame ran, so there is no
    // start.
    EXPECT_EQ(j, (std::vector<std::string>{"child.awake", "child.enable", "child.disable", "child.destroy"}));
    EXPECT_EQ(e.objectCount(), 0u);
}

TEST(Destruction, ImmediateInsideAFrameStopsLaterUpdates) {
    struct Killer : Component {
        Ref<GameObject> victim;
        void update() override {
            if (victim) engine().destroyImmediate(*victim);
        }
    };
    std::vector<std::string> j;  // outlives the engine, whose shutdown still calls hooks
    Engine e;
    // The killer must be created before the victim: updates follow creation order, and the test
    // needs the killer's update to come first.
    auto& killer = e.createGameObject("k").addComponent<Killer>();
    GameObject& victim = e.createGameObject("v");
    victim.addComponent<Recorder>(j);
    e.tick(1.0 / 60);  // both start; killer destroys the victim before the victim's update
    // Set only after the first tick. Until then the killer's handle is empty and its update does
    // nothing, so the victim gets a full first frame and is destroyed in the second.
    killer.victim = Ref<GameObject>(&victim);
    j.clear();
    e.tick(1.0 / 60);
    // No update or late entry: the victim drops out of the frame that is already running.
    EXPECT_EQ(j, (std::vector<std::string>{"r.disable", "r.destroy"}));
}

TEST(Destruction, DestroyingAComponentKeepsItsObject) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still calls hooks
    Engine e;
    GameObject& o = e.createGameObject("o");
    auto& r = o.addComponent<Recorder>(j);
    // Passing the component instead of its object removes just that component.
    e.destroyImmediate(r);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_TRUE(o.alive());
}

TEST(Refs, ConvertAndCompare) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still calls hooks
    Engine e;
    GameObject& o = e.createGameObject("o");
    Recorder& r = o.addComponent<Recorder>(j);
    Ref<Recorder> derived(&r);
    // Copying to a handle of the base type must convert implicitly and still point at the same
    // component.
    Ref<Component> base = derived;
    EXPECT_EQ(base.get(), &r);
    EXPECT_TRUE(derived == &r);
    Ref<Recorder> empty;
    EXPECT_FALSE(empty);
    // A default-constructed handle tests false, and get() returns null where a dereference would
    // assert.
    EXPECT_EQ(empty.get(), nullptr);
}

TEST(Queries, FindByNameAndTypeSkipsInactive) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still calls hooks
    Engine e;
    GameObject& a = e.createGameObject("a");
    a.addComponent<Recorder>(j, "a");
    GameObject& b = e.createGameObject("b");
    b.addComponent<Recorder>(j, "b");
    a.setActive(false);
    // The object still exists, but lookup by name passes over inactive ones.
    EXPECT_EQ(e.find("a"), nullptr);
    EXPECT_EQ(e.find("b"), &b);
    // Although a was created first, its object is inactive, so the search must yield b.
    EXPECT_EQ(e.findObjectOfType<Recorder>()->id, "b");
    // Passing true includes inactive objects, so both recorders are found.
    EXPECT_EQ(e.findObjectsOfType<Recorder>(true).size(), 2u);
}

// A system that writes each stage it is given, after the stage's component hooks of the frame.
struct StageJournal : EngineSystem {
    StageJournal(std::vector<std::string>& journal, std::string id) : journal(journal), id(std::move(id)) {}
    void onStage(FrameStage stage) override {
        // Indexed by the numeric value of the stage, so the names must stay in the order of
        // FrameStage, with one entry for each stage the engine passes in.
        static const char* const kNames[] = {"input",      "start",   "update",    "timers", "tweens",
                                             "lateUpdate", "physics", "preRender", "render", "endOfFrame"};
        journal.push_back(id + "." + kNames[static_cast<int>(stage)]);
    }
    std::vector<std::string>& journal;
    std::string id;
};
// The character is a template parameter so that each journal is a type of its own: systems are
// registered and looked up by type, and two objects of one type could not be told apart.
template <char Id>
struct NamedJournal : StageJournal {
    // Takes nothing but the engine, so the journal has to arrive through the static pointer. It is
    // dereferenced here, which means a test must set the pointer before the system is built.
    explicit NamedJournal(Engine&) : StageJournal(*journalOf(), std::string(1, Id)) {}
    // Returns a reference to the pointer so that callers can assign through it. Each Id has its
    // own static, so a and b are set separately.
    static std::vector<std::string>*& journalOf() {
        static std::vector<std::string>* j = nullptr;
        return j;
    }
};

TEST(FrameOrder, EveryStageRunsItsComponentsThenTheSystemsInTheOrderBootRegisteredThem) {
    std::vector<std::string> journal;
    NamedJournal<'a'>::journalOf() = &journal;
    NamedJournal<'b'>::journalOf() = &journal;
    Engine e;
    // Registered b first, so the expected order can only come from this list and not from the
    // names.
    e.registerSystems<NamedJournal<'b'>, NamedJournal<'a'>>();
    e.createGameObject("r").addComponent<Recorder>(journal);
    // With zero delay the timer fires in the very next tick, which places it among the entries of
    // that frame.
    e.scheduler().after(e.createGameObject("host"), 0.0, [&] { journal.push_back("timer"); });
    journal.clear();
    e.tick(1.0 / 60);
    // Ten stages for two systems make 20 entries; the recorder's start, update and late plus the
    // timer bring it to 24. In each stage the component hook or timer comes before b, and b before
    // a.
    const std::vector<std::string> frame{
        "b.input",   "a.input",   "r.start",      "b.start",      "a.start",   "r.update",   "b.update",
        "a.update",  "timer",     "b.timers",     "a.timers",     "b.tweens",  "a.tweens",   "r.late",
        "b.lateUpdate", "a.lateUpdate", "b.physics", "a.physics", "b.preRender", "a.preRender", "b.render",
        "a.render",  "b.endOfFrame", "a.endOfFrame"};
    EXPECT_EQ(journal, frame);
}

TEST(FrameOrder, ASystemBootDidNotRegisterIsACallerMistake) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are off in this build";
#else
    std::vector<std::string> journal;
    NamedJournal<'a'>::journalOf() = &journal;
    NamedJournal<'b'>::journalOf() = &journal;
    Engine e;
    e.registerSystems<NamedJournal<'a'>>();
    // The statement runs in a child process, which must die with this text on its error output;
    // the test itself carries on.
    EXPECT_DEATH(e.system<NamedJournal<'b'>>(), "boot did not register");
#endif
}

TEST(ApplicationEvents, ReachActiveComponents) {
    struct Listener : Component {
        std::vector<std::string> got;
        void onApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
        void onApplicationQuit() override { got.push_back("quit"); }
        void onLowMemory() override { got.push_back("low"); }
    };
    Engine e;
    auto& on = e.createGameObject("on").addComponent<Listener>();
    GameObject& offObject = e.createGameObject("off");
    auto& off = offObject.addComponent<Listener>();
    // Switched off after its component was added, so the listener has been woken and still must
    // hear nothing.
    offObject.setActive(false);
    e.applicationPause(true);
    e.applicationPause(false);
    e.lowMemory();
    e.applicationQuit();
    EXPECT_EQ(on.got, (std::vector<std::string>{"pause", "resume", "low", "quit"}));
    EXPECT_TRUE(off.got.empty());
}

TEST(CallerMistakes, AParentCycleIsRefusedAndTheHierarchyStays) {
    Engine e;
    GameObject& root = e.createGameObject("root");
    GameObject& child = e.createGameObject("child", &root.transform());
#ifdef NDEBUG
    // With asserts compiled out the call returns, so it must refuse the new parent by itself and
    // leave both links as they were.
    root.transform().setParent(&child.transform(), true);
    EXPECT_EQ(root.transform().parent(), nullptr) << "a cycle would orphan both from the scene";
    EXPECT_EQ(child.transform().parent(), &root.transform());
#else
    // Each death test runs in a child process, so the hierarchy here is unchanged for the second
    // one, which tries the shortest cycle: an object as its own parent.
    EXPECT_DEATH(root.transform().setParent(&child.transform(), true), "a cycle");
    EXPECT_DEATH(root.transform().setParent(&root.transform(), true), "a cycle");
#endif
}

TEST(CallerMistakes, AnEmptyRefDereferencedSaysSo) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are off in this build";
#else
    Engine e;
    GameObject& gone = e.createGameObject("gone");
    Ref<GameObject> ref(&gone);
    e.destroyImmediate(gone);
    // Covers the arrow operator on a handle whose object has been destroyed; the case below covers
    // the star operator on a handle that was never set.
    EXPECT_DEATH((void)ref->name(), "dereferenced an empty handle");
    Ref<GameObject> never;
    EXPECT_DEATH((void)(*never).name(), "dereferenced an empty handle");
#endif
}

}  // namespace
