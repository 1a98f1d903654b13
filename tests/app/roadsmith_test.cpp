// Runs the built program as a user would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/LevelFiles.h"
#include "game/core/GameContent.h"

namespace fs = std::filesystem;

namespace {

// Drives the built binary from outside, through the shell, and judges it by exit code, standard
// output and standard error. A test passes its arguments to the fixture's run(), which quotes
// them, sends both streams to files in a scratch folder and reads them back into a ProgramOutcome.
// What one run leaves for the next lives on disk, mainly in the preferences database named with
// --prefs, so the order of runs within a test matters and some loops delete the database between
// cases. The tests cover the prefs commands, the headless summary and level lines, stalled runs,
// screenshots, sound and the ad events log.
struct ProgramOutcome {
    // Stays outside the 0 to 255 range of real exit statuses, so a run that did not exit normally
    // matches no expected code.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Inside single quotes the shell takes everything literally except the single quote itself, so
// that one character closes the quoting, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. Keys with spaces and JSON with double quotes pass unchanged, and an empty string
// becomes '' and still counts as an argument.
std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class RoadsmithRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests within one process
        // get the same path, so they rely on the folder being emptied between them.
        dir_ = fs::temp_directory_path() / ("rs_app_" + std::to_string(::getpid()));
        // Clears what an interrupted process with the same id may have left; removing a path that
        // does not exist is not an error.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Blocks until the program ends. Both output files are overwritten by the next call, so their
    // text is copied into the outcome before returning.
    ProgramOutcome run(const std::vector<std::string>& args) const {
        std::string command = shellQuote(RS_ROADSMITH_BINARY);
        for (const std::string& a : args) {
            command += ' ';  // appended apart: GCC 12 warns falsely on " " + std::string&&
            command += shellQuote(a);
        }
        // The file names are quoted like the arguments, since the temporary folder's path comes
        // from the environment and may hold spaces.
        command += " >" + shellQuote((dir_ / "out").string()) + " 2>" + shellQuote((dir_ / "err").string());
        // Keep the user's own settings out of reach.
        command = "XDG_DATA_HOME=" + shellQuote((dir_ / "xdg").string()) + " " + command;
        // Returns a wait status, not an exit code: an exit with 2 would read as 512 on Linux,
        // hence the macros on the next lines.
        const int status = std::system(command.c_str());
        ProgramOutcome o;
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.out = slurp(dir_ / "out");
        o.err = slurp(dir_ / "err");
        return o;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Only names the file. SetUp does not create it, so a test's first run starts without a
    // database.
    std::string db() const { return (dir_ / "prefs.db").string(); }

    fs::path dir_;
};

}  // namespace

TEST_F(RoadsmithRun, PrefsSetThenGetPrintsTheValue) {
    ProgramOutcome o = run({"prefs", "set", "Fail time", "3", "--type", "int", "--prefs", db()});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // Here --prefs stands before the command, while the set above has it at the end: the option
    // must work in both places.
    o = run({"--prefs", db(), "prefs", "get", "Fail time"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, "3\n");

    run({"prefs", "set", "TimePlayPro", "12.5", "--type", "float", "--prefs", db()});
    run({"prefs", "set", "Data", "{\"level\": 2}", "--type", "string", "--prefs", db()});
    o = run({"prefs", "list", "--prefs", db()});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // Rows are expected in key order, not in the order they were set: Data was stored last and
    // comes first. Tabs separate key, type and value, so the space in "Fail time" is not
    // ambiguous.
    EXPECT_EQ(o.out, "Data\tstring\t{\"level\": 2}\nFail time\tint\t3\nTimePlayPro\tfloat\t12.5\n");

    o = run({"prefs", "delete", "Fail time", "--prefs", db()});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    o = run({"prefs", "get", "Fail time", "--prefs", db()});
    EXPECT_EQ(o.exitCode, 1);
}

TEST_F(RoadsmithRun, PrefsErrorsExplainThemselves) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // Exit code 1 means a well-formed request for a key that is not there; 2 means a command line
    // that cannot be accepted. 1e99 is a valid number but lies beyond a float's largest value,
    // about 3.4e38.
    const Case cases[] = {
        {{"prefs", "get", "missing"}, 1, "no such key: missing\n"},
        {{"prefs", "delete", "missing"}, 1, "no such key: missing\n"},
        {{"prefs", "set", "n", "three", "--type", "int"}, 2, "'three' is not an int"},
        {{"prefs", "set", "n", "1e99", "--type", "float"}, 2, "'1e99' is not a float"},
        {{"prefs", "set", "n", "3"}, 2, "--type int|float|string is required"},
        {{"prefs", "get"}, 2, "get: expected 1 argument(s), got 0"},
        {{"prefs", "rename", "a", "b"}, 2, "unknown action 'rename'"},
        {{"prefs", "list", "--frames", "zero"}, 2, "--frames: expected a whole number"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Appended last so the case's own words keep their positions. The get case without a key
        // also shows that an option and its value do not count as arguments: it still reports 0.
        args.insert(args.end(), {"--prefs", db()});
        const ProgramOutcome o = run(args);
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

// Reading or deleting where there is no database answers without making one (or its folder).
TEST_F(RoadsmithRun, PrefsWhereThereIsNoDatabaseMakesNothingButASet) {
    // Two folder levels are missing, so the check on the topmost one, "no", also notices a
    // half-made path.
    const fs::path missing = dir_ / "no" / "such" / "prefs.db";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {{"prefs", "list"}, 0, "", ""},
        {{"prefs", "get", "Data"}, 1, "", "no such key: Data\n"},
        {{"prefs", "delete", "Data"}, 1, "", "no such key: Data\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--prefs", missing.string()});
        const ProgramOutcome o = run(args);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        // Compared whole, unlike the substring checks for other errors: an extra warning about the
        // absent database would fail here.
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
        EXPECT_FALSE(fs::exists(dir_ / "no")) << "made " << (dir_ / "no");
    }
    // Must come after the loop, because this set creates the folders whose absence the loop
    // checks. The get that follows is a separate process, so it proves the value reached the disk.
    EXPECT_EQ(run({"prefs", "set", "k", "1", "--type", "int", "--prefs", missing.string()}).exitCode, 0);
    EXPECT_EQ(run({"prefs", "get", "k", "--prefs", missing.string()}).out, "1\n");
}

TEST_F(RoadsmithRun, ACorruptDatabaseIsReportedByPath) {
    // A SQLite file opens with a fixed header text, which these bytes lack. The temporary stream
    // closes at the end of the statement, so the content is on disk before the program starts.
    std::ofstream(db()) << std::string(4096, '#');
    const ProgramOutcome o = run({"prefs", "list", "--prefs", db()});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find(db()), std::string::npos) << o.err;
}

// The game logs its information lines on purpose, but they reach the terminal only with --verbose;
// a configuration that arrived is information, not a warning.
TEST_F(RoadsmithRun, InformationLinesShowOnlyWhenVerbose) {
    const struct {
        bool verbose;
        bool infoShown;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verbose ? "--verbose" : "default");
        std::vector<std::string> args = {"--seconds", "8", "--prefs", db()};
        if (c.verbose) args.push_back("--verbose");
        const ProgramOutcome o = run(args);
        EXPECT_EQ(o.exitCode, 0) << o.err;
        // Comparing "found" with the expected flag lets one line require the text with --verbose
        // and forbid it without.
        EXPECT_EQ(o.err.find("FETCH COMPLETE") != std::string::npos, c.infoShown) << o.err;
        EXPECT_EQ(o.err.find("remote configuration fetch completed") != std::string::npos, c.infoShown) << o.err;
        EXPECT_EQ(o.err.find("warning: remote configuration"), std::string::npos) << o.err;
        // Gives the second case the same fresh start as the first, so only the flag differs
        // between them.
        fs::remove(db());
    }
}

TEST_F(RoadsmithRun, HeadlessRunSaysWhatItDid) {
    ProgramOutcome o = run({"--frames", "30", "--seed", "42", "--prefs", db()});
    // The summary is compared in full below, so a change to the default screen, the pacing of the
    // first frames or the wording shows up here. It also says headless though only --frames was
    // given.
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // The ads' start-up holds the game at a fifth of its speed for these first frames.
    EXPECT_EQ(o.out,
              "roadsmith: ran 30 frames headless (0.163 game seconds) on phone 1080x2400, 0 levels played, seed 42, prefs " +
                  db() + "\n");
    // Two seconds make 120 frames, which fixes the rate at 60 per second. Without --prefs the
    // database must land under the XDG_DATA_HOME that run() sets.
    o = run({"--seconds", "2", "--screen", "720x1280"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("ran 120 frames"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("on 720x1280"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find((dir_ / "xdg" / "roadsmith" / "prefs.db").string()), std::string::npos) << o.out;

    o = run({"--levels", "zero"});
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find("--levels"), std::string::npos);
    o = run({"check-content"});
    // Either verdict is accepted, so the test does not depend on the state of the content; a zero
    // exit code must come with the words "no problems".
    EXPECT_NE(o.out.find(o.exitCode == 0 ? "no problems" : "problem"), std::string::npos) << o.out;
}

TEST_F(RoadsmithRun, AHeadlessRunPrintsALineAsEachLevelEnds) {
    const ProgramOutcome o = run({"--headless", "--autoplay", "--levels", "3", "--prefs", db()});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // Groups in order: level number, level name, kind, result, reward, money, car value. The whole
    // line has to match, so the decimals of the two times are checked too, although their values
    // vary and are not captured.
    const std::regex line(R"(level (\d+) \((Level_\d+)\): (formula show|drag race|emoji blocks|fat men|walls|ending), )"
                          R"((won|lost), reward (\d+)\$, money (\d+)\$, car value (\d+)\$, \d+\.\d\d s game, \d+\.\d{3} s wall)");
    std::istringstream lines(o.out);
    std::string text;
    std::vector<std::string> kept;
    while (std::getline(lines, text))
        if (text.rfind("level ", 0) == 0) kept.push_back(text);
    // Stops the test on a wrong count, since kept.back() further down needs at least one line.
    ASSERT_EQ(kept.size(), 3u) << o.out;
    // Money and car value end up holding the last line's figures, to compare with the saved
    // record; rewards is a sum over the levels.
    long long money = 0, rewards = 0, carValue = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(kept[i], m, line)) << kept[i];
        EXPECT_EQ(std::stoi(m[1]), static_cast<int>(i) + 1) << "levels in the order played, counted as the screen does";
        EXPECT_EQ(m[4], "won");
        const long long reward = std::stoll(m[5]), now = std::stoll(m[6]);
        EXPECT_GE(reward, 100) << "the victory pays at least the plain reward";
        // Between levels the bot may spend in the house, but never the reward just paid.
        EXPECT_GE(now, reward) << "the money then includes the reward: " << kept[i];
        money = now;
        rewards += reward;
        carValue = std::stoll(m[7]);
    }
    // The record is read through the program itself, in a new process after the game has ended.
    // The newline that get prints after the value is whitespace to the JSON parser.
    const ProgramOutcome record = run({"prefs", "get", "Data", "--prefs", db()});
    ASSERT_EQ(record.exitCode, 0) << record.err;
    const nlohmann::json saved = nlohmann::json::parse(record.out);
    EXPECT_EQ(saved.at("money").get<long long>(), money) << "the last line's money is saved";
    // No trade on these levels: the car the line names is the car kept.
    EXPECT_EQ(saved.at("curCarValue").get<long long>(), carValue) << "the last line's car value is the saved one";
    // Money put into the house has left the balance but was still earned. With rewards of 370, a
    // balance of 250 and 120 in the house add up exactly; the comparison also allows for money
    // from elsewhere.
    long long spent = 0;
    for (const auto& fill : saved.at("decorMoneyFillerState")) spent += fill.get<long long>();
    EXPECT_GE(money + spent, rewards) << "every reward was paid: kept or spent on the house";
    EXPECT_LT(o.out.find(kept.back()), o.out.find("roadsmith: ran")) << "the summary comes last";
    EXPECT_NE(o.out.find(", 3 levels of 3 played, "), std::string::npos) << "the summary counts the levels: " << o.out;
}

// A run that cannot get on says where it stopped, what was on the screen and what the bot waited
// for, and fails, instead of idling to its frame limit and reporting success.
TEST_F(RoadsmithRun, ARunThatStopsMakingProgressSaysWhereAndFails) {
    // The first three cases end on the 300-second limit without a finished level. The last has 600
    // frames, ten seconds at 60 per second, so its frame limit comes long before that.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> said;
        const char* what;
    } cases[] = {
        {{"--offline", "--autoplay", "--levels", "2"},
         {"no level ended in 300 s at level 1", "on top: CanvasInet", "waits for the network to come back"},
         "offline, the bot sits on the no-connection card"},
        // Without a bot nobody closes the launch's app-open ad: these runs show none.
        {{"--offline", "--levels", "2", "--ads", "none"}, {"no level ended in 300 s", "on top: CanvasInet", "no bot plays"},
         "offline without the bot"},
        {{"--levels", "1", "--ads", "none"}, {"no level ended in 300 s at level 1 (Level_1)", "no bot plays"},
         "levels asked for, nobody to play them"},
        {{"--autoplay", "--levels", "3", "--frames", "600"}, {"frame limit after 0 levels of the 3 asked for"},
         "the frame limit comes before the levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what the previous case saved, so the messages that name level 1 do not depend on
        // the order of the cases.
        fs::remove(db());
        std::vector<std::string> args{"--headless", "--prefs", db()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramOutcome o = run(args);
        EXPECT_EQ(o.exitCode, 1) << o.out << o.err;
        for (const std::string& words : c.said) EXPECT_NE(o.err.find(words), std::string::npos) << o.err;
        EXPECT_NE(o.out.find("0 levels of"), std::string::npos) << "the summary still comes: " << o.out;
    }
}

TEST_F(RoadsmithRun, TheSummaryCountsOneScreenshotInTheSingular) {
    // Sixty frames are one second, so an interval of one second yields exactly one picture: none
    // extra at the start. The interval cannot follow the slowed game time, which is still short of
    // a second by then.
    const ProgramOutcome o = run({"--headless", "--frames", "60", "--prefs", db(), "--screenshot-dir", (dir_ / "shots").string(),
                           "--screenshot-every", "1"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // The space after "screenshot" is what rules out the plural.
    EXPECT_NE(o.out.find(", 1 screenshot in "), std::string::npos) << o.out;
}

TEST_F(RoadsmithRun, AudioOutWritesTheSameAudibleMixOnEveryRun) {
    // Holds both recordings for a byte comparison. The 420 frames asked for below last seven
    // seconds at 60 per second, which is the length the size check counts on; change the two
    // together.
    std::string bytes[2];
    for (int i = 0; i < 2; ++i) {
        // Appended apart: GCC 12 warns falsely on "x" + std::string&&.
        std::string name = "mix";
        name += std::to_string(i);
        const fs::path wav = dir_ / (name + ".wav");
        // Each run has its own database, so the second does not continue from the first one's save
        // and mix different sounds.
        const std::string prefs = (dir_ / (name + ".db")).string();
        // Past the loading screen, into the menu's music (no finger closes an app-open ad here).
        const ProgramOutcome o = run({"--headless", "--frames", "420", "--ads", "none", "--prefs", prefs, "--audio-out",
                               wav.string()});
        ASSERT_EQ(o.exitCode, 0) << o.err;
        std::ifstream in(wav, std::ios::binary);
        bytes[i] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Seven seconds of 16-bit stereo at 44.1 kHz after the 44-byte header.
    ASSERT_EQ(bytes[0].size(), 44u + 7u * 44100u * 4u);
    EXPECT_EQ(bytes[0].substr(0, 4), "RIFF");
    // The search starts past the header, which is not zero and would hide a silent recording;
    // silence in 16-bit samples is all zero bytes.
    EXPECT_NE(bytes[0].find_first_not_of('\0', 44), std::string::npos) << "the game's sound is in the mix";
    // A plain truth test keeps more than a megabyte of raw sound out of the failure message.
    EXPECT_TRUE(bytes[0] == bytes[1]) << "a headless mix depends on nothing but the run";

    const ProgramOutcome bad = run({"--headless", "--frames", "5", "--prefs", db(), "--audio-out", "/no/such/dir/m.wav"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("/no/such/dir/m.wav"), std::string::npos) << bad.err;
}

namespace {

// "what placement" of the ad lines and the names of the analytics events, in order.
std::vector<std::string> adLog(const fs::path& events) {
    // A log that is missing or empty gives an empty list, which the caller's first presence check
    // turns into a failure.
    std::vector<std::string> out;
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) {
        // One JSON object per line; a line that does not parse throws and fails the test.
        const auto j = nlohmann::json::parse(line);
        if (j.contains("event")) out.push_back(j["event"]);
        // The expected "show Shield " ends in a space that belongs to the placement's own name:
        // the space added here stands between the two parts.
        if (j.contains("ad")) out.push_back(j["ad"].get<std::string>() + " " + j["placement"].get<std::string>());
    }
    return out;
}

}  // namespace

// The shield's level played by the bot from the command line, with the test ads watched or
// failing: the events log tells the offer, the ad and its outcome in order.
TEST_F(RoadsmithRun, AdsOptionSetsWhatTheShieldsVideoDoes) {
    const int level = test::firstLevelWith("Shield");
    // A negative index means that no level has a shield, and there would be nothing to play.
    ASSERT_GE(level, 0);
    for (const std::string ads : {"watch", "fail"}) {
        SCOPED_TRACE(ads);
        // Both outcomes start from the same seeded record, not from the progress the previous run
        // saved.
        fs::remove(db());
        const fs::path events = dir_ / ("events_" + ads + ".jsonl");
        // Writes a minimal save by hand, so the game opens directly on the shield's level and
        // --levels 1 is enough to reach it.
        ProgramOutcome o = run({"prefs", "set", "Data", "{\"dataKey\":10320232,\"level\":" + std::to_string(level) + "}",
                         "--type", "string", "--prefs", db()});
        ASSERT_EQ(o.exitCode, 0) << o.err;
        o = run({"--headless", "--autoplay", "--levels", "1", "--ads", ads, "--prefs", db(), "--events",
                 events.string()});
        ASSERT_EQ(o.exitCode, 0) << o.err;
        const auto lines = adLog(events);
        // Gives the first matching line, or end(). Vector iterators compare by position, so "less
        // than" reads as "logged earlier"; end() is greater than any found line, which is why the
        // reward's presence is asserted before its place is compared.
        const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
        ASSERT_NE(at("ads_reward_show_shield"), lines.end());
        if (ads == "watch") {
            ASSERT_NE(at("reward Shield "), lines.end());
            EXPECT_LT(at("ads_reward_show_shield"), at("show Shield "));
            EXPECT_LT(at("show Shield "), at("reward Shield "));
            EXPECT_LT(at("reward Shield "), at("close Shield "));
        } else {
            ASSERT_NE(at("display failure Shield "), lines.end());
            EXPECT_LT(at("ads_reward_show_shield"), at("display failure Shield "));
            // A failing ad must go from the offer straight to its failure, without the line that
            // marks an ad on screen.
            EXPECT_EQ(at("show Shield "), lines.end()) << "no card for a failing ad";
        }
    }
}
