/*
 * Tests how described component fields are read from JSON and written back. The fixture builds a
 * small node tree, registers the test components and one asset, and puts an Everything component
 * on the root. Its read method passes JSON through the registry's entry for that type, with a
 * context that supplies the tree root, the assets and the component registry, and returns the
 * issues collected there. Tests then look at the component's members, at the pointer and message
 * of an issue, or at the JSON that writeFields gives back.
 */
#include <gtest/gtest.h>

#include "ContentFixtures.h"
#include "engine/core/Engine.h"

using namespace rs;
using namespace rs::test;

namespace {

// A small tree to point node references at, and the assets named in content.
class Fields : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestComponents(registry);
        // Node paths in the tests start below this root: "Body/Tire_FL" is the tire, and the empty
        // path is Car itself.
        root = &e.createGameObject("Car");
        body = &e.createGameObject("Body", &root->transform());
        tire = &e.createGameObject("Tire_FL", &body->transform());
        tireMarker = &tire->addComponent<Marker>();
        // Two siblings share a name on purpose, so that "Body/Twin" has no single answer.
        e.createGameObject("Twin", &body->transform());
        e.createGameObject("Twin", &body->transform());
        assets.add("Chrome", std::make_shared<Mesh>(Mesh{"chrome"}));
        subject = &root->addComponent<Everything>();
    }

    // Reads `fields` into the subject; returns the issues found.
    std::vector<ContentIssue> read(const Json& fields) {
        // A new context per call keeps the issues of one read out of the next.
        FieldContext ctx;
        ctx.file = "car.json";
        ctx.root = root;
        ctx.assets = &assets;
        ctx.components = &registry;
        // Issue pointers extend this base: a bad "speed" is reported at
        // /components/0/fields/speed.
        registry.find("Everything")->readFields(*subject, fields, ctx, JsonPointer("/components/0/fields"));
        return ctx.issues;
    }

    Engine e;
    ComponentRegistry registry;
    AssetRegistry assets;
    GameObject* root = nullptr;
    GameObject* body = nullptr;
    GameObject* tire = nullptr;
    Marker* tireMarker = nullptr;
    Everything* subject = nullptr;
};

TEST_F(Fields, ReadsEveryKindOfField) {
    // Whole numbers are given for some float members here, such as 1 and 2 for size, and must be
    // accepted. In targets the empty string and null differ: one is the root, the other an empty
    // reference.
    const Json in = Json::parse(R"({
        "flag": true, "count": -7, "speed": 2.5, "precise": 0.125, "label": "Go",
        "size": [1, 2], "offset": [1, 2, 3], "colour": [0.5, 0.25, 1, 0.75],
        "lane": "Right", "numbers": [1, 2, 3], "lanes": ["Middle", "Left"],
        "wheel": {"radius": 0.75, "hub": "Body"},
        "wheels": [{"radius": 1}, {"hub": "Body/Tire_FL"}],
        "target": "Body/Tire_FL", "marker": "Body/Tire_FL", "targets": ["Body", "", null],
        "mesh": "Chrome"
    })");
    ASSERT_EQ(read(in), std::vector<ContentIssue>{});
    const Everything& s = *subject;
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.count, -7);
    EXPECT_FLOAT_EQ(s.speed, 2.5f);
    EXPECT_DOUBLE_EQ(s.precise, 0.125);
    EXPECT_EQ(s.label, "Go");
    EXPECT_EQ(s.size, Vec2(1, 2));
    EXPECT_EQ(s.offset, Vec3(1, 2, 3));
    EXPECT_EQ(s.colour, Vec4(0.5f, 0.25f, 1, 0.75f));
    EXPECT_EQ(s.lane, Lane::Right);
    EXPECT_EQ(s.numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.lanes, (std::vector<Lane>{Lane::Middle, Lane::Left}));
    EXPECT_FLOAT_EQ(s.wheel.radius, 0.75f);
    EXPECT_EQ(s.wheel.hub.get(), body);
    ASSERT_EQ(s.wheels.size(), 2u);
    EXPECT_FLOAT_EQ(s.wheels[0].radius, 1.0f);
    EXPECT_FALSE(s.wheels[0].hub);
    EXPECT_FLOAT_EQ(s.wheels[1].radius, 0.5f) << "a member the record does not name keeps its default";
    EXPECT_EQ(s.wheels[1].hub.get(), tire);
    EXPECT_EQ(s.target.get(), tire);
    // The path names a node, but the field holds the Marker found on that node.
    EXPECT_EQ(s.marker.get(), tireMarker);
    ASSERT_EQ(s.targets.size(), 3u);
    EXPECT_EQ(s.targets[0].get(), body);
    EXPECT_EQ(s.targets[1].get(), root) << "the empty path is the template's root";
    EXPECT_FALSE(s.targets[2]);
    ASSERT_TRUE(s.mesh);
    EXPECT_EQ(s.mesh.name(), "Chrome");
    EXPECT_EQ(s.mesh->id, "chrome");
}

TEST_F(Fields, ColourStrings) {
    struct Case {
        const char* text;
        Vec4 colour;
    };
    // Each pair of hex digits is a channel divided by 255: 80 is 128, giving 128/255, and 40 is
    // 64, giving 64/255. Without a fourth pair alpha is 1. Upper and lower case letters both work.
    for (const Case& c : {Case{"#FF8000", {1, 128 / 255.0f, 0, 1}}, Case{"#ff800040", {1, 128 / 255.0f, 0, 64 / 255.0f}},
                          Case{"#000000", {0, 0, 0, 1}}}) {
        ASSERT_EQ(read({{"colour", c.text}}), std::vector<ContentIssue>{}) << c.text;
        EXPECT_EQ(subject->colour, c.colour) << c.text;
    }
}

TEST_F(Fields, WrongValuesNameThePathAndWhatWasExpected) {
    struct Case {
        const char* fields;
        const char* pointer;
        const char* message;
    };
    // Each entry has exactly one mistake. 3000000000 is a whole number but exceeds 2147483647, the
    // largest 32-bit int. "#12345" has one digit too few. For lists and records the pointer goes
    // on to the bad element, as in /lanes/1 or /wheels/1/radiuss, while a wrong length is reported
    // on the field itself.
    const Case cases[] = {
        {R"({"speed": "fast"})", "/components/0/fields/speed", R"(expected a number, got string "fast")"},
        {R"({"flag": 1})", "/components/0/fields/flag", "expected a boolean, got number 1"},
        {R"({"count": 2.5})", "/components/0/fields/count", "expected an integer, got number 2.5"},
        {R"({"count": 3000000000})", "/components/0/fields/count", "expected an integer, got number 3000000000"},
        {R"({"label": null})", "/components/0/fields/label", "expected a string, got null"},
        {R"({"offset": [1, 2]})", "/components/0/fields/offset",
         "expected an array of 3 numbers, got an array of 2 items"},
        {R"({"offset": [1, "x", 3]})", "/components/0/fields/offset/1", R"(expected a number, got string "x")"},
        {R"({"colour": "#12345"})", "/components/0/fields/colour",
         R"(expected an array of 4 numbers or a colour "#RRGGBB" or "#RRGGBBAA", got string "#12345")"},
        {R"({"colour": "#GG0000"})", "/components/0/fields/colour",
         R"(expected an array of 4 numbers or a colour "#RRGGBB" or "#RRGGBBAA", got string "#GG0000")"},
        {R"({"lane": "Centre"})", "/components/0/fields/lane",
         R"(expected one of Left, Middle, Right, got string "Centre")"},
        {R"({"lanes": ["Left", 2]})", "/components/0/fields/lanes/1",
         "expected one of Left, Middle, Right, got number 2"},
        {R"({"numbers": {"a": 1}})", "/components/0/fields/numbers", "expected an array, got an object"},
        {R"({"wheel": [1]})", "/components/0/fields/wheel", "expected an object, got an array of 1 items"},
        {R"({"wheels": [{}, {"radiuss": 1}]})", "/components/0/fields/wheels/1/radiuss",
         R"(unknown field "radiuss" of this record (fields: radius, hub))"},
        {R"({"sped": 1})", "/components/0/fields/sped", R"(unknown field "sped" of Everything (fields: flag,)"},
        {R"({"target": "Body/Tire_RR"})", "/components/0/fields/target", R"(no node "Body/Tire_RR" in template "Car")"},
        {R"({"targets": ["Body", "Nowhere"]})", "/components/0/fields/targets/1",
         R"(no node "Nowhere" in template "Car")"},
        {R"({"target": "Body/Twin"})", "/components/0/fields/target",
         R"(node path "Body/Twin" is ambiguous: "Body" has two children named "Twin")"},
        {R"({"target": 3})", "/components/0/fields/target", "expected a node path string or null, got number 3"},
        {R"({"marker": "Body"})", "/components/0/fields/marker", R"(node "Body" has no Marker component)"},
        {R"({"mesh": "Gold"})", "/components/0/fields/mesh", R"(unknown asset "Gold")"},
        {R"({"mesh": ["Chrome"]})", "/components/0/fields/mesh",
         "expected an asset name string or null, got an array of 1 items"},
    };
    for (const Case& c : cases) {
        const std::vector<ContentIssue> issues = read(Json::parse(c.fields));
        ASSERT_EQ(issues.size(), 1u) << c.fields;
        EXPECT_EQ(issues[0].file, "car.json");
        EXPECT_EQ(issues[0].pointer, c.pointer) << c.fields;
        // With start 0, rfind can match only at the beginning, so this is a prefix test. It lets
        // the table cut a message short, as in "(fields: flag,".
        EXPECT_EQ(issues[0].message.rfind(c.message, 0), 0u) << c.fields << "\n got: " << issues[0].message;
    }
}

TEST_F(Fields, ABadValueLeavesTheFieldAsItWas) {
    // In [1, "two"] the first element is good, yet it must not replace the 9: a list is taken
    // whole or not at all.
    subject->numbers = {9};
    subject->speed = 4;
    EXPECT_EQ(read(Json::parse(R"({"numbers": [1, "two"], "speed": "fast"})")).size(), 2u)
        << "every bad field is reported, not only the first";
    EXPECT_EQ(subject->numbers, std::vector<int>{9});
    EXPECT_FLOAT_EQ(subject->speed, 4);
}

TEST_F(Fields, PointersEscapeKeysAsRfc6901Says) {
    const auto issues = read(Json::parse(R"({"a/b~c": 1})"));
    ASSERT_EQ(issues.size(), 1u);
    // The slash becomes ~1 and the tilde ~0, so a/b~c reads a~1b~0c and is not taken for two steps
    // of the path.
    EXPECT_EQ(issues[0].pointer, "/components/0/fields/a~1b~0c");
}

TEST_F(Fields, WriteThenReadGivesTheSameJson) {
    // Every described field is present, and the empty hub is spelled null, because the writer's
    // output is compared with this text as a whole. The values for float members have exact binary
    // forms, such as 0.75, so none changes on its way through a float; 0.1 is given only to the
    // double.
    const Json in = Json::parse(R"({
        "flag": true, "count": 42, "speed": 2.5, "precise": 0.1, "label": "x\"y",
        "size": [1.5, -2.0], "offset": [0.0, 0.25, 3.0], "colour": [1.0, 0.5, 0.0, 1.0],
        "lane": "Middle", "numbers": [], "lanes": ["Right"],
        "wheel": {"radius": 0.75, "hub": "Body/Tire_FL"},
        "wheels": [{"radius": 1.0, "hub": null}],
        "target": "Body", "marker": "Body/Tire_FL", "targets": ["Body/Tire_FL", ""],
        "mesh": "Chrome"
    })");
    ASSERT_EQ(read(in), std::vector<ContentIssue>{});
    const ComponentRegistry::Entry& entry = *registry.entryOf(*subject);
    const Json out = entry.writeFields(*subject, WriteContext{root});
    EXPECT_EQ(out, in) << out.dump(2);

    // Written back into a fresh component, the values come out the same.
    Everything& copy = root->addComponent<Everything>();
    FieldContext ctx;
    ctx.root = root;
    ctx.assets = &assets;
    ASSERT_TRUE(entry.readFields(copy, out, ctx, JsonPointer()));
    EXPECT_EQ(entry.writeFields(copy, WriteContext{root}), out);
}

TEST_F(Fields, NodesOutsideTheTreeAreWrittenAsNull) {
    GameObject& stranger = e.createGameObject("Elsewhere");
    // The stranger has no path from root, so there is no text that could name it.
    subject->target = &stranger;
    EXPECT_TRUE(registry.find("Everything")->writeFields(*subject, WriteContext{root})["target"].is_null());
}

TEST_F(Fields, ADerivedComponentHasItsBaseFields) {
    const FieldSet& fields = *registry.find("FastMover")->fields;
    std::vector<std::string> names;
    for (const auto& f : fields.fields()) names.push_back(f.name);
    // In FastMover's describe the inherit call comes first, so the base's three names precede
    // boost.
    EXPECT_EQ(names, (std::vector<std::string>{"moveForwardSpeed", "buddy", "wheels", "boost"}));
    FastMover& m = root->addComponent<FastMover>();
    // No root or assets are needed, as neither field read here is a reference.
    FieldContext ctx;
    ASSERT_TRUE(registry.find("FastMover")->readFields(m, {{"moveForwardSpeed", 3}, {"boost", 2}}, ctx, JsonPointer()));
    EXPECT_FLOAT_EQ(m.moveForwardSpeed, 3);
    EXPECT_FLOAT_EQ(m.boost, 2);
}

TEST(ComponentRegistryTest, FindsByNameAndType) {
    ComponentRegistry r;
    registerTestComponents(r);
    EXPECT_EQ(r.find("Marker")->type, std::type_index(typeid(Marker)));
    EXPECT_EQ(r.find(typeid(Mover))->name, "Mover");
    EXPECT_EQ(r.find("Nope"), nullptr);
    // The name and the type are both taken by now, and the registry throws instead of replacing
    // the entry.
    EXPECT_THROW(r.registerComponent<Marker>("Marker"), std::invalid_argument);
    // The same words follow "expected" in the messages for a wrong value.
    EXPECT_EQ(r.find("Everything")->fields->find("speed")->expected, "a number");
}

}  // namespace
