/*
 * Exercises TemplateLibrary, which turns JSON templates into trees of game objects in an Engine. A
 * template is loaded first, which rejects malformed JSON and wrong shapes, and instantiated later,
 * which resolves component types, fields, assets, includes and node paths. Both steps throw
 * ContentError, whose issues hold a file, a JSON pointer and a message, while check() returns such
 * issues as a list and leaves no objects behind. Many tests compare object counts before and after
 * to show that a failed build cleans up. The later tests cover files known by name but read on
 * first use, and a check that runs on several threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>

#include <unistd.h>

#include "ContentFixtures.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/Engine.h"

using namespace rs;
using namespace rs::test;

namespace {

// The id 7 and the Hub's offset of 0.1 are values that kCar does not override, so tests can tell
// what an include keeps from what it replaces.
constexpr const char* kWheel = R"({
    "name": "Wheel",
    "components": [{"type": "Marker", "fields": {"id": 7}}],
    "children": [{"name": "Hub", "position": [0, 0, 0.1]}]
})";

// A car: a mover on the root pointing into the tree, two included wheels, a nested body.
constexpr const char* kCar = R"({
    "name": "Car", "tag": "Player", "layer": 3, "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
    "components": [{"type": "Mover", "fields": {
        "moveForwardSpeed": 12.5, "buddy": "Body/Tire_FL", "wheels": ["Wheel_L/Hub", "Wheel_R", "Body/Tire_FL"]}}],
    "children": [
        {"name": "Body", "components": [{"type": "Mover", "fields": {"wheels": ["Wheel_R", "Body"]}}], "children": [
            {"name": "Tire_FL", "position": [1, 0, 2],
             "components": [{"type": "Marker", "fields": {"id": 42}}]}]},
        {"template": "Wheel", "name": "Wheel_L", "position": [-1, 0, 0]},
        {"template": "Wheel", "name": "Wheel_R", "position": [1, 0, 0], "rotation": [0, 0, 90], "active": false}
    ]
})";

// Gives each test its own engine, the test component types, an empty library and a single asset,
// the mesh "Chrome"; another mesh name is therefore unknown unless the test adds it.
class Templates : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestComponents(registry);
        assets.add("Chrome", std::make_shared<Mesh>());
    }

    // Loads a template from text and returns the first issue instantiating it raises.
    ContentIssue instantiateError(const std::string& name, const std::string& text) {
        // Loading stands outside the try block: the text must have a valid shape and fail only
        // when built, and the name must be new, since a second load under a known name throws.
        library.loadString(name, text, name + ".json");
        const size_t before = e.objectCount();
        try {
            library.instantiate(name);
        } catch (const ContentError& err) {
            EXPECT_EQ(e.objectCount(), before) << "a failed instantiation leaves nothing behind";
            // Only the first issue is handed back, so each bad text should have its intended
            // problem come first.
            return err.issues().front();
        }
        ADD_FAILURE() << name << " instantiated without an error";
        // The empty issue lets the caller go on to its other cases after the failure is noted.
        return {};
    }

    Engine e;
    ComponentRegistry registry;
    AssetRegistry assets;
    // Members are built in the order they are declared and destroyed in reverse. The library is
    // handed both registries, so it has to stay below them.
    TemplateLibrary library{registry, &assets};
};

TEST_F(Templates, BuildsTheTreeWithPoseTagLayerAndComponents) {
    library.loadString("Wheel", kWheel);
    library.loadString("Car", kCar);
    GameObject& car = library.instantiate("Car");
    EXPECT_EQ(car.name(), "Car");
    EXPECT_EQ(car.tag(), "Player");
    EXPECT_EQ(car.layer(), 3);
    EXPECT_EQ(car.transform().localPosition(), Vec3(0, 1, 0));
    EXPECT_NEAR(car.transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(car.transform().localScale(), Vec3(2));
    ASSERT_NE(car.transform().find("Body/Tire_FL"), nullptr);
    EXPECT_EQ(car.transform().find("Body/Tire_FL")->localPosition(), Vec3(1, 0, 2));
    EXPECT_EQ(car.transform().find("Body/Tire_FL")->gameObject().getComponent<Marker>()->id, 42);
    // Body, Wheel_L and Wheel_R are the direct children; the tire and the two hubs lie a level
    // deeper and do not count.
    EXPECT_EQ(car.transform().childCount(), 3);
}

// Mover notes in its awake what it could see at that moment. The root's mover refers to a marker
// two levels down, so waking nodes one by one as they are built would show it a missing buddy, or
// one whose id is not yet 42.
TEST_F(Templates, FieldsAndReferencesAreSetBeforeAnyAwake) {
    library.loadString("Wheel", kWheel);
    library.loadString("Car", kCar);
    GameObject& car = library.instantiate("Car");
    const Mover& m = *car.getComponent<Mover>();
    EXPECT_EQ(m.awakes, 1);
    EXPECT_FLOAT_EQ(m.speedAtAwake, 12.5f);
    EXPECT_EQ(m.buddyIdAtAwake, 42) << "the buddy lives on a node built after the mover, yet its fields are set";
    EXPECT_EQ(m.wheelsAtAwake, 3u);
}

TEST_F(Templates, ReferencesPointIntoTheirOwnInstance) {
    library.loadString("Wheel", kWheel);
    library.loadString("Car", kCar);
    GameObject& a = library.instantiate("Car");
    GameObject& b = library.instantiate("Car");
    // Both cars are alive during the comparison, so a path resolved by a search through the whole
    // scene could hit the wrong car and would show here.
    for (GameObject* car : {&a, &b}) {
        const Mover& m = *car->getComponent<Mover>();
        Transform& t = car->transform();
        // The path names a node, but buddy is a component reference, so it ends up at the Marker
        // on that node.
        EXPECT_EQ(m.buddy.get(), t.find("Body/Tire_FL")->gameObject().getComponent<Marker>());
        ASSERT_EQ(m.wheels.size(), 3u);
        EXPECT_EQ(m.wheels[0].get(), &t.find("Wheel_L/Hub")->gameObject()) << "a node inside an included template";
        EXPECT_EQ(m.wheels[1].get(), &t.find("Wheel_R")->gameObject());
        EXPECT_EQ(m.wheels[2].get(), &t.find("Body/Tire_FL")->gameObject());
        // This mover sits on Body, while Wheel_R is Body's sibling. Searching from the component's
        // own node would not find it.
        const Mover& nested = *t.find("Body")->gameObject().getComponent<Mover>();
        ASSERT_EQ(nested.wheels.size(), 2u);
        EXPECT_EQ(nested.wheels[0].get(), &t.find("Wheel_R")->gameObject()) << "paths start at the template's root";
        EXPECT_EQ(nested.wheels[1].get(), &t.find("Body")->gameObject());
    }
    EXPECT_NE(a.getComponent<Mover>()->buddy.get(), b.getComponent<Mover>()->buddy.get());
}

TEST_F(Templates, IncludedTemplatesResolveTheirPathsFromTheirOwnRoot) {
    // The empty path stands for the template's own root. Seen from Axle's root instead, "Hub"
    // would name nothing and "" would be the axle, so both entries show where the search starts.
    library.loadString("Wheel", R"({"children": [{"name": "Hub"}],
        "components": [{"type": "Mover", "fields": {"wheels": ["Hub", ""]}}]})");
    library.loadString("Axle", R"({"children": [{"template": "Wheel", "name": "Left"}, {"template": "Wheel", "name": "Right"}]})");
    GameObject& axle = library.instantiate("Axle");
    for (const char* side : {"Left", "Right"}) {
        GameObject& wheel = axle.transform().find(side)->gameObject();
        const Mover& m = *wheel.getComponent<Mover>();
        ASSERT_EQ(m.wheels.size(), 2u);
        EXPECT_EQ(m.wheels[0].get(), &wheel.transform().find("Hub")->gameObject()) << side;
        EXPECT_EQ(m.wheels[1].get(), &wheel) << side;
    }
}

TEST_F(Templates, IncludesTakeOverridesOfNamePoseAndActive) {
    library.loadString("Wheel", kWheel);
    library.loadString("Car", kCar);
    GameObject& car = library.instantiate("Car");
    Transform* left = car.transform().find("Wheel_L");
    Transform* right = car.transform().find("Wheel_R");
    // Must stop the test on a missing wheel, because the lines below dereference both pointers.
    ASSERT_TRUE(left && right);
    EXPECT_EQ(car.transform().find("Wheel"), nullptr) << "the include's name replaces the template's";
    EXPECT_EQ(left->localPosition(), Vec3(-1, 0, 0));
    EXPECT_EQ(right->localPosition(), Vec3(1, 0, 0));
    EXPECT_NEAR(right->localEulerAngles().z, 90, 1e-3);
    EXPECT_EQ(left->find("Hub")->localPosition(), Vec3(0, 0, 0.1f)) << "what is not overridden stays";
    EXPECT_EQ(left->gameObject().getComponent<Marker>()->id, 7);
    EXPECT_TRUE(left->gameObject().activeSelf());
    EXPECT_FALSE(right->gameObject().activeSelf());
}

TEST_F(Templates, AnIncludeCanBeTheRootAndAddComponents) {
    library.loadString("Wheel", kWheel);
    // The include is the root itself, so the file's name, active flag and components go onto the
    // included root. The added mover can then reach "Hub", a node that only Wheel defines.
    library.loadString("SpareWheel", R"({"template": "Wheel", "name": "Spare", "active": false,
        "components": [{"type": "Mover", "fields": {"wheels": ["Hub"]}}]})");
    GameObject& spare = library.instantiate("SpareWheel");
    EXPECT_EQ(spare.name(), "Spare");
    EXPECT_FALSE(spare.activeSelf());
    Mover& m = *spare.getComponent<Mover>();
    // The root is inactive, so the mover has not been woken, yet its references below are already
    // resolved.
    EXPECT_EQ(m.awakes, 0);
    ASSERT_EQ(m.wheels.size(), 1u);
    EXPECT_EQ(m.wheels[0].get(), &spare.transform().find("Hub")->gameObject());
}

TEST_F(Templates, InstantiatesUnderAParentLocallyOrAtAWorldPose) {
    library.loadString("Box", R"({"position": [1, 2, 3]})");
    GameObject& parent = e.createGameObject("Parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});

    // Without a pose argument the template's own position counts as local to the parent, so it
    // stays (1, 2, 3) although the parent is moved and turned.
    GameObject& local = library.instantiate("Box", &parent.transform());
    EXPECT_EQ(local.transform().parent(), &parent.transform());
    EXPECT_EQ(local.transform().localPosition(), Vec3(1, 2, 3));

    const Quat q = quatFromEuler({0, 45, 0});
    // A given pose is a world pose and replaces the template's position. Taken as local it would
    // be turned by the parent's 90 degrees and shifted by 10, which puts x at 17 or 3 instead of
    // 5.
    GameObject& placed = library.instantiate("Box", &parent.transform(), {5, 6, 7}, q);
    EXPECT_EQ(placed.transform().parent(), &parent.transform());
    const Vec3 p = placed.transform().position();
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.y, 6, 1e-4);
    EXPECT_NEAR(p.z, 7, 1e-4);
    EXPECT_NEAR(placed.transform().eulerAngles().y, 45, 1e-3);
}

TEST_F(Templates, AnInactiveRootStaysUnawokenUntilActivated) {
    library.loadString("Sleeper", R"({"active": false,
        "components": [{"type": "Mover", "fields": {"moveForwardSpeed": 3}}],
        "children": [{"name": "Child", "components": [{"type": "Mover"}]}]})");
    GameObject& root = library.instantiate("Sleeper");
    Mover& m = *root.getComponent<Mover>();
    // The child has no active flag of its own and is held back only by its inactive root.
    Mover& child = *root.transform().find("Child")->gameObject().getComponent<Mover>();
    EXPECT_FALSE(root.activeSelf());
    EXPECT_EQ(m.awakes + child.awakes, 0);
    // Running frames shows that the engine does not wake the objects later by itself; it takes the
    // setActive call below.
    e.runFrames(2);
    EXPECT_EQ(m.awakes + child.awakes, 0);
    root.setActive(true);
    EXPECT_EQ(m.awakes, 1);
    EXPECT_EQ(child.awakes, 1);
    // The field was set when the template was built, long before this first awake, and must still
    // be there.
    EXPECT_FLOAT_EQ(m.speedAtAwake, 3);
}

TEST_F(Templates, InactiveChildrenAndDisabledComponents) {
    library.loadString("Mixed", R"({
        "components": [{"type": "Mover", "enabled": false}],
        "children": [{"name": "Off", "active": false, "components": [{"type": "Mover"}]}]})");
    GameObject& root = library.instantiate("Mixed");
    const Mover& disabled = *root.getComponent<Mover>();
    EXPECT_FALSE(disabled.enabled());
    // A disabled component on an active object is woken but not enabled, whereas one on an
    // inactive object, as on "Off" below, is not even woken.
    EXPECT_EQ(disabled.awakes, 1);
    EXPECT_EQ(disabled.enables, 0);
    EXPECT_EQ(root.transform().find("Off")->gameObject().getComponent<Mover>()->awakes, 0);
}

TEST_F(Templates, BadContentIsAnErrorNamingFilePathAndProblem) {
    struct Case {
        const char* text;
        const char* pointer;
        const char* message;
    };
    // The pointer leads to the offending value in the JSON, counting from 0. In the second case
    // the empty node {} is child 0, so the fault lies in /children/1; in the fifth, "Body"
    // resolves as item 0 and "Body/Tire" fails as item 1.
    const Case cases[] = {
        {R"({"components": [{"type": "Rocket"}]})", "/components/0/type", R"(unknown component type "Rocket")"},
        {R"({"children": [{}, {"components": [{"type": "Mover", "fields": {"speed": 1}}]}]})",
         "/children/1/components/0/fields/speed", R"(unknown field "speed" of Mover)"},
        {R"({"components": [{"type": "Everything", "fields": {"lane": "Up"}}]})", "/components/0/fields/lane",
         R"(expected one of Left, Middle, Right, got string "Up")"},
        {R"({"components": [{"type": "Everything", "fields": {"mesh": "Gold"}}]})", "/components/0/fields/mesh",
         R"(unknown asset "Gold")"},
        {R"({"name": "Car", "children": [{"name": "Body"}],
             "components": [{"type": "Mover", "fields": {"wheels": ["Body", "Body/Tire"]}}]})",
         "/components/0/fields/wheels/1", R"(no node "Body/Tire" in template "Car")"},
        {R"({"children": [{"template": "Nope"}]})", "/children/0/template", R"(unknown template "Nope")"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // These texts load without an error and stay in the library, so each needs a name of its
        // own.
        const std::string name = "bad" + std::to_string(n++);
        const ContentIssue issue = instantiateError(name, c.text);
        EXPECT_EQ(issue.file, name + ".json");
        EXPECT_EQ(issue.pointer, c.pointer) << c.text;
        // rfind with position 0 finds the text only at the very start, so this compares a prefix
        // and leaves the rest of the message free to vary.
        EXPECT_EQ(issue.message.rfind(c.message, 0), 0u) << c.text << "\n got: " << issue.message;
    }
}

TEST_F(Templates, NoAwakeRunsWhenInstantiationFails) {
    // The root's mover is valid and comes before the faulty child. It would have been woken by the
    // time "fast" is met if waking did not wait for the whole tree.
    library.loadString("Half", R"({"components": [{"type": "Mover"}],
        "children": [{"components": [{"type": "Mover", "fields": {"moveForwardSpeed": "fast"}}]}]})");
    EXPECT_THROW(library.instantiate("Half"), ContentError);
    EXPECT_TRUE(e.findObjectsOfType<Mover>(true).empty());
}

TEST_F(Templates, IncludeCyclesAreErrors) {
    library.loadString("A", R"({"children": [{"template": "B"}]})");
    library.loadString("B", R"({"children": [{"template": "A"}]})");
    try {
        library.instantiate("A");
        FAIL() << "a cycle instantiated";
    } catch (const ContentError& err) {
        // A is still being built when B asks for it again, so the issue lies at B's include and
        // not at A's. No file name was passed to loadString, and the template's name takes its
        // place.
        EXPECT_EQ(err.issues().front().file, "B");
        EXPECT_EQ(err.issues().front().pointer, "/children/0/template");
        EXPECT_EQ(err.issues().front().message, R"(template "A" includes itself)");
    }
}

TEST_F(Templates, UnknownTemplateName) {
    try {
        library.instantiate("Ghost");
        FAIL();
    } catch (const ContentError& err) {
        // No file is involved here, so what() is the bare message without a file or pointer in
        // front.
        EXPECT_STREQ(err.what(), R"(no template named "Ghost" is loaded)");
    }
}

TEST_F(Templates, LoadingRejectsBadShapes) {
    struct Case {
        const char* text;
        const char* pointer;
        const char* message;
    };
    // These faults show without building anything: unknown keys, wrong JSON types, a missing
    // "type". The empty pointer in the first case stands for the whole document. Messages are
    // compared as prefixes, which is why one of them may break off in the middle of a list of
    // keys.
    const Case cases[] = {
        {"[1, 2]", "", "expected an object (a node), got an array of 2 items"},
        {R"({"name": 5})", "/name", "expected a string, got number 5"},
        {R"({"positon": [0, 0, 0]})", "/positon", R"(unknown key "positon" (a node has name, tag,)"},
        {R"({"position": [0, 0]})", "/position", "expected an array of 3 numbers, got an array of 2 items"},
        {R"({"rotation": [0, "90", 0]})", "/rotation/1", R"(expected a number, got string "90")"},
        {R"({"active": "yes"})", "/active", R"(expected a boolean, got string "yes")"},
        {R"({"layer": 1.5})", "/layer", "expected an integer, got number 1.5"},
        {R"({"children": {}})", "/children", "expected an array of nodes, got an object"},
        {R"({"children": [{"children": [3]}]})", "/children/0/children/0", "expected an object (a node), got number 3"},
        {R"({"components": [{"fields": {}}]})", "/components/0", R"(missing "type")"},
        {R"({"components": [{"type": "Mover", "field": {}}]})", "/components/0/field", R"(unknown key "field")"},
        {R"({"components": [{"type": "Mover", "fields": []}]})", "/components/0/fields",
         "expected an object of fields, got an array of 0 items"},
        {R"({"template": 3})", "/template", "expected a template name, got number 3"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "shape" + std::to_string(n++);
        try {
            library.loadString(name, c.text, name + ".json");
            ADD_FAILURE() << c.text << " loaded";
        } catch (const ContentError& err) {
            const ContentIssue& issue = err.issues().front();
            EXPECT_EQ(issue.file, name + ".json");
            EXPECT_EQ(issue.pointer, c.pointer) << c.text;
            EXPECT_EQ(issue.message.rfind(c.message, 0), 0u) << c.text << "\n got: " << issue.message;
        }
        // Also keeps the name free, since a half-loaded template would otherwise count as known.
        EXPECT_EQ(library.find(name), nullptr) << "a bad file adds no template";
    }
}

TEST_F(Templates, DeepNestingIsAnErrorNotACrash) {
    // Each of the 10,000 levels opens an object and an array, 20,000 brackets in all, and closes
    // them correctly. The text is well formed, so only its depth can be the reason for the error;
    // unbounded recursion over it could exhaust the stack.
    std::string text;
    for (int i = 0; i < 10000; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < 10000; ++i) text += "]}";
    EXPECT_THROW(library.loadString("Deep", text), ContentError);
}

// Damaged files of every sort come back as ContentError (or load), never as a crash; run under
// the sanitizers this also shows nothing reads out of bounds.
TEST(TemplateDamage, MutatedFilesNeverCrash) {
    ComponentRegistry registry;
    registerTestComponents(registry);
    AssetRegistry assets;
    // The fixed seed yields the same sequence on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    const std::string original = std::string(kCar);
    // JSON's punctuation, the characters of numbers and the letters of true, false and null. Edits
    // made from these stay close to valid JSON more often than random bytes would, and so get past
    // the parser.
    const std::string alphabet = "{}[]\",:0123456789.-eE truefalsnul/#\\";
    int loaded = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string text = original;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < edits; ++k) {
            // Needs a text that is not empty, as a remainder by zero is undefined.
            const size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
                // Removes up to 8 characters, fewer if the text ends sooner. Holding the count to
                // size minus one leaves at least one character for the next edit's remainder.
                case 1: text.erase(at, std::min<size_t>(1 + rng() % 8, text.size() - 1)); break;  // never empty
                default:
                    text.push_back(alphabet[rng() % alphabet.size()]);
                    // Moves the character just appended to position at, which makes this an
                    // insertion: with "abc", at 1 and a new x, "abcx" becomes "axbc".
                    std::rotate(text.begin() + static_cast<long>(at), text.end() - 1, text.end());
                    break;
            }
        }
        // A new engine and library for each round keep objects from piling up and leave the name
        // "Car" free for the next text.
        Engine e;
        TemplateLibrary library(registry, &assets);
        // Car includes Wheel twice, so without it even an undamaged text would fail to build.
        library.loadString("Wheel", kWheel);
        try {
            library.loadString("Car", text);
        } catch (const ContentError&) {
            continue;
        }
        ++loaded;
        // Stands outside any try block on purpose: check() hands its findings back as a list, so
        // an exception here fails the test. What it finds does not matter.
        library.check();
        try {
            library.instantiate("Car");
        } catch (const ContentError&) {
        }
    }
    EXPECT_GT(loaded, 0) << "some mutations must survive parsing, or the later stages go untested";
}

// Files on disk: the template's name is the file's stem, and messages name the file.
class TemplateFiles : public Templates {
protected:
    void SetUp() override {
        // Must be called here, as this override would otherwise leave the registry without
        // component types and the assets without "Chrome".
        Templates::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("rs_content_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Hands back the full path so that tests can look for it in the messages.
    std::filesystem::path write(const std::string& file, const std::string& text) {
        std::ofstream(dir / file) << text;
        return dir / file;
    }
    std::filesystem::path dir;
};

// Templates whose fields break their rules, or whose includes fan out past what one build may
// make: the check finds each, and a build refuses it the same way and leaves nothing behind.
TEST_F(TemplateFiles, FieldRulesAndTheTreeLimitHoldInTheCheckAndTheBuildAlike) {
    // File i includes file i + 1 twice and the last one is an empty node, so the tree has 2^levels
    // - 1 nodes. With 14 levels that is 16,383, and 15 would already give 32,767, past the limit
    // of 25,000. With 31 it is over two billion nodes from 31 tiny files, so the build has to stop
    // early rather than count at the end.
    const auto fanOut = [](int levels) {
        std::map<std::string, std::string> files;
        for (int i = 0; i < levels; ++i) {
            const std::string next = "\"FanOut" + std::to_string(i + 1) + "\"";
            files["FanOut" + std::to_string(i)] =
                i + 1 == levels ? "{}" : "{\"children\": [{\"template\": " + next + "}, {\"template\": " + next + "}]}";
        }
        return files;
    };
    // Left open on purpose: each case appends the fields object and then "}]}" for the component,
    // the list and the node.
    const std::string spawner = R"({"components": [{"type": "Spawner", "fields": )";
    // Root may name itself in "spawns" because that is a reference by name and not an include, so
    // it makes no cycle. For a bad name in a list the pointer stops at the field, and the item's
    // index, counted from 0, is in the message.
    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        const char* pointer;  // null: no problem; empty: the whole file
        const char* message;
    } cases[] = {
        {"an unknown template by name", {{"Root", spawner + R"({"spawn": "Nowhere"}}]})"}}, "/components/0/fields/spawn",
         "unknown template \"Nowhere\""},
        {"an unknown template in a list", {{"Root", spawner + R"({"spawns": ["Root", "Nowhere"]}}]})"}},
         "/components/0/fields/spawns", "unknown template \"Nowhere\" (item 1)"},
        {"known templates and none", {{"Root", spawner + R"({"spawn": "", "spawns": ["Root"], "path": [1]}}]})"}}, nullptr,
         nullptr},
        {"a field's own rule", {{"Root", spawner + R"({"path": []}}]})"}}, "/components/0/fields/path",
         "the path needs its start"},
        {"31 files each including the next twice", fanOut(31), "", "the tree grows past 25000 nodes"},
        {"16,383 nodes, under the limit", fanOut(14), nullptr, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse file names such as Root.json, so each gets a folder of its own.
        const std::filesystem::path folder = dir / std::to_string(n++);
        std::filesystem::create_directories(folder);
        for (const auto& [name, text] : c.files) std::ofstream(folder / (name + ".json")) << text;
        TemplateLibrary lib(registry, &assets);
        lib.addDirectoryUnread(folder);
        const std::string root = c.files.count("Root") ? "Root" : "FanOut0";

        const std::vector<ContentIssue> checked = lib.check();
        const size_t before = e.objectCount();
        std::vector<ContentIssue> built;
        try {
            // A build that succeeds is destroyed at once, so the count below must be back to its
            // old value in both outcomes; after a throw, the cleaning up is the library's part.
            e.destroyImmediate(lib.instantiate(root));
        } catch (const ContentError& err) {
            built = err.issues();
        }
        EXPECT_EQ(e.objectCount(), before) << "nothing is left behind";
        // Prints each unexpected issue in full, which says more than a failed comparison of sizes.
        if (!c.pointer) {
            for (const ContentIssue& issue : checked) ADD_FAILURE() << "the check found " << issue.text();
            for (const ContentIssue& issue : built) ADD_FAILURE() << "the build met " << issue.text();
            continue;
        }
        // Must end the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(built.empty());
        // The tree limit, too, is charged to the template that was asked for and not to the
        // include at which the count ran over.
        EXPECT_EQ(built.front().file, (folder / (root + ".json")).string());
        EXPECT_EQ(built.front().pointer, c.pointer) << built.front().text();
        EXPECT_NE(built.front().message.find(c.message), std::string::npos) << built.front().text();
        // The check may report more than the build, so the build's first issue only has to be
        // somewhere in its list.
        EXPECT_NE(std::find(checked.begin(), checked.end(), built.front()), checked.end())
            << "the check reports what the build meets: " << built.front().text();
    }
}

TEST_F(TemplateFiles, AWrongFieldTypeNamesTheFileAndTheField) {
    // Both children are valid nodes and only B's field is wrong, so the file loads and the fault
    // shows first when it is built.
    const auto path = write("Runner.json", R"({"children": [{"name": "A"}, {"name": "B",
        "components": [{"type": "Mover", "fields": {"moveForwardSpeed": "fast"}}]}]})");
    library.loadFile(path);
    ASSERT_NE(library.find("Runner"), nullptr);
    try {
        library.instantiate("Runner");
        FAIL();
    } catch (const ContentError& err) {
        const std::string what = err.what();
        EXPECT_NE(what.find(path.string()), std::string::npos) << what;
        EXPECT_NE(what.find("/children/1/components/0/fields/moveForwardSpeed"), std::string::npos) << what;
        EXPECT_NE(what.find(R"(expected a number, got string "fast")"), std::string::npos) << what;
    }
}

TEST_F(TemplateFiles, UnreadableAndMalformedFiles) {
    try {
        library.loadFile(dir / "missing.json");
        FAIL();
    } catch (const ContentError& err) {
        EXPECT_EQ(err.issues().front().message, "cannot read the file");
    }
    // The value after "tag" is missing on the second line, so the parser's own line number must
    // come through in the message.
    const auto bad = write("Broken.json", "{\"name\": \"x\",\n  \"tag\": }");
    try {
        library.loadFile(bad);
        FAIL();
    } catch (const ContentError& err) {
        EXPECT_EQ(err.issues().front().file, bad.string());
        EXPECT_NE(err.issues().front().message.find("not valid JSON: parse error at line 2"), std::string::npos)
            << err.issues().front().message;
    }
}

TEST_F(TemplateFiles, LoadsAFolderAndRefusesDuplicates) {
    write("Wheel.json", kWheel);
    write("Car.json", kCar);
    write("notes.txt", "not a template");
    library.loadDirectory(dir);
    // The names come back sorted, and notes.txt is passed over because it is not a .json file.
    EXPECT_EQ(library.names(), (std::vector<std::string>{"Car", "Wheel"}));
    EXPECT_NO_THROW(library.instantiate("Car"));
    // A name already taken is refused even from text without a file; the loaded template is not
    // replaced.
    EXPECT_THROW(library.loadString("Car", "{}"), ContentError);
}

TEST_F(TemplateFiles, CheckReportsEveryProblemWithoutWakingAnything) {
    write("Wheel.json", kWheel);
    write("Car.json", kCar);
    write("Broken.json", "{");
    write("Typos.json", R"({"components": [{"type": "Mover", "fields": {"moveForwardSped": 1, "buddy": "Nowhere"}},
        {"type": "Rocket"}], "children": [{"template": "Whel"}]})");
    const size_t before = e.objectCount();
    const std::vector<ContentIssue> issues = checkTemplateFolder(dir, registry, &assets);
    EXPECT_EQ(e.objectCount(), before);
    EXPECT_TRUE(&Engine::current() == &e) << "the checker's private engine is gone";
    std::vector<std::string> found;
    for (const ContentIssue& i : issues) found.push_back(std::filesystem::path(i.file).filename().string() + i.pointer);
    // The broken file has no pointer, as nothing in it could be parsed. In Typos.json the unknown
    // type and the unknown include come before the fields of the first component, although those
    // stand earlier in the text, and no problem hides the others. Wheel and Car add nothing.
    EXPECT_EQ(found, (std::vector<std::string>{"Broken.json", "Typos.json/components/1/type",
                                               "Typos.json/children/0/template",
                                               "Typos.json/components/0/fields/moveForwardSped",
                                               "Typos.json/components/0/fields/buddy"}));
}

TEST_F(Templates, CheckOfAGoodLibraryIsEmptyAndLeavesTheEngineAlone) {
    library.loadString("Wheel", kWheel);
    library.loadString("Car", kCar);
    library.loadString("Sleeper", R"({"active": false, "components": [{"type": "Mover"}]})");
    EXPECT_EQ(library.check(), std::vector<ContentIssue>{});
    EXPECT_EQ(e.objectCount(), 0u);
}

TEST_F(Templates, CheckReportsAnIncludedTemplatesProblemOnce) {
    // The wheel is reached three times, once by itself and twice through Car, yet its fault is
    // listed once and under its own file.
    library.loadString("Wheel", R"({"components": [{"type": "Marker", "fields": {"id": "one"}}]})", "Wheel.json");
    library.loadString("Car", R"({"children": [{"template": "Wheel"}, {"template": "Wheel"}]})", "Car.json");
    const auto issues = library.check();
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].text(), R"(Wheel.json at /components/0/fields/id: expected an integer, got string "one")");
}

}  // namespace

namespace {

// An asset added lazily is made by the first template that names it, once, and shared after.
TEST_F(Templates, ALazyAssetIsMadeWhenATemplateFirstNamesIt) {
    int made = 0;
    assets.addLazy<Mesh>("Gold", [&made] {
        ++made;
        return std::make_shared<Mesh>();
    });
    EXPECT_TRUE(assets.contains<Mesh>("Gold")) << "known before it is made";
    EXPECT_EQ(made, 0) << "adding and asking whether it exists make nothing";
    library.loadString("Ring", R"({"components": [{"type": "Everything", "fields": {"mesh": "Gold"}}]})");
    EXPECT_EQ(made, 0) << "loading a template makes nothing";
    // Both rings stay alive in the engine and hold their meshes, so equal addresses mean one
    // shared mesh and not a reused piece of memory.
    const Mesh* first = library.instantiate("Ring").getComponent<Everything>()->mesh.get();
    const Mesh* second = library.instantiate("Ring").getComponent<Everything>()->mesh.get();
    EXPECT_EQ(made, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second) << "every user shares the one made";
}

}  // namespace

namespace {

// Files added unread cost nothing until used; a broken one is reported when it is first asked
// for, and by check(), naming its file.
TEST_F(Templates, UnreadFilesAreReadWhenFirstUsedAndCheckedOnRequest) {
    // This test builds on the plain fixture, so it makes its own folder and has to remove it at
    // the end.
    const auto dir = std::filesystem::temp_directory_path() / ("rs_unread_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Wheel.json") << kWheel;
    // Breaks off inside the list, so reading it must fail; until then the file's name is all the
    // library needs to know about it.
    std::ofstream(dir / "Bent.json") << R"({"name": "Bent", "children": [)";
    library.addDirectoryUnread(dir);
    EXPECT_TRUE(library.has("Wheel"));
    EXPECT_TRUE(library.has("Bent")) << "known by name before it is read";
    EXPECT_FALSE(library.has("Tyre"));
    EXPECT_EQ(library.names(), (std::vector<std::string>{"Bent", "Wheel"}));
    EXPECT_THROW(library.loadString("Wheel", kWheel), ContentError) << "names stay unique across both kinds";

    EXPECT_EQ(library.instantiate("Wheel").transform().childCount(), 1) << "read on first use";
    ASSERT_NE(library.find("Wheel"), nullptr);
    EXPECT_EQ(library.find("Wheel"), library.find("Wheel")) << "read once";
    try {
        library.find("Bent");
        ADD_FAILURE() << "a broken file read without an error";
    } catch (const ContentError& err) {
        EXPECT_NE(err.issues().front().file.find("Bent.json"), std::string::npos);
    }

    // A second library starts with nothing read, so check() must open the files itself to find the
    // broken one.
    TemplateLibrary fresh(registry, &assets);
    fresh.addDirectoryUnread(dir);
    const auto issues = fresh.check();
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_NE(issues[0].file.find("Bent.json"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Large files used once (levels) are not kept: check() and release() drop what they read, and the
// next lookup reads the file as it is then.
TEST_F(TemplateFiles, CheckAndReleaseDropWhatWasReadUnread) {
    write("Wheel.json", kWheel);
    write("Car.json", R"({"children": [{"template": "Wheel"}]})");
    // Valid JSON with a wrong field type, so the check has to go beyond reading the file to find
    // it.
    write("Bent.json", R"({"components": [{"type": "Marker", "fields": {"id": "one"}}]})");
    library.addDirectoryUnread(dir);
    library.loadString("Resident", R"({"components": [{"type": "Marker", "fields": {"id": 1}}]})");
    // Kept to compare later: the same address after the check and after release() shows that this
    // template was not dropped and loaded again.
    const Template* resident = library.find("Resident");

    const std::vector<ContentIssue> issues = library.check();
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_NE(issues[0].file.find("Bent.json"), std::string::npos) << issues[0].text();
    EXPECT_EQ(library.names(), (std::vector<std::string>{"Bent", "Car", "Resident", "Wheel"})) << "all still known";
    EXPECT_EQ(library.find("Resident"), resident) << "what was resident before the check stays";

    // The check read Wheel (as Car's include too) and let it go: a change on disk shows.
    write("Wheel.json", R"({"components": [{"type": "Marker", "fields": {"id": 8}}]})");
    // The id 8 can only come from the text just written, as the wheel that the check read had 7.
    EXPECT_EQ(library.instantiate("Car").transform().child(0)->gameObject().getComponent<Marker>()->id, 8);

    // Released after use, a template is read again, and still named by its file.
    write("Car.json", R"({"children": [{"template": "Wheel"}, {"template": "Wheel"}]})");
    // The build above has read Car back in, so the text with two wheels is not seen yet and the
    // old one still gives one child.
    EXPECT_EQ(library.instantiate("Car").transform().childCount(), 1) << "kept until released";
    library.release("Car");
    EXPECT_EQ(library.instantiate("Car").transform().childCount(), 2);
    // This template came from text, so there is no file to read it back from, and the call has to
    // leave it in place.
    library.release("Resident");
    EXPECT_EQ(library.find("Resident"), resident) << "a template not added unread cannot be released";
}

TEST_F(TemplateFiles, AnUnreadFileThatFailsToReadFailsTheSameWayAgain) {
    write("Bent.json", R"({"name": "Bent", "children": [)");
    library.addDirectoryUnread(dir);
    // The second try shows that a failed read leaves no half-made entry behind that a later lookup
    // would return as if it were whole.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            library.find("Bent");
            ADD_FAILURE() << "a broken file read without an error";
        } catch (const ContentError& err) {
            EXPECT_NE(err.issues().front().message.find("not valid JSON"), std::string::npos) << err.what();
        }
    }
}

}  // namespace

namespace {

// The check runs on several threads at once; what it reports must not depend on which finished
// first: the same problems, in the library's name order, each once, every time.
TEST_F(TemplateFiles, ACheckOfManyFilesReportsInNameOrderWhateverTheThreads) {
    // A shared piece every file includes, one large file among many small ones, a cycle.
    write("Piece.json", R"({"components": [{"type": "Marker", "fields": {"id": "seven"}}]})");
    // One file with 3,000 children takes much longer than the small ones, so with several threads
    // it is likely to finish after files that follow it by name.
    std::string big = R"({"children": [)";
    for (int i = 0; i < 3000; ++i) {
        if (i) big += ',';
        big += R"({"name": "N)";
        big += std::to_string(i);
        big += R"("})";
    }
    // N2999 is the last child and does exist, but it carries no Marker, so the buddy reference
    // fails as well as the speed.
    big += R"(], "components": [{"type": "Mover", "fields": {"buddy": "N2999", "moveForwardSpeed": "fast"}}]})";
    write("Big.json", big);
    // The shortest possible cycle, a file that includes itself.
    write("Loop.json", R"({"children": [{"template": "Loop"}]})");
    std::vector<std::string> expected = {"Big.json/components/0/fields/buddy",
                                         "Big.json/components/0/fields/moveForwardSpeed",
                                         "Loop.json/children/0/template"};
    for (int i = 0; i < 40; ++i) {
        // Two digits with a leading zero make the order by name equal to the order by number, T00
        // to T39, and fit the buffer with room to spare.
        char name[16];
        std::snprintf(name, sizeof name, "T%02d", i);
        write(std::string(name) + ".json", R"({"children": [{"template": "Piece"}],
            "components": [{"type": "Marker", "fields": {"id": )" + std::to_string(i) +
                                  (i % 3 == 0 ? R"(, "idd": 1)" : "") + "}}]}");
        // Piece sorts after Loop and before T00, so its single entry goes in ahead of the first T
        // file's own problem, although all 40 files include it.
        if (i == 0) expected.push_back("Piece.json/components/0/fields/id");
        // Every third file, from T00 to T39, has the unknown field, which makes 14 entries. With
        // the three above and the piece, 18 issues are expected.
        if (i % 3 == 0) expected.push_back(std::string(name) + ".json/components/0/fields/idd");
    }
    // An order that depends on thread timing may come out right by luck, so the check is repeated,
    // each time with a library that has read nothing yet.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        TemplateLibrary fresh(registry, &assets);
        fresh.addDirectoryUnread(dir);
        std::vector<std::string> found;
        for (const ContentIssue& i : fresh.check())
            found.push_back(std::filesystem::path(i.file).filename().string() + i.pointer);
        EXPECT_EQ(found, expected) << "a node path into a large file, a wrong type, a cycle, the piece once";
        // 43 names: the 40 T files, Big, Loop and Piece.
        EXPECT_EQ(fresh.names().size(), 43u) << "every file still known, none left read";
    }
    EXPECT_TRUE(&Engine::current() == &e) << "the workers' private engines leave this thread's alone";
}

// The check looks assets up by name: it finds unknown names but makes none of the lazy ones
// (pictures drawn on first use would stay resident for nothing).
TEST_F(Templates, TheCheckMakesNoLazyAssetButStillFindsUnknownOnes) {
    int made = 0;
    assets.addLazy<Mesh>("Gold", [&made] {
        ++made;
        return std::make_shared<Mesh>();
    });
    library.loadString("Good", R"({"components": [{"type": "Everything", "fields": {"mesh": "Gold"}}]})");
    library.loadString("Bad", R"({"components": [{"type": "Everything", "fields": {"mesh": "Tin"}}]})", "Bad.json");
    // "Gold" counts as known although its mesh has not been made, so the one issue is the name
    // that was never added.
    const std::vector<ContentIssue> issues = library.check();
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].text(), R"(Bad.json at /components/0/fields/mesh: unknown asset "Tin")");
    EXPECT_EQ(made, 0) << "checked by name only";
    // Comes after the count is compared with 0, because this build is what makes the mesh.
    library.instantiate("Good");
    EXPECT_EQ(made, 1) << "a real build makes it";
}

// A check with a visitor sees every template once, also those it skips building again because
// another template included them whole without a problem.
TEST_F(TemplateFiles, TheCheckVisitsEveryTemplateOnce) {
    // Car includes Wheel, so the check may have built Wheel already by the time its turn comes,
    // while Lone is included by nothing. The visitor has to be called for both kinds.
    write("Wheel.json", kWheel);
    write("Car.json", kCar);
    write("Lone.json", R"({"name": "Lone"})");
    library.addDirectoryUnread(dir);
    std::map<std::string, int> seen;
    std::mutex m;
    EXPECT_EQ(library.check([&](const Template& t) {
        // The check may call the visitor from several threads at once, so the map needs the lock.
        const std::lock_guard lock(m);
        ++seen[t.name];
        // Car and Wheel both have children, so an empty list would mean the template was released
        // before the visit. Lone has none by design and is left out.
        EXPECT_FALSE(t.root.children.empty() && t.name != "Lone") << t.name << " is held whole while visited";
    }),
              std::vector<ContentIssue>{});
    // Comparing the whole map catches a template that was missed, one visited twice and a name
    // that should not be there.
    EXPECT_EQ(seen, (std::map<std::string, int>{{"Car", 1}, {"Lone", 1}, {"Wheel", 1}}));
}

}  // namespace
