// The built program under signals, a second instance, a damaged database and bad content.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Options.h"
#include "app/RunCommand.h"
#include "engine/storage/Prefs.h"
#include "game/core/DataConvert.h"
#include "game/core/GameContent.h"
#include "tests/FailingVfs.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps every byte, so files can be compared exactly. A file that cannot be opened
// gives an empty string, which lets levelStarted() poll before the log exists.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// How a child ended. After a normal exit `code` holds its exit status and `signal` is 0; after
// death by a signal `code` stays -1 and `signal` names it. A code of 127 is what the child gives
// when execv() itself fails.
struct Finished {
    bool exited = false;
    int code = -1;
    int signal = 0;
    std::string out, err;
};

constexpr unsigned kChildTimeoutSeconds = 120;

// One run of the program as a child process, its output in files of its own.
class Child {
public:
    // `fileSizeLimit` bytes, when given, is as far as any file the child writes may grow: a disk
    // that is full from there on.
    Child(const fs::path& dir, const std::string& name, const std::vector<std::string>& args,
          const std::vector<std::string>& env = {}, rlim_t fileSizeLimit = 0)
        : out_(dir / (name + ".out")), err_(dir / (name + ".err")) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (fileSizeLimit > 0) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::freopen(out_.c_str(), "w", stdout);
            std::freopen(err_.c_str(), "w", stderr);
            ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
            // A run that hangs ends by this signal and fails its test instead of holding the suite.
            ::alarm(kChildTimeoutSeconds);
            for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv{const_cast<char*>(RS_ROADSMITH_BINARY)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(RS_ROADSMITH_BINARY, argv.data());
            ::_exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    void signal(int s) const { ::kill(pid_, s); }
    Finished wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        Finished f;
        f.exited = WIFEXITED(status);
        f.code = f.exited ? WEXITSTATUS(status) : -1;
        f.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        f.out = slurp(out_);
        f.err = slurp(err_);
        return f;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    fs::path out_, err_;
};

// Polls until `done` holds; gives up after a generous while so a broken build fails, not hangs.
bool eventually(const std::function<bool()>& done) {
    // 6000 rounds of 10 ms make about a minute, plus the time `done` takes. The condition is
    // tested before the first sleep, so one that already holds costs no wait.
    for (int i = 0; i < 6000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class RunSafety : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid and the test's name keep parallel runs and different tests in folders of their
        // own. Pids are reused, so a leftover folder of the same name is cleared first.
        dir_ = fs::temp_directory_path() / ("rs_safety_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // The test body's locals are gone by now, so its children have been reaped before their folder
    // is removed.
    void TearDown() override { fs::remove_all(dir_); }

    std::string db() const { return (dir_ / "prefs.db").string(); }
    std::string events() const { return (dir_ / "events.jsonl").string(); }
    // A headless autoplay run long enough to be stopped from outside.
    std::vector<std::string> longRun() const {
        return {"--headless", "--autoplay", "--frames", "100000000", "--prefs", db(), "--events", events()};
    }
    // Needs a run that was given --events. Tests use it as the sign that the program is past its
    // start and in play.
    bool levelStarted() const { return slurp(events()).find("\"level_start\"") != std::string::npos; }
    // A copy of the shipped content to break.
    fs::path copyContent() const {
        const fs::path content = dir_ / "content";
        // Without the recursive option only the files directly in the folder would be copied, not
        // those in levels, parts and scenes.
        fs::copy(GameContent::defaultFolder(), content, fs::copy_options::recursive);
        return content;
    }
    // Replaces the first `from` in `file` by `to`; false when the file holds no `from`.
    static bool replaceFirst(const fs::path& file, const std::string& from, const std::string& to) {
        std::string text = slurp(file);
        // Callers assert the result: if the shipped content no longer holds the text, the test
        // fails there and does not go on with unbroken content.
        const size_t at = text.find(from);
        if (at == std::string::npos) return false;
        text.replace(at, from.size(), to);
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a child is started on it.
        std::ofstream(file, std::ios::trunc) << text;
        return true;
    }

    fs::path dir_;
};

}  // namespace

TEST_F(RunSafety, QuitSignalsSaveTheSessionAndExitCleanly) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        // Each signal starts from an empty folder. Otherwise the previous round's log would
        // satisfy levelStarted() at once, and its record could pass for the new one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Child game(dir_, "game", longRun());
        ASSERT_TRUE(eventually([&] { return levelStarted(); })) << "the first level never started";
        game.signal(sig);
        const Finished f = game.wait();
        EXPECT_TRUE(f.exited) << "ended by signal " << f.signal;
        EXPECT_EQ(f.code, 0) << f.err;
        EXPECT_NE(f.out.find("roadsmith: ran "), std::string::npos) << f.out;
        // The record a quit leaves: whole, current, and the level the events log last started or later.
        rs::Prefs prefs(db());
        // The settings are opened after wait() because a running game keeps a second user off its
        // database.
        const DataConvert::ReadResult r = DataConvert::Read(prefs.getString("Data"));
        ASSERT_TRUE(r.data) << "no record saved";
        EXPECT_TRUE(r.errors.empty());
        EXPECT_EQ(r.data->dataKey, 10320232);
        const std::string log = slurp(events());
        // Autoplay may have started several levels before the signal arrived, so the search runs
        // from the end of the log.
        const size_t last = log.rfind("\"level_start\",\"params\":{\"level\":\"");
        ASSERT_NE(last, std::string::npos);
        // atoi() starts just past the marker and stops at the closing quote, so a log ending in
        // level "3" gives 3.
        const int started = std::atoi(log.c_str() + last + std::strlen("\"level_start\",\"params\":{\"level\":\""));
        // The game may move on between its last log entry and the save. With 3 as the last started
        // level, the record may say 3 or more, and its checkpoint start must be at least 4.
        EXPECT_GE(r.data->level, started);
        EXPECT_GE(r.data->levelCheckpointStart, started + 1) << "the start of the level is in the record";
    }
}

// A figure preview far into its clip is reached frame by frame; a quit signal stops it with a
// message and no picture, as a run stops, instead of going unheard.
TEST_F(RunSafety, QuitSignalsStopALongPreview) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        const fs::path picture = dir_ / "girl.png";
        Child preview(dir_, "preview", {"preview", "--figure", "Girl1", "--time", "900000000", "--out", picture.string()},
                      {"SDL_VIDEODRIVER=offscreen"});
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        preview.signal(sig);
        const Finished f = preview.wait();
        EXPECT_TRUE(f.exited) << "ended by signal " << f.signal;
        EXPECT_EQ(f.code, 1) << f.err;
        EXPECT_NE(f.err.find("stopped by a signal"), std::string::npos) << f.err;
        EXPECT_FALSE(fs::exists(picture));
    }
}

TEST_F(RunSafety, ASecondInstanceOnTheSameDatabaseIsRefused) {
    Child first(dir_, "first", longRun());
    // The first run must hold the database before the second starts, or the second could be the
    // one that gets it.
    ASSERT_TRUE(eventually([&] { return levelStarted(); }));
    Child second(dir_, "second", {"--headless", "--frames", "10", "--prefs", db()});
    const Finished refused = second.wait();
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("another roadsmith is running on " + db()), std::string::npos) << refused.err;
    // The refusal comes before anything is printed to the standard output.
    EXPECT_TRUE(refused.out.empty()) << refused.out;
    // The first run is unharmed by the attempt: it still answers the signal and ends with 0.
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait().code, 0);
    // Once the first has gone, the database is free again.
    Child third(dir_, "third", {"--headless", "--frames", "10", "--prefs", db()});
    const Finished after = third.wait();
    EXPECT_EQ(after.code, 0) << after.err;
}

// A running game holds its database by the file itself: every name for it is refused, to a second
// game and to the prefs tools (the game's next save would overwrite what they change), and the
// game's log index lives in its own memory, not in a mapped file a full disk can fault.
TEST_F(RunSafety, WhileAGameRunsNoOtherNameForItsDatabaseGetsIn) {
    { rs::Prefs create(db()); }
    const fs::path symlink = dir_ / "link.db", hardLink = dir_ / "hard.db";
    fs::create_symlink(db(), symlink);
    fs::create_hard_link(db(), hardLink);
    Child game(dir_, "game", longRun());
    ASSERT_TRUE(eventually([&] { return levelStarted(); }));
    EXPECT_FALSE(fs::exists(db() + "-shm")) << "the log index is a mapped file";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string said;
    };
    std::vector<Case> cases;
    for (const fs::path& name : {fs::path(db()), symlink, hardLink}) {
        cases.push_back({"second game", {"--headless", "--frames", "10", "--prefs", name.string()},
                         "roadsmith: another roadsmith is running on " + name.string()});
        for (std::vector<std::string> prefs : {std::vector<std::string>{"set", "Data", "{}", "--type", "string"},
                                               std::vector<std::string>{"list"}}) {
            prefs.insert(prefs.begin(), "prefs");
            prefs.insert(prefs.end(), {"--prefs", name.string()});
            cases.push_back({"prefs", prefs, "roadsmith prefs: a game is running on " + name.string() + "; quit it first"});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.args.back());
        Child other(dir_, "other", c.args);
        const Finished f = other.wait();
        EXPECT_EQ(f.code, 1) << f.err;
        EXPECT_NE(f.err.find(c.said), std::string::npos) << f.err;
    }
    game.signal(SIGTERM);
    ASSERT_EQ(game.wait().code, 0);
    rs::Prefs prefs(db());
    EXPECT_TRUE(DataConvert::Read(prefs.getString("Data")).data) << "the game's record, not the refused \"{}\"";
}

// An I/O error is no verdict on the file: the start stops, and nothing is moved or written.
TEST_F(RunSafety, ADatabaseThatCannotBeReadStopsTheStartAndIsLeftAlone) {
    {
        rs::Prefs p(db());
        for (int i = 0; i < 400; ++i) p.setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    sqlite3* raw = nullptr;
    sqlite3_open(db().c_str(), &raw);
    sqlite3_exec(raw, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    const std::string before = slurp(db());
    rs::app::Options options;
    options.headless = true;
    options.frames = 10;
    options.prefsPath = db();
    std::ostringstream out, err;
    int code = 0;
    {
        rs::test::FailingVfs badSector(4096 * 5 + 10, -1);
        code = rs::app::runGame(options, out, err);
    }
    EXPECT_EQ(code, 1) << err.str();
    EXPECT_NE(err.str().find("roadsmith: stored settings " + db()), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("disk I/O error"), std::string::npos) << err.str();
    EXPECT_TRUE(slurp(db()) == before) << "the file is left as it was";
    EXPECT_FALSE(fs::exists(db() + ".damaged-1"));
}

TEST_F(RunSafety, ADamagedDatabaseIsMovedAsideAndTheGameStarts) {
    const std::string garbage(8192, '#');
    // The plain text has no SQLite header, so the file cannot be opened as a database. The stream
    // closes here, before the child starts.
    std::ofstream(db()) << garbage;
    Child game(dir_, "game", {"--headless", "--frames", "30", "--prefs", db()});
    const Finished f = game.wait();
    EXPECT_EQ(f.code, 0) << f.err;
    const std::string aside = db() + ".damaged-1";
    // Compared inside EXPECT_TRUE so that a failure prints the message and not two strings of 8192
    // characters.
    EXPECT_TRUE(slurp(aside) == garbage) << "the damaged file is kept as it was";
    EXPECT_NE(f.err.find(aside), std::string::npos) << f.err;
    rs::Prefs prefs(db());
    EXPECT_TRUE(DataConvert::Read(prefs.getString("Data")).data) << "the new database holds the new game";
}

TEST_F(RunSafety, AFinalSaveThatCannotBeWrittenFailsTheRunNamingTheDatabase) {
    // The database exists, and no file may grow past 4 KiB: the first page the save writes fails.
    { rs::Prefs create(db()); }
    Child game(dir_, "game", {"--headless", "--frames", "30", "--prefs", db()}, {}, 4096);
    const Finished f = game.wait();
    EXPECT_TRUE(f.exited) << "ended by signal " << f.signal;
    EXPECT_EQ(f.code, 1) << f.err;
    EXPECT_NE(f.err.find("the game could not be saved to " + db()), std::string::npos) << f.err;
}

TEST_F(RunSafety, ADatabaseLockedByAnotherProgramStopsTheStartNamingIt) {
    { rs::Prefs create(db()); }
    sqlite3* other = nullptr;
    sqlite3_open(db().c_str(), &other);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Child game(dir_, "game", {"--headless", "--frames", "30", "--prefs", db()});
    const Finished f = game.wait();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(f.code, 1) << f.err;
    EXPECT_NE(f.err.find("roadsmith: stored settings " + db() + ": cannot read the database: database is locked"),
              std::string::npos)
        << f.err;
}

// Every file a run writes besides the database: a write that fails ends the run with exit 1
// naming the file, never with a success line over an empty file.
TEST_F(RunSafety, OutputsThatCannotBeWrittenFailTheRunNamingTheFile) {
    const fs::path shots = dir_ / "shots";
    fs::create_directories(shots);
    // Pictures that land on a full device.
    for (int i = 1; i <= 6; ++i) fs::create_symlink("/dev/full", shots / ("shot_000" + std::to_string(i) + ".png"));
    const fs::path fifo = dir_ / "events.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::string> run{"--headless", "--frames", "120", "--prefs", db()};
    const auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = run;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string said;
    };
    const Case cases[] = {
        {"events", with({"--events", "/dev/full"}), "cannot write the events log /dev/full: No space left on device"},
        {"events FIFO nobody reads", with({"--events", fifo.string()}),
         "cannot open the events log " + fifo.string() + ": nothing is reading this FIFO"},
        {"sound", with({"--audio-out", "/dev/full"}), "cannot write the audio file /dev/full: No space left on device"},
        {"screenshots",
         with({"--screen", "90x200", "--screenshot-dir", shots.string(), "--screenshot-every", "0.5"}),
         "4 of 4 screenshots could not be written; the first: cannot write the picture " +
             (shots / "shot_0001.png").string() + ": No space left on device"},
        {"preview", {"preview", "--car", "Sedan", "--out", "/dev/full"},
         "cannot write the picture /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Child game(dir_, "game", c.args);
        const Finished f = game.wait();
        EXPECT_TRUE(f.exited) << "ended by signal " << f.signal;
        EXPECT_EQ(f.code, 1) << f.err;
        EXPECT_NE(f.err.find("roadsmith: "), std::string::npos) << f.err;
        EXPECT_NE(f.err.find(c.said), std::string::npos) << f.err;
        EXPECT_EQ(f.out.find("roadsmith: ran "), std::string::npos) << f.out;
        EXPECT_EQ(f.out.find("written to"), std::string::npos) << f.out;
    }
}

TEST_F(RunSafety, BadContentAndBadFilesStopTheStartWithAMessage) {
    // A level with a field of the wrong type, in a copy of the content.
    const fs::path content = copyContent();
    const fs::path level = content / "levels" / "Level_1.json";
    ASSERT_TRUE(replaceFirst(level, "\"isSellCar\": false", "\"isSellCar\": \"no\""));
    const std::string env = "ROADSMITH_CONTENT=" + content.string();
    // One bad start: what the program is given, and the pieces of text that must all appear in its
    // error output, in whatever order.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::vector<std::string> said;
    };
    // The first case puts a string where the level has a boolean. The second names a log inside
    // the folder "no", which is not created, so opening it fails.
    const Case cases[] = {
        {"bad level field", {"--headless", "--autoplay", "--frames", "600", "--prefs", db()}, {env},
         {"roadsmith: content: ", level.string(), "isSellCar"}},
        {"events file", {"--headless", "--frames", "5", "--prefs", db(), "--events", (dir_ / "no" / "ev").string()},
         {}, {"cannot open the events log " + (dir_ / "no" / "ev").string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Child game(dir_, "game", c.args, c.env);
        const Finished f = game.wait();
        // Tells a refusal from a crash: both are failures, but only a refusal ends by a normal
        // exit.
        EXPECT_TRUE(f.exited) << "ended by signal " << f.signal;
        EXPECT_EQ(f.code, 1) << f.err;
        for (const std::string& s : c.said) EXPECT_NE(f.err.find(s), std::string::npos) << f.err;
    }
}

// A start trusts an earlier check only for the very content it checked: a template broken after a
// good start is refused at the next one, and a damaged stamp is ignored and rewritten.
TEST_F(RunSafety, ABrokenTemplateIsRefusedEvenAfterAGoodStartLeftItsStamp) {
    const fs::path content = copyContent();
    const std::string env = "ROADSMITH_CONTENT=" + content.string();
    const std::vector<std::string> args{"--headless", "--frames", "5", "--prefs", db()};
    const fs::path stamp = db() + ".content-check";
    {
        Child game(dir_, "good", args, {env});
        const Finished f = game.wait();
        ASSERT_EQ(f.code, 0) << f.err;
    }
    // Kept as the reference: the same content must lead to the same stamp again, byte for byte.
    const std::string recorded = slurp(stamp);
    ASSERT_FALSE(recorded.empty()) << "a passed check leaves its stamp beside the settings";

    // The hex escape ends at the "g", which is no hex digit, so the file holds one control byte
    // and then the word.
    std::ofstream(stamp, std::ios::trunc) << "\x01garbage";
    {
        Child game(dir_, "garbage", args, {env});
        const Finished f = game.wait();
        EXPECT_EQ(f.code, 0) << f.err;
        EXPECT_EQ(slurp(stamp), recorded) << "a garbage stamp is checked past and replaced";
    }

    // A part no short run builds: only the check at the start can notice it.
    const fs::path part = content / "parts" / "Part_1.json";
    // The new entry goes in front of the existing components, so the problem is expected at index
    // 0 of the list.
    ASSERT_TRUE(replaceFirst(part, "\"components\": [", R"("components": [{"type": "NoSuchType"}, )"));
    // The stamp of the good content is still in place here, so this run would pass if the stamp
    // were believed without a look at the content.
    Child game(dir_, "broken", args, {env});
    const Finished f = game.wait();
    EXPECT_EQ(f.code, 1) << f.err;
    EXPECT_NE(f.err.find("roadsmith: content: " + part.string() + " at /components/0/type"), std::string::npos)
        << f.err;
}

// The start goes on while the content is checked; a one-frame run still waits for the verdict,
// reports the check's problems (not only the boot scene's own) and leaves neither stamp nor record.
TEST_F(RunSafety, AOneFrameRunOnBrokenContentReportsTheChecksVerdictAndKeepsNothing) {
    const fs::path content = copyContent();
    const fs::path part = content / "parts" / "Part_1.json";
    ASSERT_TRUE(replaceFirst(part, "\"components\": [", R"("components": [{"type": "NoSuchType"}, )"));
    // The old value moves to a made-up key "was", so the file stays valid JSON and only the type
    // of the first field is wrong.
    ASSERT_TRUE(replaceFirst(content / "scenes" / "Boot.json", "\"isDontDesTroyOnLoad\": ",
                             "\"isDontDesTroyOnLoad\": \"yes\", \"was\": "));

    Child game(dir_, "broken", {"--headless", "--frames", "1", "--prefs", db()},
               {"ROADSMITH_CONTENT=" + content.string()});
    const Finished f = game.wait();
    EXPECT_EQ(f.code, 1) << f.err;
    EXPECT_NE(f.err.find("roadsmith: content: " + part.string() + " at /components/0/type"), std::string::npos)
        << f.err;
    EXPECT_FALSE(fs::exists(db() + ".content-check")) << "a refused start leaves no stamp";
    rs::Prefs prefs(db());
    // Opening the settings here may create the database, so the test asks for the record and not
    // for the file.
    EXPECT_FALSE(prefs.has("Data")) << "a refused start saves no record";
}
