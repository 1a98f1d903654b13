/*
 * Checks the JSON layer from text to typed fields. Parsing and file reading return a ParseResult
 * holding either a value or an error with source, line and column, while writeFile returns an
 * error string that is empty on success. FieldReader then takes typed members out of a parsed
 * object and collects its complaints in a list instead of stopping at the first. Nesting depth is
 * checked on the raw text before the parser runs, so very deep input is refused with a position.
 */
#include "engine/storage/Json.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace rs::json;

TEST(JsonParse, KeepsMemberOrder) {
    ParseResult r = parse(R"({"zeta": 1, "alpha": [true, null], "mid": {"b": 2, "a": 1}})");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value.dump(), R"({"zeta":1,"alpha":[true,null],"mid":{"b":2,"a":1}})");
}

TEST(JsonParse, ErrorsSayWhereAndWhat) {
    struct Case {
        const char* text;
        const char* where;
        const char* what;
    };
    const Case cases[] = {
        {"{\n  \"a\": 1,\n  \"b\": tru\n}", "line 3, column 11", "invalid literal"},
        {"{\"a\": 1", "line 1, column 8", "unexpected end of input"},
        {"[1, 2,, 3]", "line 1, column 7", "unexpected ','"},
        {"", "line 1, column 1", "unexpected end of input"},
        {"{\"a\": 1} trailing", "line 1, column 12", "expected end of input"},
    };
    for (const Case& c : cases) {
        ParseResult r = parse(c.text, "level1.json");
        SCOPED_TRACE(c.text);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error.rfind("level1.json: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.where), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.what), std::string::npos) << r.error;
        // The JSON library's own exception prefix must be stripped from the message shown to
        // users.
        EXPECT_EQ(r.error.find("json.exception"), std::string::npos) << r.error;
    }
}

TEST(JsonFile, AtomicWriteReplacesAndReadsBack) {
    const fs::path dir = fs::temp_directory_path() / ("rs_json_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "record.json";
    Json v = Json::object();
    v["b"] = 1;
    v["a"] = "two";
    EXPECT_EQ(writeFile(file, v), "");
    v["a"] = "three";
    EXPECT_EQ(writeFile(file, v), "");
    ParseResult r = readFile(file);
    ASSERT_TRUE(r.ok()) << r.error;
    // Replacing "a" keeps its place after "b", because member order follows the first insertion.
    EXPECT_EQ(r.value.dump(), R"({"b":1,"a":"three"})");
    // Only the file itself is left: no temporaries.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    std::ofstream(dir / "bad.json") << "{\"x\": }";
    r = readFile(dir / "bad.json");
    EXPECT_NE(r.error.find((dir / "bad.json").string() + ": line 1, column 7"), std::string::npos) << r.error;

    r = readFile(dir / "absent.json");
    EXPECT_NE(r.error.find("absent.json: cannot read"), std::string::npos) << r.error;
    // Missing parent folders are not created here; the write reports an error naming the target.
    EXPECT_NE(writeFile(dir / "no" / "such" / "folder.json", v).find("folder.json"), std::string::npos);
    fs::remove_all(dir);
}

TEST(JsonFields, ReadsTypedMembersAndNamesTheWrongOnes) {
    Json doc = parse(R"({"level": 3, "whole": 4.0, "speed": 2.5, "name": "Sedan", "on": true,
                          "big": 3000000000, "list": [1], "obj": {}, "bad": "7"})")
                   .value;
    FieldReader r(doc, "car.json: /cars/0");
    // Distinct starting values show later whether a failed or absent read left its output
    // untouched.
    int level = 0, whole = 0, big = 5, bad = 9, absent = 11;
    float speed = 0;
    std::string name;
    bool on = false;
    EXPECT_TRUE(r.readInt("level", level));
    EXPECT_TRUE(r.readInt("whole", whole));
    EXPECT_TRUE(r.readFloat("speed", speed));
    EXPECT_TRUE(r.readString("name", name));
    EXPECT_TRUE(r.readBool("on", on));
    EXPECT_TRUE(r.readInt("absent", absent));  // optional: untouched
    EXPECT_NE(r.array("list"), nullptr);
    EXPECT_NE(r.object("obj"), nullptr);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(level, 3);
    EXPECT_EQ(whole, 4);
    EXPECT_EQ(speed, 2.5f);
    EXPECT_EQ(name, "Sedan");
    EXPECT_TRUE(on);
    EXPECT_EQ(absent, 11);

    EXPECT_FALSE(r.readInt("bad", bad));
    EXPECT_FALSE(r.readInt("big", big));
    // Whole numbers written as 4.0 are accepted as integers, but 2.5 is refused rather than
    // rounded.
    EXPECT_FALSE(r.readInt("speed", level));
    // The third argument makes the member required, so its absence becomes an error instead of a
    // quiet success.
    EXPECT_FALSE(r.readString("missing", name, true));
    EXPECT_EQ(r.array("obj"), nullptr);
    EXPECT_EQ(bad, 9);
    EXPECT_EQ(big, 5);
    // The four failed reads and the failed array lookup each add one entry, in call order. ASSERT
    // stops the test before the indexing below could run past the end.
    ASSERT_EQ(r.errors().size(), 5u);
    EXPECT_EQ(r.errors()[0], "car.json: /cars/0: field \"bad\": expected an integer, found string \"7\"");
    EXPECT_NE(r.errors()[1].find("field \"big\": expected a 32-bit integer"), std::string::npos);
    EXPECT_NE(r.errors()[2].find("field \"speed\": expected an integer, found number 2.5"), std::string::npos);
    EXPECT_EQ(r.errors()[3], "car.json: /cars/0: field \"missing\" is missing");
    EXPECT_NE(r.errors()[4].find("field \"obj\": expected an array, found object"), std::string::npos);
}

// The wrong document type is reported once, and a read that follows fails without adding a second
// message. Even an optional member then returns false, unlike an absent member of a real object.
TEST(JsonFields, NonObjectIsOneError) {
    Json doc = Json::array();
    FieldReader r(doc, "x.json");
    int v = 1;
    EXPECT_FALSE(r.readInt("a", v));
    ASSERT_EQ(r.errors().size(), 1u);
    EXPECT_EQ(r.errors()[0], "x.json: expected an object, found array");
}

TEST(JsonDepth, NestingBeyondTheLimitIsRefusedBeforeParsing) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case {
        std::string text;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {nested(kMaxDepth), ""},
        {nested(kMaxDepth + 1), "line 1, column 257: nested deeper than 256 levels"},
        {"{\"a\":\n" + nested(100000) + "}", "line 2, column 256: nested deeper than 256 levels"},
        // Brackets inside strings (escaped quotes included) and comments are text, not nesting.
        {"[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", ""},
        {"// " + std::string(1000, '[') + "\n/* " + std::string(1000, '{') + " */ [1]", ""},
        {"/*\n\n*/ " + nested(300), "line 3, column 260: nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(depthError(c.text), c.error);
    }
    // parse() refuses it with the source named, without touching the parser.
    const ParseResult r = parse("{\"x\": " + nested(100000) + "}", "Data");
    EXPECT_FALSE(r.ok());
    // The prefix is 6 characters long and its brace is level 1, so the 256th square bracket breaks
    // the limit at column 6 + 256 = 262.
    EXPECT_EQ(r.error, "Data: line 1, column 262: nested deeper than 256 levels");
}

TEST(JsonFields, AWrongMemberIsShownShortened) {
    Json o = Json::object();
    o["big"] = std::string(10'000'000, 'x');
    o["accents"] = [] {
        // The leading one-byte "x" puts each two-byte character at an odd offset, so a cut after
        // an even number of bytes falls inside one.
        std::string s = "x";
        for (int i = 0; i < 40; ++i) s += "\xc3\xa9";  // two bytes per character: the cut splits one
        return s;
    }();
    o["list"] = Json::array();
    for (int i = 0; i < 100000; ++i) o["list"].push_back(i);
    FieldReader f(o, "thing");
    int n = 0;
    f.readInt("big", n);
    f.readInt("list", n);
    f.readInt("accents", n);
    ASSERT_EQ(f.errors().size(), 3u);
    for (const std::string& e : f.errors()) {
        // Holds for a value of ten million bytes as well: the message size must not grow with the
        // offending member.
        EXPECT_LT(e.size(), 120u) << e.substr(0, 200);
        EXPECT_NE(e.find("..."), std::string::npos) << e;
    }
}
