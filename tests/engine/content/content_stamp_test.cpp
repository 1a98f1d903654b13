/*
 * Exercises contentVersion and CheckStamp on a small content tree in a temporary folder.
 * contentVersion turns the tree and a salt into one string; CheckStamp records such a string in a
 * file and later tells whether a given one matches it. The tests pin down which changes give
 * another version, that the empty version is neither recorded nor matched, and that damaged stamp
 * files are refused. Stamp files lie beside the tree, not in it, so recording one leaves the
 * version as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <functional>

#include "engine/content/ContentStamp.h"

namespace {

namespace fs = std::filesystem;
using rs::CheckStamp;
using rs::contentVersion;

class ContentVersion : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() /
              ("rs_stamp_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first lets a test call SetUp again halfway through to get the original two
        // files back.
        fs::remove_all(dir);
        fs::create_directories(dir / "tree" / "levels");
        write("levels/Level_1.json", R"({"name": "Level_1"})");
        write("registry.json", R"({"levels": ["Level_1"]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before a version is taken.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / "tree" / name) << text; }
    std::string version(std::string_view salt = "program 1") const { return contentVersion(dir / "tree", salt); }
    fs::path dir;
};

// Every change that can make content pass or fail the check gives another version, an edit that
// keeps a file's size and time too; reading the tree again without a change gives the same one.
TEST_F(ContentVersion, ChangesWithEveryFileAndTheSaltOnly) {
    const std::string before = version();
    EXPECT_EQ(version(), before) << "stable while nothing changes";
    EXPECT_NE(version("program 2"), before) << "another checker";

    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
    };
    const fs::path level = dir / "tree" / "levels" / "Level_1.json";
    const Case cases[] = {
        {"a file's size", [](const fs::path& f) { std::ofstream(f) << R"({"name": "Level_2"} )"; }},
        {"an edit that keeps the file's size and time",
         [](const fs::path& f) {
             // Level_7 is as long as Level_1, and the old time is put back after the write, so the
             // bytes alone tell the two apart.
             const auto time = fs::last_write_time(f);
             std::ofstream(f) << R"({"name": "Level_7"})";
             fs::last_write_time(f, time);
         }},
        {"a new file", [this](const fs::path&) { write("levels/Level_2.json", "{}"); }},
        {"a file renamed", [](const fs::path& f) { fs::rename(f, f.parent_path() / "Level_9.json"); }},
        {"a file removed", [](const fs::path& f) { fs::remove(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the original tree; without this the removed or renamed file would
        // still be gone in the next case.
        SetUp();
        const std::string fresh = version();
        c.change(level);
        EXPECT_NE(version(), fresh);
    }

    SetUp();
    const std::string fresh = version();
    fs::last_write_time(level, fs::last_write_time(level) + std::chrono::seconds(3));
    EXPECT_EQ(version(), fresh) << "a file touched but not changed needs no check";
}

TEST_F(ContentVersion, ATreeThatCannotBeWalkedHasNoVersionAndNoStampVouchesForIt) {
    EXPECT_EQ(contentVersion(dir / "nowhere", "program 1"), "");
    const CheckStamp stamp(dir / "stamp");
    stamp.record("");
    EXPECT_FALSE(fs::exists(stamp.file())) << "no version is recorded";
    std::ofstream(stamp.file()) << "content-check 1 \n";
    EXPECT_FALSE(stamp.matches("")) << "nor matched";
}

// A stamp vouches for exactly the version it recorded; anything else in the file is ignored.
TEST_F(ContentVersion, AStampMatchesOnlyTheVersionItRecorded) {
    const CheckStamp stamp(dir / "p.db.content-check");
    EXPECT_FALSE(stamp.matches(version())) << "no stamp yet";
    stamp.record(version());
    EXPECT_TRUE(stamp.matches(version()));
    EXPECT_FALSE(stamp.matches(version("program 2")));

    const std::string good = version();
    // Two entries hold the right version behind the numbers 1 and 3, so the version alone is not
    // enough for a match.
    const std::string garbage[] = {"", "garbage", good, "content-check 1 " + good, "content-check 1 " + good + "\nmore\n",
                                   "content-check 1 " + good + "\n", "content-check 3 " + good + "\n",
                                   std::string(4096, 'x')};
    for (const std::string& text : garbage) {
        SCOPED_TRACE(text.substr(0, 40));
        std::ofstream(stamp.file(), std::ios::trunc) << text;
        EXPECT_FALSE(stamp.matches(good));
    }
    fs::remove(stamp.file());
    fs::create_directories(stamp.file());
    EXPECT_FALSE(stamp.matches(good)) << "a folder in its place";
    stamp.record(good);
    EXPECT_FALSE(stamp.matches(good)) << "recording over a folder fails quietly";
    // The two entries are the tree and the folder at the stamp's path; a third would be a leftover
    // of the failed record.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary file is left";
}

}  // namespace
