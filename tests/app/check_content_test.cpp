/*
 * Damages copies of the game's shipped content and expects the content check to refuse them,
 * naming the file, the field's JSON pointer and the fault; the shipped folder itself is checked
 * too. The fixture copies the default folder to a temporary one, a test breaks that copy by a text
 * edit, a rewrite of the parsed JSON or a new file, and check runs the command in-process and
 * returns its exit code and text to search. One test also boots the broken copy and looks for the
 * same refusals. Loops that break one thing at a time must restore the copy between rounds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/CheckContentCommand.h"
#include "engine/storage/Json.h"
#include "game/core/GameContent.h"

namespace fs = std::filesystem;
using rs::app::Options;

namespace {

struct Outcome {
    int exitCode;
    // The command's output and error text joined, so a search finds a message whichever stream
    // carried it.
    std::string out;
};

// Fills in the options by hand instead of parsing a command line, and passes string streams in
// place of the console.
Outcome check(const fs::path& folder) {
    Options o;
    o.command = Options::Command::CheckContent;
    o.arguments = {folder.string()};
    std::ostringstream out, err;
    const int code = rs::app::runCheckContent(o, out, err);
    return {code, out.str() + err.str()};
}

class CheckContent : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's copies.
        // Tests within one process reuse the path one after another.
        copy_ = fs::temp_directory_path() / ("rs-check-" + std::to_string(::getpid()));
        // fs::copy throws when a file it would write already exists, so whatever an earlier SetUp
        // left has to go first. The tests that call SetUp again inside a loop depend on this.
        fs::remove_all(copy_);
        fs::copy(GameContent::defaultFolder(), copy_, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(copy_); }

    // Replaces the first occurrence of `from` in a copied file.
    void edit(const fs::path& file, const std::string& from, const std::string& to) {
        std::ifstream in(copy_ / file);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        // The search is on raw text, not parsed JSON, so `from` has to repeat the file's own
        // spacing and quotes.
        const auto at = text.find(from);
        // A pattern that has gone from the content fails here with its text, instead of leaving
        // the file whole and the later failure unexplained.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the check opens the file.
        std::ofstream(copy_ / file, std::ios::trunc) << text;
    }
    fs::path copy_;
};

// Lines of the report that name a file under one of `folders` of the checked content.
std::vector<std::string> issuesIn(const std::string& out, const fs::path& root, const std::vector<std::string>& folders) {
    // A line goes in once per folder it names: one that mentions a path under cars and another
    // under parts counts as two hits.
    std::vector<std::string> hits;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        for (const std::string& f : folders)
            if (line.find((root / f).string()) != std::string::npos) hits.push_back(line);
    return hits;
}

// Paths below the content root. The one file among the folders means a fault in
// scenes/Managers.json counts while one in scenes/Gameplay.json does not.
const std::vector<std::string> kGenerated = {"cars",       "parts",   "effects", "catalogue", "levels", "scenes/Managers.json",
                                             "characters", "hazards", "anims"};

// Returns a reference into the level, so what a caller changes, appends or erases lands in the
// tree that is then written back.
rs::Json& track(rs::Json& level) {
    for (rs::Json& child : level["children"])
        if (child["name"] == "Track") return child["children"];
    throw std::runtime_error("the level has no Track node");
}

TEST_F(CheckContent, TheShippedCarsPartsEffectsAndCatalogueHaveNoProblems) {
    const fs::path root = GameContent::defaultFolder();
    const Outcome o = check(root);
    EXPECT_EQ(issuesIn(o.out, root, kGenerated), std::vector<std::string>{}) << o.out;
    // Success is not demanded, because a problem outside kGenerated is not this test's concern;
    // only a zero exit has to come with the closing phrase.
    if (o.exitCode == 0) {
        EXPECT_NE(o.out.find("no problems"), std::string::npos) << o.out;
    }
}

TEST_F(CheckContent, ABrokenCarNamesTheFileAndTheField) {
    const struct {
        const char* from;
        const char* to;
        const char* pointer;
        const char* message;
    } cases[] = {
        {"\"bodyTrans\": \"Body\"", "\"bodyTrans\": \"Boddy\"", "/components/0/fields/bodyTrans", "Boddy"},
        {"\"carType\": \"Truck\"", "\"carType\": \"Van\"", "/components/0/fields/carType", "one of"},
        {"\"springDamper\": 8.0", "\"springDamper\": \"stiff\"", "/components/0/fields/springDamper", "a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        // Starts from a whole copy again. Without it the second round would still hold \"Boddy\"
        // from the first, and the count of one issue below would fail.
        SetUp();
        edit("cars/Truck.json", c.from, c.to);
        const Outcome o = check(copy_);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_NE(o.out.find((copy_ / "cars" / "Truck.json").string()), std::string::npos) << o.out;
        EXPECT_NE(o.out.find(c.pointer), std::string::npos) << o.out;
        EXPECT_NE(o.out.find(c.message), std::string::npos) << o.out;
        // One fault must give exactly one line: none means it was missed, and two means it was
        // repeated or set off a follow-on complaint.
        EXPECT_EQ(issuesIn(o.out, copy_, kGenerated).size(), 1u) << o.out;
        EXPECT_NE(o.out.find(" in " + copy_.string()), std::string::npos) << "the summary line: " << o.out;
    }
}

TEST_F(CheckContent, ABrokenClipFigureOrHazardNamesTheFileAndTheField) {
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* pointer;
        const char* message;
    } cases[] = {
        {"anims/Wall.json", "\"defaultState\": \"Norm\"", "\"defaultState\": \"Nrm\"", "/defaultState", "no state named"},
        {"anims/Humanoid.json", "\"property\": \"rotation\"", "\"property\": \"spin\"", "/clips/Run/tracks/0/property",
         "one of position, rotation, scale"},
        {"hazards/Hazard_Wall.json", "\"anim\": \"Bricks\"", "\"anim\": \"Brickz\"", "/components/0/fields/anim", "Brickz"},
        {"characters/Char_Zombie.json", "\"controller\": \"Humanoid\"", "\"controller\": \"Humanoid2\"",
         "/components/0/fields/controller", "Humanoid2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // An earlier round's broken file would give exit code 1 by itself and hide that this
        // round's fault went unnoticed.
        SetUp();
        edit(c.file, c.from, c.to);
        const Outcome o = check(copy_);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_NE(o.out.find((copy_ / c.file).string()), std::string::npos) << o.out;
        EXPECT_NE(o.out.find(c.pointer), std::string::npos) << o.out;
        EXPECT_NE(o.out.find(c.message), std::string::npos) << o.out;
    }
}

// A level that breaks a road rule is refused, naming the level's file and the field at fault.
TEST_F(CheckContent, ALevelThatBreaksTheRoadRulesIsRefused) {
    // The pointers are tied to Level_1's layout: Track is the level's child 4, and the next number
    // counts its items. The last case erases items 1 and 2, so the old item 3 becomes item 1,
    // which its pointer names.
    const struct {
        const char* what;
        std::function<void(rs::Json&)> edit;
        const char* pointer;
        const char* message;
    } cases[] = {
        {"a bending road",
         [](rs::Json& level) {
             // The new point goes in right after the start and stands 1.5 to the side at z 50, so
             // it is point 1 that the report has to name.
             rs::Json& path = level["components"][0]["fields"]["roadPath"];
             path.insert(path.begin() + 1, rs::Json::array({1.5, 0, 50}));
         },
         "/components/0/fields/roadPath/1", "the road bends"},
        {"an off-line gate", [](rs::Json& level) { track(level)[0]["position"][0] = 3.1; },
         "/children/4/children/0/position", "beside the road's line"},
        {"a gate past the end", [](rs::Json& level) { track(level)[0]["position"][2] = 400; },
         "/children/4/children/0/position", "off the road"},
        {"a sweep beyond the clamp",
         [](rs::Json& level) {
             rs::Json& gate = track(level)[0]["components"][0]["fields"];
             gate["isMove"] = true;
             gate["leftDist"] = 3.0;
         },
         "/children/4/children/0/components/0/fields/leftDist", "the sweep reaches"},
        {"a tight escape",
         [](rs::Json& level) {
             // Two spheres 1.2 wide with centres at -1.5 and 1.5 leave 3.0 - 1.2 = 1.80 m between
             // them, the gap quoted in the message.
             for (const double x : {-1.5, 1.5})
                 track(level).push_back({{"name", "Bomb"},
                                         {"position", {x, 0, 50}},
                                         {"components", {{{"type", "Bomb"}, {"fields", rs::Json::object()}}}},
                                         {"children", {{{"name", "Model"},
                                                        {"components", {{{"type", "ShapeRenderer"},
                                                                         {"fields", {{"shape", "Sphere"},
                                                                                     {"size", {1.2, 1.2, 1.2}}}}}}}}}}});
         },
         "/children/4/children/6/position", "leaves a gap of 1.80 m"},
        {"an empty stretch", [](rs::Json& level) { track(level).erase(track(level).begin() + 1, track(level).begin() + 3); },
         "/children/4/children/1/position", "the road is empty from 14.00 m to 56.00 m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const fs::path file = copy_ / "levels" / "Level_1.json";
        // The last two arguments make bad JSON throw and let the parser skip comments. The
        // rewritten file loses such comments.
        rs::Json level = rs::Json::parse(std::ifstream(file), nullptr, true, true);
        c.edit(level);
        std::ofstream(file, std::ios::trunc) << level.dump(1);
        const Outcome o = check(copy_);
        EXPECT_EQ(o.exitCode, 1);
        std::string line;
        // Stops at the first line with the message. If there is none, what remains in `line` lacks
        // it too, and the next expectation prints the whole report.
        for (std::istringstream lines(o.out); std::getline(lines, line);)
            if (line.find(c.message) != std::string::npos) break;
        EXPECT_NE(line.find(c.message), std::string::npos) << o.out;
        // The closing colon pins the pointer's end, so a report about roadPath/10 could not pass
        // for roadPath/1.
        EXPECT_NE(line.find(file.string() + " at " + c.pointer + ":"), std::string::npos) << o.out;
    }
}

// Content that used to pass the check and then failed at a start, or passed at a start and failed
// the check: the check and the boot refuse each alike, naming the file, the field and the fault.
TEST_F(CheckContent, TheCheckAndTheBootRefuseTheSameBadContent) {
    const auto rewrite = [this](const fs::path& file, const std::function<void(rs::Json&)>& change) {
        rs::Json j = rs::Json::parse(std::ifstream(copy_ / file), nullptr, true, true);
        change(j);
        std::ofstream(copy_ / file, std::ios::trunc) << j.dump(1);
    };
    // Each case breaks a different file, so all the faults can sit in one copy. In the fan-out, k
    // full levels make 2^k - 1 nodes: 14 give 16383 and 15 give 32767, so the limit of 25000 is
    // passed long before the last file.
    const struct {
        const char* what;
        std::function<void()> edit;
        const char* file;
        const char* pointer;  // empty: the whole file
        const char* message;
    } cases[] = {
        {"a shape's unknown shader", [&] { edit("looks/LookRed1.json", "\"shader\": \"Transparent\"", "\"shader\": \"Glass\""); },
         "looks/LookRed1.json", "/fields/shader", "unknown shader \"Glass\" (the shaders are Arc, Car, Lit"},
        {"a car's unknown shader", [&] { edit("cars/Jeep.json", "\"shader\": \"Car\"", "\"shader\": \"Carr\""); },
         "cars/Jeep.json", "/fields/", "unknown shader \"Carr\""},
        {"an unknown template in a list", [&] { edit("scenes/Managers.json", "\"FxGoodEffect\"", "\"FxGoodEfect\""); },
         "scenes/Managers.json", "/fields/projectileSO/projectiles", "unknown template \"FxGoodEfect\" (item 1)"},
        {"an unknown template by name", [&] { edit("scenes/Gameplay.json", "\"PixieMoney\"", "\"PixieMony\""); },
         "scenes/Gameplay.json", "/fields/moneyTemplate", "unknown template \"PixieMony\""},
        {"a road without its start",
         [&] { rewrite("levels/Level_2.json", [](rs::Json& l) { l["components"][0]["fields"]["roadPath"] = rs::Json::array(); }); },
         "levels/Level_2.json", "/components/0/fields/roadPath", "the road needs its start point"},
        {"includes that fan out",
         [&] {
             // 31 files of about 100 bytes, each including the next twice: 2^31 nodes unchecked.
             for (int i = 0; i < 31; ++i)
                 std::ofstream(copy_ / "looks" / ("FanOut" + std::to_string(i) + ".json"))
                     << (i == 30 ? std::string("{}")
                                 : "{\"children\": [{\"template\": \"FanOut" + std::to_string(i + 1) +
                                       "\"}, {\"template\": \"FanOut" + std::to_string(i + 1) + "\"}]}");
         },
         "looks/FanOut0.json", "", "the tree grows past 25000 nodes"},
    };
    // All the edits are made before a single check and a single boot, so both must go on past the
    // first fault and report the rest.
    for (const auto& c : cases) c.edit();

    const Outcome o = check(copy_);
    EXPECT_EQ(o.exitCode, 1);
    rs::Engine engine;
    GameContent boot(engine);
    // Stays empty if the boot accepts the content, and then the first search in it fails.
    std::string refused;
    try {
        boot.load(copy_, copy_ / "prefs.db.content-check");
        boot.awaitCheck();
    } catch (const rs::ContentError& e) {
        // Ending each issue with a newline gives this text the one-issue-per-line shape that the
        // search below relies on for both reports.
        for (const rs::ContentIssue& issue : e.issues()) refused += issue.text() + "\n";
    }
    EXPECT_FALSE(fs::exists(copy_ / "prefs.db.content-check")) << "a refused check leaves no stamp";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = (copy_ / c.file).string();
        for (const std::string& report : {o.out, refused}) {
            // An issue about a field reads \"file at pointer\", one about a whole file \"file:
            // message\"; an empty pointer selects the second form.
            const size_t at = report.find(file + (*c.pointer ? " at " : ": "));
            ASSERT_NE(at, std::string::npos) << report.substr(0, 2000);
            // Cuts from the file name to the end of its line. With no newline left, the length
            // comes out huge and substr stops at the end of the text.
            const std::string line = report.substr(at, report.find('\n', at) - at);
            EXPECT_NE(line.find(c.pointer), std::string::npos) << line;
            EXPECT_NE(report.find(c.message), std::string::npos) << report.substr(0, 2000);
        }
    }
}

TEST_F(CheckContent, AMissingFolderIsAFailure) {
    const Outcome o = check(copy_ / "nowhere");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.out.find("no content folder"), std::string::npos) << o.out;
}

}  // namespace

TEST_F(CheckContent, ARegistryWithoutWhatTheGameNeedsIsRefused) {
    struct Case {
        const char* from;
        const char* to;
        const char* said;
    };
    // The replacements keep the registry valid JSON, so the fault is the lack of an entry and not
    // a syntax error. The first case empties the level list by moving its old items under another
    // key; the others take the comma away with the name.
    const Case cases[] = {
        {"\"levels\": [", "\"levels\": [], \"unused\": [", "/levels: the game needs at least one level"},
        {"\"CanvasMainMenu\", ", "", "/screens: the game needs a screen for CanvasMainMenu"},
        {"\"CanvasInet\", \"CanvasTransit\", ", "", "/screens: the game needs a screen for CanvasTransit, CanvasInet"},
    };
    const fs::path registry = copy_ / "registry.json";
    // Read once while the copy is whole. Writing this text back in each round undoes the last edit
    // without copying the entire folder again.
    std::ifstream in(registry);
    std::stringstream original;
    original << in.rdbuf();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        std::ofstream(registry, std::ios::trunc) << original.str();
        edit("registry.json", c.from, c.to);
        const Outcome o = check(copy_);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_NE(o.out.find(registry.string() + " at " + c.said), std::string::npos) << o.out;
    }
}

TEST_F(CheckContent, ATemplateNestedTooDeepNamesItsFile) {
    // The brackets balance, 100000 each way, so the depth is the only thing wrong with the text.
    std::ofstream(copy_ / "effects" / "FxDeep.json")
        << "{\"name\": \"FxDeep\", \"children\": [" << std::string(100000, '[') << std::string(100000, ']') << "]}";
    const Outcome o = check(copy_);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.out.find((copy_ / "effects" / "FxDeep.json").string() + ": not valid JSON: line 1, column "),
              std::string::npos)
        << o.out.substr(0, 500);
    EXPECT_NE(o.out.find("nested deeper than 256 levels"), std::string::npos) << o.out.substr(0, 500);
}
