/*
 * Checks that OutputFile reports each failed open, write or close as false with a message, and
 * that good writes land at the right place. The tests use real POSIX objects, such as a FIFO,
 * /dev/full and a file size limit, to provoke the failures. The fixture gives each test its own
 * temporary directory and removes it afterwards.
 */
#include "engine/core/OutputFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using rs::OutputFile;

namespace {

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side apart. Clearing
        // the directory first removes leftovers from an earlier run that had the same id.
        dir_ = fs::temp_directory_path() / ("rs_output_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Reads in binary so the bytes compare exactly. A file that cannot be opened yields an empty
    // string.
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path dir_;
};

}  // namespace

TEST_F(OutputFileTest, BadOutputPathsFailNamingTheFileAndWhy) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        bool opens;       // the failure comes only with the first write
        const char* said;
    };
    const Case cases[] = {
        {"/dev/full", true, "cannot write the log /dev/full: No space left on device"},
        {(dir_ / "missing" / "x").string(), false, "No such file or directory"},
        {dir_.string(), false, "Is a directory"},
        // Without the non-blocking open this waits for a reader forever.
        {fifo.string(), false, "nothing is reading this FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        OutputFile f;
        EXPECT_EQ(f.open(c.path, OutputFile::Mode::Append, "the log"), c.opens);
        if (c.opens) {
            // /dev/full opens normally but refuses each write with "no space left", so the error
            // can first appear here.
            EXPECT_FALSE(f.write("line\n"));
        }
        // Close must also report failure when the open itself failed, not just after a bad write.
        EXPECT_FALSE(f.close());
        EXPECT_NE(f.error().find(c.path), std::string::npos) << f.error();
        EXPECT_NE(f.error().find(c.said), std::string::npos) << f.error();
    }
}

TEST_F(OutputFileTest, TheFirstFailureIsKeptAndNothingMoreIsWritten) {
    OutputFile f;
    ASSERT_TRUE(f.open("/dev/full", OutputFile::Mode::Truncate));
    EXPECT_FALSE(f.write("a"));
    // Copied now, so the later comparisons show that neither the further writes nor close replaced
    // the message.
    const std::string first = f.error();
    EXPECT_FALSE(f.write("b"));
    EXPECT_FALSE(f.writeAt(0, "c"));
    EXPECT_EQ(f.error(), first);
    EXPECT_FALSE(f.close());
    EXPECT_EQ(f.error(), first);
}

TEST_F(OutputFileTest, AppendKeepsWhatWasThereAndWriteAtFillsInAHeader) {
    const fs::path log = dir_ / "events.jsonl";
    // The temporary stream closes at the end of this statement, so the old line is on disk before
    // the append begins.
    std::ofstream(log) << "old\n";
    {
        OutputFile f;
        ASSERT_TRUE(f.open(log.string(), OutputFile::Mode::Append));
        EXPECT_TRUE(f.write("new\n"));
        EXPECT_TRUE(f.close());
    }
    EXPECT_EQ(slurp(log), "old\nnew\n");

    const fs::path wav = dir_ / "x.bin";
    OutputFile f;
    ASSERT_TRUE(f.open(wav.string(), OutputFile::Mode::Truncate));
    EXPECT_TRUE(f.seekable());
    EXPECT_TRUE(f.write("0000body"));
    // Overwrites the first four of eight bytes. The next write must continue at offset 8, not 4,
    // which gives "HEADbody!".
    EXPECT_TRUE(f.writeAt(0, "HEAD"));
    EXPECT_TRUE(f.write("!"));
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(f.error().empty()) << f.error();
    EXPECT_EQ(slurp(wav), "HEADbody!");
}

// A file size limit stands in for a disk that fills part-way through a write: the first bytes
// land, then the kernel refuses the rest.
TEST_F(OutputFileTest, AWriteCutShortByAFullDiskIsAFailure) {
    const fs::path path = dir_ / "big.png";
    // The size limit and the ignored signal apply to the whole process, so they are confined to a
    // child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills the process at the limit; ignored, the write returns an
        // error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16 * 1024, 16 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Asks for 64 KiB under a 16 KiB limit, so a quarter of the data lands before the refusal.
        const std::string error = OutputFile::writeWhole(path.string(), std::string(64 * 1024, 'x'), "the picture");
        const bool named = error.find("cannot write the picture " + path.string() + ": File too large") == 0;
        ::_exit(error.empty() ? 1 : named ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the short write passed as success; 2: the message lacks the file";
    EXPECT_EQ(fs::file_size(path), 16u * 1024) << "the limit was reached part-way";
}
