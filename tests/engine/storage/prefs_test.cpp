/*
 * Tests a typed key-value store kept in a SQLite file, and the lock that keeps two games off the
 * same file. The fixture gives each test its own folder and collects log messages; a test then
 * opens the store, often closes it by leaving a block, and opens it again to see what reached the
 * disk. Damage, busy locks and odd rows are made behind the store's back, through raw sqlite3
 * connections, direct file writes or a failing file layer. Forked children play the processes that
 * are killed while writing or while holding the lock.
 */
#include "engine/storage/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <thread>

#include "engine/core/Log.h"
#include "engine/storage/InstanceLock.h"
#include "tests/FailingVfs.h"

namespace fs = std::filesystem;
using rs::PrefType;
using rs::Prefs;

namespace {

// A fresh folder per test; errors logged by Prefs are kept instead of printed.
class PrefsTest : public ::testing::Test {
protected:
    // The process id and test name keep runs apart. The folder is removed but not created here, so
    // tests also cover who makes it.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rs_prefs_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture goes away. Messages arrive as views and are copied into strings.
        previousSink_ = rs::log::setSink([this](rs::log::Level, std::string_view m) { logged_.emplace_back(m); });
    }
    void TearDown() override {
        rs::log::setSink(previousSink_);
        fs::remove_all(dir_);
    }
    // Lies one folder below dir_, so opening the store has to create more than one missing level.
    fs::path db() const { return dir_ / "nested" / "prefs.db"; }

    fs::path dir_;
    rs::log::Sink previousSink_;
    std::vector<std::string> logged_;
};

// Checks the file over a connection of its own, without Prefs. Gives "ok" for a sound file, the
// first problem found otherwise, or the connection's error text if no row comes back. The text is
// copied before finalize, which frees SQLite's buffer.
std::string integrityCheck(const fs::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    std::string verdict = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                                                        : sqlite3_errmsg(db);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return verdict;
}

}  // namespace

TEST_F(PrefsTest, ValuesOfEachTypeSurviveReopening) {
    {
        Prefs p(db());
        EXPECT_TRUE(p.setInt("Fail time", -7));
        EXPECT_TRUE(p.setInt("big", std::numeric_limits<int>::max()));
        EXPECT_TRUE(p.setFloat("TimePlayPro", 12.25f));
        EXPECT_TRUE(p.setFloat("tiny", 0.1f));
        EXPECT_TRUE(p.setString("Data", "{\"level\": 3}"));
        EXPECT_TRUE(p.setString("empty", ""));
        EXPECT_TRUE(p.setString("unicode", "k\xc3\xa4se \xe2\x9c\x93"));
    }
    Prefs p(db());
    EXPECT_EQ(p.getInt("Fail time"), -7);
    EXPECT_EQ(p.getInt("big"), std::numeric_limits<int>::max());
    EXPECT_EQ(p.getFloat("TimePlayPro"), 12.25f);
    EXPECT_EQ(p.getFloat("tiny"), 0.1f);
    EXPECT_EQ(p.getString("Data"), "{\"level\": 3}");
    // A stored empty string is a value, not a missing key, so the default must not be returned.
    EXPECT_EQ(p.getString("empty", "default"), "");
    EXPECT_EQ(p.getString("unicode"), "k\xc3\xa4se \xe2\x9c\x93");
    // The text is "0.1" and not the widened 0.10000000149, yet it reads back as the same float, as
    // checked above.
    EXPECT_EQ(p.entry("tiny")->value, "0.1");
    EXPECT_EQ(p.entry("Fail time")->value, "-7");
}

TEST_F(PrefsTest, SettingAgainReplacesValueAndType) {
    Prefs p(db());
    p.setString("k", "text");
    p.setInt("k", 5);
    auto e = p.entry("k");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, PrefType::Int);
    EXPECT_EQ(e->value, "5");
    // The key now holds an int, so a string read falls back to the default instead of returning
    // the old "text" or "5".
    EXPECT_EQ(p.getString("k", "none"), "none");
    EXPECT_EQ(p.keys().size(), 1u);
}

TEST_F(PrefsTest, HasDeleteAndSortedKeys) {
    Prefs p(db());
    EXPECT_FALSE(p.has("b"));
    EXPECT_EQ(p.getInt("b", 42), 42);
    p.setInt("b", 1);
    p.setFloat("a", 2);
    p.setString("C", "3");
    p.setString("a b", "4");
    EXPECT_TRUE(p.has("b"));
    // Keys sort by byte value: "C" (67) comes before "a" (97), and "a" before "a b" because it is
    // a prefix of it.
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"C", "a", "a b", "b"}));

    EXPECT_TRUE(p.deleteKey("b"));
    EXPECT_FALSE(p.has("b"));
    EXPECT_EQ(p.getInt("b", 9), 9);
    // Deleting a key that does not exist counts as success and, as the last check shows, logs
    // nothing.
    EXPECT_TRUE(p.deleteKey("never there"));
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"C", "a", "a b"}));

    EXPECT_TRUE(p.deleteAll());
    EXPECT_TRUE(p.keys().empty());
    EXPECT_FALSE(p.has("a"));
    EXPECT_TRUE(logged_.empty());
}

TEST_F(PrefsTest, ReadingAnotherTypeConvertsBetweenNumbersOnly) {
    Prefs p(db());
    p.setFloat("f", 3.9f);
    p.setFloat("neg", -3.9f);
    p.setFloat("huge", 1e20f);
    p.setFloat("nan", std::nanf(""));
    p.setInt("i", 7);
    p.setString("s", "12");

    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"f", 3, 3.9f, "dflt"},     // truncates toward zero
        {"neg", -3, -3.9f, "dflt"},
        {"huge", std::numeric_limits<int>::max(), 1e20f, "dflt"},  // clamps
        {"i", 7, 7.0f, "dflt"},
        {"s", -1, -1.0f, "12"},     // text never reads as a number
        {"missing", -1, -1.0f, "dflt"},
    };
    // The default passed is -1 or "dflt", so a row expecting one of those says the store refused
    // to convert.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(p.getInt(c.key, -1), c.asInt);
        EXPECT_EQ(p.getFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(p.getString(c.key, "dflt"), c.asString);
    }
    // NaN has no integer value, so the default is returned. It stays out of the table because NaN
    // never equals itself and the float comparison there would fail.
    EXPECT_EQ(p.getInt("nan", -1), -1);
}

TEST_F(PrefsTest, KeysAndValuesWithQuotesAndSqlAreStoredLiterally) {
    // Each string serves as a key and, with a suffix, as a value. The last one is built with an
    // explicit length of 10, since a plain literal would end at the NUL and leave only "nul".
    const std::string nasty[] = {
        "'); DROP TABLE prefs; --",
        "\" OR 1=1 --",
        "key with 'single' and \"double\" quotes",
        "%_*?\\",
        std::string("nul\0inside", 10),
    };
    {
        Prefs p(db());
        for (const std::string& s : nasty) EXPECT_TRUE(p.setString(s, s + " value"));
    }
    Prefs p(db());
    EXPECT_EQ(p.keys().size(), std::size(nasty));
    for (const std::string& s : nasty) {
        EXPECT_TRUE(p.has(s)) << s;
        EXPECT_EQ(p.getString(s), s + " value");
    }
    EXPECT_FALSE(p.has("%"));  // no pattern matching
    EXPECT_TRUE(p.deleteKey(nasty[0]));
    EXPECT_EQ(p.keys().size(), std::size(nasty) - 1);
}

TEST_F(PrefsTest, DefaultPathFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied before the first setenv, which may invalidate what getenv returned. oldXdg is used
    // later only to tell whether the variable was set at all.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";

    setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
    EXPECT_EQ(Prefs::defaultPath(), dir_ / "xdg" / "roadsmith" / "prefs.db");
    {
        Prefs p;  // creates the folders
        p.setInt("x", 1);
    }
    EXPECT_TRUE(fs::exists(dir_ / "xdg" / "roadsmith" / "prefs.db"));

    // Without XDG_DATA_HOME the path falls back to .local/share under HOME.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", (dir_ / "home").c_str(), 1);
    EXPECT_EQ(Prefs::defaultPath(), dir_ / "home" / ".local" / "share" / "roadsmith" / "prefs.db");

    // The environment belongs to the whole test process, so it is put back for the tests that
    // follow. XDG_DATA_HOME stays unset if it was unset before.
    setenv("HOME", savedHome.c_str(), 1);
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

TEST_F(PrefsTest, GarbageFileGivesAnErrorNamingThePath) {
    fs::create_directories(db().parent_path());
    // The 8192 bytes lack SQLite's header, which is what makes it answer "not a database" rather
    // than report corruption.
    std::ofstream(db()) << std::string(8192, 'x');
    try {
        Prefs p(db());
        FAIL() << "opened a file that is not a database";
    } catch (const rs::StorageError& e) {
        EXPECT_NE(std::string(e.what()).find(db().string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
    }
}

TEST_F(PrefsTest, DamagedPagesGiveAnErrorNamingThePath) {
    {
        Prefs p(db());
        // 400 values of 200 bytes are at least 80000 bytes, about 20 pages of 4096, so the
        // overwritten range holds real content.
        for (int i = 0; i < 400; ++i) p.setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    // Fold the log into the main file, then scribble over pages after the header.
    sqlite3* raw = nullptr;
    sqlite3_open(db().c_str(), &raw);
    // Pages still in the write-ahead log would be read from there and hide the damage, so the log
    // is emptied and its mode switched off first.
    sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    {
        std::fstream f(db(), std::ios::in | std::ios::out | std::ios::binary);
        // Junk covers bytes 4196 to 10195. With pages of 4096 bytes the first page, which holds
        // the header, stays whole, while the second and third are hit.
        f.seekp(4096 + 100);
        const std::string junk(6000, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    try {
        Prefs p(db());
        FAIL() << "opened a damaged database";
    } catch (const rs::StorageError& e) {
        EXPECT_NE(std::string(e.what()).find(db().string()), std::string::npos) << e.what();
    }
}

TEST_F(PrefsTest, UnopenablePathGivesAnErrorNamingThePath) {
    fs::create_directories(db());  // a folder where the file should be
    try {
        Prefs p(db());
        FAIL() << "opened a folder";
    } catch (const rs::StorageError& e) {
        EXPECT_NE(std::string(e.what()).find(db().string()), std::string::npos) << e.what();
    }
}

// A record is "<n>:" followed by (n % 97) * 50 copies of one letter; a torn write would break that.
static std::string record(int n) { return std::to_string(n) + ":" + std::string((n % 97) * 50, char('a' + n % 26)); }

// Takes the number before the colon, rebuilds the record from it and compares the whole text, so a
// cut or mixed value fails. For 3 the text must be "3:" and 150 times 'd'. Requiring n > 0 refuses
// text without a number, which atoi turns into 0.
static bool isWholeRecord(const std::string& text, int& n) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    n = std::atoi(text.substr(0, colon).c_str());
    return n > 0 && text == record(n);
}

TEST_F(PrefsTest, AWriterKilledMidLoopLeavesAConsistentFileAndAWholeValue) {
    { Prefs p(db()); }
    // The store was opened and closed before this point, so the file exists and no SQLite
    // connection is carried across the fork, which SQLite does not allow.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Prefs p(db());
        // The child never leaves this loop, so it cannot go on to run the parent's checks or later
        // tests.
        for (int n = 1;; ++n) {
            // The record goes first and the counter second; the checks after the kill rely on this
            // order.
            p.setString("record", record(n));
            p.setInt("counter", n);
        }
    }
    {
        // Wait until the child has written a good many values, then kill it mid-stream.
        Prefs watcher(db());
        // The deadline turns a stuck child into a failed check below instead of a test that hangs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (watcher.getInt("counter") < 200 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(integrityCheck(db()), "ok");
    Prefs p(db());
    int n = 0;
    EXPECT_TRUE(isWholeRecord(p.getString("record"), n)) << p.getString("record").substr(0, 40);
    // The counter was seen at 200 or more, and record 200 was written before it, so a smaller
    // number would mean a committed value was lost.
    EXPECT_GE(n, 200);
    const int counter = p.getInt("counter");
    // The kill can fall between the two writes, which leaves record n beside counter n - 1. A
    // wider gap or a counter ahead of the record would be wrong.
    EXPECT_TRUE(counter == n || counter == n - 1) << counter << " vs record " << n;
}

TEST_F(PrefsTest, TwoConnectionsShareTheFile) {
    Prefs a(db());
    Prefs b(db());
    a.setInt("shared", 1);
    // Both connections stay open, so a value cached by one and not refreshed would show up here,
    // and below when the type changes too.
    EXPECT_EQ(b.getInt("shared"), 1);
    b.setString("shared", "from b");
    EXPECT_EQ(a.getString("shared"), "from b");
    EXPECT_TRUE(logged_.empty());
}

namespace {
// Writes the kinds of damage a database file meets: not a database at all, and a sound header
// with pages overwritten.
void damage(const fs::path& path, bool pages) {
    // An ofstream does not create missing folders, and in the first kind of damage no store is
    // opened that would.
    fs::create_directories(path.parent_path());
    if (!pages) {
        std::ofstream(path) << std::string(8192, 'x');
        return;
    }
    {
        Prefs p(path);
        for (int i = 0; i < 400; ++i) p.setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    // The store is closed by now: leaving write-ahead mode only works while no other connection
    // has the file open.
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 + 100);
    const std::string junk(6000, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST_F(PrefsTest, ADamagedDatabaseIsMovedAsideAndANewOneStarts) {
    for (const bool pages : {false, true}) {
        SCOPED_TRACE(pages ? "damaged pages" : "not a database");
        // Both kinds of damage run inside one test, so files and messages of the first round are
        // cleared for the second.
        fs::remove_all(dir_);
        logged_.clear();
        damage(db(), pages);
        const std::string before = fileText(db());
        fs::path moved;
        std::unique_ptr<Prefs> p = Prefs::openRepairing(db(), &moved);
        ASSERT_TRUE(p);
        EXPECT_EQ(moved, fs::path(db().string() + ".damaged-1"));
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files on a
        // failure.
        EXPECT_TRUE(fileText(moved) == before) << "the damaged file is kept as it was";
        EXPECT_TRUE(p->keys().empty());
        EXPECT_TRUE(p->setInt("k", 1));
        ASSERT_FALSE(logged_.empty());
        // The last message logged must tell the user where the old file went.
        EXPECT_NE(logged_.back().find(moved.string()), std::string::npos) << logged_.back();
        // Closes the new database before its file is overwritten.
        p.reset();
        // A second damage does not overwrite the first copy.
        damage(db(), false);
        p = Prefs::openRepairing(db(), &moved);
        // The number is the next free one: .damaged-1 is taken, so this copy gets 2.
        EXPECT_EQ(moved, fs::path(db().string() + ".damaged-2"));
        EXPECT_TRUE(fs::exists(db().string() + ".damaged-1"));
    }
}

TEST_F(PrefsTest, OpenRepairingLeavesOtherErrorsAndSoundFilesAlone) {
    {
        Prefs p(db());
        p.setInt("kept", 7);
    }
    fs::path moved;
    // The temporary store closes at the end of this statement, before the folder is removed.
    EXPECT_EQ(Prefs::openRepairing(db(), &moved)->getInt("kept"), 7);
    EXPECT_TRUE(moved.empty());
    fs::remove_all(dir_);
    fs::create_directories(db());  // a folder is not damage: nothing is moved, the error stands
    EXPECT_THROW(Prefs::openRepairing(db(), &moved), rs::StorageError);
    EXPECT_TRUE(fs::is_directory(db()));
}

TEST_F(PrefsTest, ALockedDatabaseFailsAtOnceWithoutWaitAndSaysItIsBusy) {
    Prefs p(db());
    p.setInt("k", 1);
    sqlite3* other = nullptr;
    sqlite3_open(db().c_str(), &other);
    // BEGIN IMMEDIATE takes the write lock without writing anything and holds it until the COMMIT
    // below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // With a timeout of 0 the write gives up at once; a longer one would have it wait for a lock
    // that this same thread releases later.
    p.setBusyTimeout(0);
    const unsigned before = p.failures();
    EXPECT_FALSE(p.setInt("k", 2));
    EXPECT_EQ(p.failures(), before + 1);
    EXPECT_TRUE(p.lastFailureBusy());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The failure does not stick: once the lock is free, the same write goes through on the same
    // connection.
    EXPECT_TRUE(p.setInt("k", 2));
    EXPECT_EQ(p.getInt("k"), 2);
}

// The lock is the database file's identity: every name that reaches the same file is refused.
TEST_F(PrefsTest, OneGamePerDatabaseWhateverNameReachesIt) {
    // No database exists yet. Taking the lock has to create the file, or the hard link below could
    // not be made.
    rs::InstanceLock first(db());
    ASSERT_TRUE(first.held()) << first.error();
    // These paths differ from db() as text but lead to the same file, so comparing names would let
    // them through. other.db is the control case that must be allowed.
    const fs::path symlink = dir_ / "link.db", hardLink = dir_ / "hard.db", relative = dir_ / "nested" / ".." / "nested" / "prefs.db";
    fs::create_symlink(db(), symlink);
    fs::create_hard_link(db(), hardLink);
    struct Case {
        fs::path path;
        bool refused;
    };
    for (const Case& c : {Case{db(), true}, Case{symlink, true}, Case{hardLink, true}, Case{relative, true},
                          Case{dir_ / "other.db", false}}) {
        SCOPED_TRACE(c.path);
        rs::InstanceLock second(c.path);
        EXPECT_EQ(second.held(), !c.refused) << second.error();
        if (c.refused) {
            // The message repeats the path as the caller gave it, not the resolved one.
            EXPECT_EQ(second.error(), "another roadsmith is running on " + c.path.string());
        }
    }
    EXPECT_FALSE(fs::exists(db().string() + ".lock")) << "no lock file beside the database";
    // The trial locks in the loop are gone by now, and their closing must not release the first
    // one. POSIX record locks would behave that way, dropping as soon as the process closes any
    // descriptor of the file.
    rs::InstanceLock stillRefused(db());
    EXPECT_FALSE(stillRefused.held());
}

TEST_F(PrefsTest, ToolsShareADatabaseButNeverWithAGame) {
    using Use = rs::InstanceLock::Use;
    {
        rs::InstanceLock tool(db(), Use::Tool);
        // A tool on a missing database counts as holding the lock, so held() alone does not say
        // there is something to open; databaseExists() does.
        EXPECT_TRUE(tool.held()) << "nothing there: nothing to lock";
        EXPECT_FALSE(tool.databaseExists());
        EXPECT_FALSE(fs::exists(db().parent_path())) << "a tool makes nothing";
    }
    {
        rs::InstanceLock game(db(), Use::Game);
        ASSERT_TRUE(game.held());
        rs::InstanceLock tool(db(), Use::Tool);
        EXPECT_FALSE(tool.held());
        EXPECT_EQ(tool.error(), "a game is running on " + db().string() + "; quit it first");
    }
    // Kept on the heap so that the thread below can release it while this thread is inside the
    // game's constructor.
    auto tool = std::make_unique<rs::InstanceLock>(db(), Use::Tool);
    ASSERT_TRUE(tool->held());
    EXPECT_TRUE(rs::InstanceLock(db(), Use::Tool).held()) << "beside another tool";
    // A game starting while a tool works waits for it rather than taking it for a game.
    std::thread done([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        tool.reset();
    });
    // The constructor has to wait here for about 100 ms, until the thread lets the tool's lock go.
    rs::InstanceLock game(db(), Use::Game);
    // Joined before the check, since destroying a thread that is still joinable ends the program.
    done.join();
    EXPECT_TRUE(game.held()) << game.error();
}

TEST_F(PrefsTest, TheLockFollowsADamagedDatabaseToItsNewFile) {
    damage(db(), false);
    rs::InstanceLock lock(db());
    ASSERT_TRUE(lock.held());
    fs::path moved;
    // The lock belongs to a file, not to a name, so after the rename it would stay with the
    // damaged copy. Passing it in lets openRepairing move it to the new file.
    std::unique_ptr<Prefs> p = Prefs::openRepairing(db(), &moved, Prefs::Locking::Exclusive, &lock);
    ASSERT_FALSE(moved.empty());
    EXPECT_TRUE(lock.held());
    rs::InstanceLock second(db());
    EXPECT_FALSE(second.held()) << "the new database is locked, not only the one moved aside";
    rs::InstanceLock aside(moved);
    EXPECT_TRUE(aside.held()) << "the moved file is let go";
}

TEST_F(PrefsTest, AnInstanceLockEndsWithItsProcess) {
    fs::create_directories(db().parent_path());
    const pid_t child = fork();
    if (child == 0) {
        // The parent's probes hold it for moments: try until this process has it.
        auto held = std::make_unique<rs::InstanceLock>(db());
        while (!held->held()) {
            held = std::make_unique<rs::InstanceLock>(db());
            ::usleep(1000);
        }
        ::pause();  // killed below while holding the lock
        // If pause returns, _exit ends the child without running the rest of the test program or
        // its exit handlers.
        _exit(0);
    }
    // Wait until the child holds it, then kill it the hard way: the lock must not outlive it.
    bool childHeld = false;
    // At most 2000 tries with 5 ms between them, so roughly 10 seconds before giving up.
    for (int i = 0; i < 2000 && !childHeld; ++i) {
        // If the child does not hold the lock yet, this probe takes it and drops it again at the
        // end of the statement, which is why the child has to retry.
        childHeld = !rs::InstanceLock(db()).held();
        if (!childHeld) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Checked only after the kill and the wait, so a failure here leaves no child running.
    ASSERT_TRUE(childHeld) << "the child never took the lock";
    rs::InstanceLock after(db());
    EXPECT_TRUE(after.held()) << after.error();
}

namespace {
// A database of several pages folded into the main file, so every read goes to it.
void fillAndFold(const fs::path& path) {
    {
        Prefs p(path);
        for (int i = 0; i < 400; ++i) p.setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
}
}  // namespace

// A page that cannot be read says nothing about what the file holds: it is tried again, and if it
// still fails the open fails with the file as it was. Only what was read and found wrong is damage.
TEST_F(PrefsTest, AnUnreadablePageIsNotDamageAndLeavesTheFileAlone) {
    struct Case {
        const char* what;
        int failures;  // reads of the page that fail; -1: every one
        bool opens;
    };
    for (const Case c : {Case{"a bad sector", -1, false}, Case{"one failed read", 1, true}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fillAndFold(db());
        const std::string before = fileText(db());
        fs::path moved;
        std::unique_ptr<Prefs> p;
        // Offset 20490 lies in the sixth page of 4096 bytes (20480 to 24575), well inside a
        // database of about 20 pages. It has to be in place before the store is opened.
        rs::test::FailingVfs vfs(4096 * 5 + 10, c.failures);
        try {
            p = Prefs::openRepairing(db(), &moved, Prefs::Locking::Exclusive);
            EXPECT_TRUE(c.opens) << "opened past a page it could not read";
        } catch (const rs::StorageError& e) {
            EXPECT_FALSE(c.opens) << e.what();
            EXPECT_FALSE(e.damaged());
            EXPECT_NE(std::string(e.what()).find(db().string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("disk I/O error"), std::string::npos) << e.what();
            // The number of failed reads shows that the open was retried, and did not give up on
            // the first error.
            EXPECT_GE(vfs.failedReads(), Prefs::kReadAttempts) << "tried again before giving up";
        }
        EXPECT_TRUE(moved.empty()) << "moved aside to " << moved;
        EXPECT_FALSE(fs::exists(db().string() + ".damaged-1"));
        if (p) {
            // The last key written must still be there, so the single failed read cost no data.
            EXPECT_EQ(p->getString("key399"), std::string(200, 'v'));
        } else {
            // fileText reads through a plain stream and not through SQLite, so the failing reads
            // do not affect it.
            EXPECT_TRUE(fileText(db()) == before) << "the file is left as it was";
        }
    }
}

TEST_F(PrefsTest, TheGamesConnectionKeepsTheLogIndexOutOfSharedMemoryAndTheFileToItself) {
    const std::string shm = db().string() + "-shm";
    for (const auto locking : {Prefs::Locking::Shared, Prefs::Locking::Exclusive}) {
        const bool exclusive = locking == Prefs::Locking::Exclusive;
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        fs::remove_all(dir_);
        Prefs p(db(), locking);
        // A write makes sure the log is in use before the index file is looked for.
        ASSERT_TRUE(p.setString("Data", "{}"));
        // In write-ahead mode SQLite normally maps its index from the -shm file. A connection that
        // locks the file exclusively from the start keeps the index in its own memory, as nobody
        // else can need it.
        EXPECT_EQ(fs::exists(shm), !exclusive) << "a mapped index file beside the database";
        sqlite3* other = nullptr;
        sqlite3_open(db().c_str(), &other);
        // This connection has no busy timeout, so a locked file answers SQLITE_BUSY at once. In
        // shared mode the same query must not be refused as busy.
        const int rc = sqlite3_exec(other, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(rc == SQLITE_BUSY, exclusive) << rc;
        EXPECT_EQ(p.getString("Data"), "{}");
    }
}

TEST_F(PrefsTest, OpeningOnlyWhatExistsMakesNothing) {
    // A missing database gives null and no exception, so callers have to check the pointer.
    EXPECT_EQ(Prefs::openExisting(db()), nullptr);
    EXPECT_FALSE(fs::exists(db().parent_path())) << "no folder made";
    { Prefs(db()).setInt("k", 3); }
    std::unique_ptr<Prefs> p = Prefs::openExisting(db());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getInt("k"), 3);
}

TEST_F(PrefsTest, AnEntryKeepsTheBytesARowHoldsWhateverItsTypeSays) {
    { Prefs p(db()); }
    sqlite3* raw = nullptr;
    sqlite3_open(db().c_str(), &raw);
    // Prefs would not write such rows, since its setters keep type and value in step, so they go
    // in through raw SQL.
    ASSERT_EQ(sqlite3_exec(raw,
                           "INSERT INTO prefs VALUES ('int text', 'int', '{\"level\": 5}'), ('float text', 'float', "
                           "'abc'), ('int', 'int', 42), ('float', 'float', 2.5)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    Prefs p(db());
    struct Case {
        const char* key;
        const char* value;
        const char* stored;
    };
    for (const Case c : {Case{"int text", "0", "{\"level\": 5}"}, Case{"float text", "0", "abc"}, Case{"int", "42", "42"},
                         Case{"float", "2.5", "2.5"}}) {
        SCOPED_TRACE(c.key);
        const std::optional<rs::PrefEntry> e = p.entry(c.key);
        ASSERT_TRUE(e);
        // value follows the row's type and stored keeps the original text: an int row holding
        // {"level": 5} gives "0" and {"level": 5}. For sound rows both are the same.
        EXPECT_EQ(e->value, c.value);
        EXPECT_EQ(e->stored, c.stored);
    }
}
