/*
 * Builds small level templates as JSON and checks which issues checkRoadRules reports for them.
 * level wraps a list of rows in a complete document, check loads that text and passes it on with
 * the fixture's limits, and the tests compare the file, JSON pointer and message of what comes
 * back. The rules covered are room between hazards, places on the road, stretches a pad skips,
 * empty stretches, a straight path and a level map with an end. Most tests walk a table whose
 * cases are either accepted with no issue or refused with exactly one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/storage/Json.h"
#include "game/core/GameContent.h"
#include "game/runner/RoadRules.h"

namespace {

// A straight 100 m level along +Z whose Track holds the given rows.
std::string level(const rs::Json& rows, const rs::Json& roadPath = rs::Json::array({{0, 0, 0}, {0, 0, 100}})) {
    // The order matters to the expected pointers: MapTunning is component 0, Anchors child 0 and
    // Track child 1, so the first row is /children/1/children/0. The road ends at z = 100 through
    // the Anchors/End object that lastRoadPos names.
    rs::Json j = {{"name", "Level_T"},
                  {"components", {{{"type", "MapTunning"},
                                   {"fields", {{"lastRoadPos", "Anchors/End"}, {"roadPath", roadPath}}}}}},
                  {"children",
                   {{{"name", "Anchors"}, {"children", {{{"name", "End"}, {"position", {0, 0, 100}}}}}},
                    {{"name", "Track"}, {"children", rows}}}}};
    return j.dump();
}

// The hazard's component sits on the root, but its width comes from the x size of the
// ShapeRenderer on its Model child. A width of 1.5 at x = 2 therefore blocks 1.25 to 2.75.
rs::Json hazard(const char* type, double x, double z, double width) {
    return {{"name", type},
            {"position", {x, 0, z}},
            {"components", {{{"type", type}, {"fields", rs::Json::object()}}}},
            {"children",
             {{{"name", "Model"},
               {"components", {{{"type", "ShapeRenderer"}, {"fields", {{"size", {width, 1.0, 1.0}}}}}}}}}}};
}

class RoadRules : public ::testing::Test {
protected:
    // The game's own registration says which kinds are hazards and which are only looks.
    void SetUp() override { registerComponentTypes(components); }
    // The counter gives each text a name of its own in the library. The path passed here is what
    // issues report as their file.
    std::vector<rs::ContentIssue> check(const std::string& text) {
        const rs::Template& t =
            library.loadString("Level_T" + std::to_string(++loaded), text, "levels/Level_T.json");
        return checkRoadRules(t, library, limits);
    }
    rs::ComponentRegistry components;
    rs::TemplateLibrary library{components};
    int loaded = 0;
    // The 2.5 m are the car's 2.0 plus half a metre. maxEmptySeconds keeps its default, under
    // which the nearly bare roads of the other tests pass.
    RoadRuleLimits limits{.steerClamp = 2.34f, .carWidth = 2.0f, .runSpeed = 3.42f};  // an escape needs 2.5 m
};

TEST_F(RoadRules, RowsOfHazardsMustLeaveTheWidestCarAGapWithHalfAMetreToSpare) {
    // The car body reaches 2.34 + 1.0 = 3.34 m either side of the line.
    const struct {
        const char* what;
        // The edges decide the cases. Two 1.5 m bombs at -2 and 2 leave -1.25 to 1.25, exactly 2.5
        // m; three of 1.6 m leave slits of 0.6 m, and 0.34 m at the sides. Hazards 1 m apart along
        // the road form one row, those 30 m apart do not.
        rs::Json rows;
        // The wall and the gates pass by their type, not their size. The two gates cover -1 to 3,
        // which would leave only 2.34 m on the left if they counted, and the wall is as wide as
        // the refused hammers.
        bool refused;
    } cases[] = {
        {"one hazard in the middle leaves both sides", {hazard("Bomb", 0, 50, 1.2)}, false},
        {"a gap of exactly 2.5 m between two", {hazard("Bomb", -2.0, 50, 1.5), hazard("Bomb", 2.0, 50, 1.5)}, false},
        // Blocked -3.34..-1.0 and 1.45..3.15 (a metre apart along the road): 2.45 m between.
        {"a gap 5 cm short", {hazard("Bomb", -2.17, 50, 2.34), hazard("Shit", 2.3, 51, 1.7)}, true},
        {"three hazards with narrow slits", {hazard("Bomb", -2.2, 50, 1.6), hazard("Bomb", 0, 50, 1.6),
                                             hazard("Bomb", 2.2, 50, 1.6)}, true},
        {"the same hazards far apart along the road are separate rows",
         {hazard("Bomb", -2.2, 20, 1.6), hazard("Bomb", 0, 50, 1.6), hazard("Bomb", 2.2, 80, 1.6)}, false},
        {"a wall across the road is broken through", {hazard("Wallllllllllllllll", 0, 50, 6.4)}, false},
        {"a solid row of hammers is not", {hazard("FuckingHammer", 0, 50, 6.4)}, true},
        {"nor a row of the street's figures and balls",
         {hazard("Zombies", -2.2, 50, 1.6), hazard("FatMan", 0, 50, 1.6), hazard("RollingBall", 2.2, 50, 1.6)}, true},
        {"a gate is no hazard, however wide", {hazard("Gate", 0, 50, 2.0), hazard("Gate", 2.0, 50, 2.0)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto issues = check(level(c.rows));
        if (!c.refused) {
            // front() needs a non-empty list. gtest evaluates the streamed message only when the
            // check fails, and then the list has an issue.
            EXPECT_TRUE(issues.empty()) << issues.front().text();
            continue;
        }
        // A blocked row gives one issue however many hazards it has, placed at the first one's
        // position.
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(issues[0].file, "levels/Level_T.json");
        EXPECT_EQ(issues[0].pointer, "/children/1/children/0/position");
        EXPECT_NE(issues[0].message.find("the widest car needs 2.50 m"), std::string::npos) << issues[0].message;
    }
}

TEST_F(RoadRules, TrackObjectsStayOnTheRoadAndInsideTheClampUnlessTheyAreOnlyLooks) {
    const rs::Json gate = {{"type", "Gate"}, {"fields", {{"isMove", false}}}};
    const rs::Json looks = {{"type", "ShapeRenderer"}, {"fields", rs::Json::object()}};
    const struct {
        const char* what;
        // Places add up through the parents: 1.5 + 1.35 = 2.85 m is beyond the 2.34 m clamp. A row
        // turned by 90 degrees about Y points the same offset along the road, leaving x near 0.
        rs::Json row;
        // A bad place is reported on the object's position, a sweep that reaches too far on the
        // distance field: rightDist 2.5 exceeds 2.34 while leftDist 1.0 is fine.
        const char* pointer;  // empty: accepted
    } cases[] = {
        {"a gate at the clamp", {{"name", "G"}, {"position", {2.34, 0, 40}}, {"components", {gate}}}, ""},
        {"a gate beyond it", {{"name", "G"}, {"position", {-2.6, 0, 40}}, {"components", {gate}}},
         "/children/1/children/0/position"},
        {"scenery beside the road", {{"name", "Tree"}, {"position", {8, 0, 40}}, {"components", {looks}}}, ""},
        // The half of a dual row is placed by its parent's position and its own offset.
        {"a dual half pushed out by its row",
         {{"name", "Row"}, {"position", {1.5, 0, 40}},
          {"children", {{{"name", "Right"}, {"position", {1.35, 0, 0}}, {"components", {gate}}}}}},
         "/children/1/children/0/children/0/position"},
        {"a half turned with its row stays on the road",
         {{"name", "Row"}, {"position", {0, 0, 40}}, {"rotation", {0, 90, 0}},
          {"children", {{{"name", "Right"}, {"position", {1.35, 0, 0}}, {"components", {gate}}}}}},
         ""},
        {"a gate before the start", {{"name", "G"}, {"position", {0, 0, -5}}, {"components", {gate}}},
         "/children/1/children/0/position"},
        {"a sweep inside the clamp",
         {{"name", "G"}, {"position", {0, 0, 40}},
          {"components", {{{"type", "Gate"}, {"fields", {{"isMove", true}, {"leftDist", 2.0}, {"rightDist", 2.3}}}}}}},
         ""},
        {"a sweep beyond it",
         {{"name", "G"}, {"position", {0, 0, 40}},
          {"components", {{{"type", "MoveSideWay"}, {"fields", {{"leftDist", 1.0}, {"rightDist", 2.5}}}}}}},
         "/children/1/children/0/components/0/fields/rightDist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto issues = check(level(rs::Json::array({c.row})));
        if (std::string(c.pointer).empty()) {
            EXPECT_TRUE(issues.empty()) << issues.front().text();
            continue;
        }
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(issues[0].pointer, c.pointer) << issues[0].message;
    }
}

TEST_F(RoadRules, NothingStandsWhereAPadTakesTheCarOffTheRoad) {
    const rs::Json gate = {{"type", "Gate"}, {"fields", {{"isMove", false}}}};
    auto gateAt = [&](double z) { return rs::Json{{"name", "G"}, {"position", {0, 0, z}}, {"components", {gate}}}; };
    // A 2.84 s arc at 3.42 m/s reaches 9.7 m past the pad at 20 m.
    const rs::Json pad = {{"name", "Pad"}, {"position", {0, 0, 20}},
                          {"components", {{{"type", "JumpPad"}, {"fields", rs::Json::object()}}}}};
    // Finish is placed relative to Side, so the mark lies at z = 20 + 18 = 38, back on the middle
    // line at x = 0. The car is off the road from 20 to 38: a gate at 30 is refused, one at 40 is
    // not.
    const rs::Json side = {{"name", "Side"}, {"position", {-1.2, 0, 20}},
                           {"components", {{{"type", "FuckingSideRoadJumpPad"}, {"fields", {{"finishPos", "Track/Side/Finish"}}}}}},
                           {"children", {{{"name", "Finish"}, {"position", {1.2, 0, 18}}}}}};
    const struct {
        const char* what;
        rs::Json pad;
        // The jump arc ends at 20 + 9.7 = 29.7, so 26 lies under it and 31 past it.
        double gateZ;
        bool refused;
    } cases[] = {
        {"a gate under the arc", pad, 26, true},
        {"a gate past the landing", pad, 31, false},
        {"a gate beside a side road", side, 30, true},
        {"a gate past its finish mark", side, 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto issues = check(level(rs::Json::array({c.pad, gateAt(c.gateZ)})));
        if (!c.refused) {
            EXPECT_TRUE(issues.empty()) << issues.front().text();
            continue;
        }
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(issues[0].pointer, "/children/1/children/1/position");
        EXPECT_NE(issues[0].message.find("where the car is off it"), std::string::npos) << issues[0].message;
    }
}

// At 3.42 m/s six seconds of the run are 20.52 m.
TEST_F(RoadRules, NoStretchOfTheRoadGoesLongerThanTheLimitWithNothingOnIt) {
    limits.maxEmptySeconds = 6.0f;
    const rs::Json gate = {{"type", "Gate"}, {"fields", {{"isMove", false}}}};
    auto gateAt = [&](double z) { return rs::Json{{"name", "G"}, {"position", {0, 0, z}}, {"components", {gate}}}; };
    // The ride covers 40 to 40 + 30 = 70. Without it the stretch from 40 to 85 would be 45 m, but
    // 70 to 85 leaves 15 m, under the limit.
    const rs::Json side = {{"name", "Side"}, {"position", {-1.2, 0, 40}},
                           {"components", {{{"type", "FuckingSideRoadJumpPad"}, {"fields", {{"finishPos", "Track/Side/Finish"}}}}}},
                           {"children", {{{"name", "Finish"}, {"position", {1.2, 0, 30}}}}}};
    const struct {
        const char* what;
        rs::Json rows;
        // An empty stretch is reported at the object that ends it. After the last object there is
        // none, so the map's lastRoadPos field is named.
        const char* pointer;  // empty: accepted
        // 21 m / 3.42 m/s = 6.14 s, printed as 6.1, is just over the limit; 20 m take 5.85 s.
        const char* message;
    } cases[] = {
        {"rows 20 m apart from start to end",
         {gateAt(20), gateAt(40), gateAt(60), gateAt(80), gateAt(100)}, "", ""},
        {"a gap of 21 m in the middle", {gateAt(20), gateAt(40), gateAt(61), gateAt(80), gateAt(100)},
         "/children/1/children/2/position", "empty from 40.00 m to 61.00 m, 6.1 s of the run"},
        {"a late start", {gateAt(21), gateAt(40), gateAt(60), gateAt(80), gateAt(100)},
         "/children/1/children/0/position", "empty from 0.00 m to 21.00 m"},
        {"bare road before the end", {gateAt(20), gateAt(40), gateAt(60), gateAt(78)},
         "/components/0/fields/lastRoadPos", "empty from 78.00 m to 100.00 m"},
        // The side road runs from 40 m to its finish 30 m on: the ride is something to do.
        {"a side road's ride fills its stretch", {gateAt(20), side, gateAt(85), gateAt(100)}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto issues = check(level(c.rows));
        if (std::string(c.pointer).empty()) {
            EXPECT_TRUE(issues.empty()) << issues.front().text();
            continue;
        }
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(issues[0].pointer, c.pointer) << issues[0].message;
        EXPECT_NE(issues[0].message.find(c.message), std::string::npos) << issues[0].message;
    }
}

TEST_F(RoadRules, ARoadThatLeavesTheStraightLineIsRefusedAtEachBendingPoint) {
    const auto straight = check(level(rs::Json::array(), rs::Json::array({{0, 0, 0}, {0, 0, 40}, {0, 0, 100}})));
    EXPECT_TRUE(straight.empty());
    const auto bent =
        check(level(rs::Json::array(), rs::Json::array({{0, 0, 0}, {0.5, 0, 40}, {0, 0, 60}, {-2, 0, 100}})));
    // The last point ends 2 m beside lastRoadPos: the line from the start to lastRoadPos is the rule.
    ASSERT_EQ(bent.size(), 2u);
    // The number at the end is the point's index: point 1 is 0.5 m off, point 2 is back on the
    // line and passes, point 3 is 2 m off.
    EXPECT_EQ(bent[0].pointer, "/components/0/fields/roadPath/1");
    EXPECT_NE(bent[0].message.find("0.50 m"), std::string::npos) << bent[0].message;
    EXPECT_EQ(bent[1].pointer, "/components/0/fields/roadPath/3");
}

// A template listed as a level must carry a level map with the road's end: without one the run
// has nowhere to go and nothing ends the level.
TEST_F(RoadRules, ALevelWithoutALevelMapIsRefused) {
    const rs::Json tree = {{"name", "Tree"}, {"components", {{{"type", "ShapeRenderer"}, {"fields", rs::Json::object()}}}}};
    rs::Json noEnd = rs::Json::parse(level(rs::Json::array()));
    // Removes one field from a level that is otherwise complete, so the outcome can only come from
    // that field.
    noEnd["components"][0]["fields"].erase("lastRoadPos");
    rs::Json noPath = rs::Json::parse(level(rs::Json::array()));
    noPath["components"][0]["fields"].erase("roadPath");
    const struct {
        const char* what;
        std::string text;
        // The path takes part in the outcome: the same tree text is expected to say "never ends"
        // under levels/ and "a look, not a level" under content/looks/.
        std::string file;
        std::string pointer;  // of the one issue, or empty for none
        const char* says;
    } cases[] = {
        {"no components at all", R"({"name": "Level_T", "children": []})", "levels/Level_T.json", "/components",
         "needs a level map"},
        {"only looks on its root", tree.dump(), "levels/Level_T.json", "/components", "never ends"},
        {"a look named as a level", tree.dump(), "content/looks/LookTree1.json", "/components", "a look, not a level"},
        {"a map without the road's end", noEnd.dump(), "levels/Level_T.json", "/components/0/fields", "lastRoadPos"},
        {"a map without a road path is one straight road", noPath.dump(), "levels/Level_T.json", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const rs::Template& t = library.loadString("Level_T" + std::to_string(++loaded), c.text, c.file);
        const auto issues = checkRoadRules(t, library, limits);
        if (c.pointer.empty()) {
            EXPECT_TRUE(issues.empty()) << issues.front().text();
            continue;
        }
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(issues[0].file, c.file);
        EXPECT_EQ(issues[0].pointer, c.pointer);
        EXPECT_NE(issues[0].message.find(c.says), std::string::npos) << issues[0].message;
    }
}

}  // namespace
