/*
 * Checks the preview command in two stages: first that its options parse or are refused, then that
 * runPreview really draws pictures into a temporary directory. The drawing tests run inside this
 * process, so the fixture prepares SDL video once for the suite and a fresh directory for each
 * test. Its run helper sends the words through the same parser before drawing, and the results are
 * judged by exit code, error text and the picture files.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/Options.h"
#include "app/PreviewCommand.h"

namespace fs = std::filesystem;
using namespace rs::app;

namespace {

TEST(PreviewOptions, ReadTheCarPartsColourAndPicture) {
    ParseResult r = parseOptions({"preview", "--car", "Jeep", "--parts", "Part_12,Part_40", "--color", "ff8800",
                                  "--dirty", "--out", "a.png"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.command, Options::Command::Preview);
    EXPECT_EQ(r.options.car, "Jeep");
    // The list is split at the commas and keeps its order.
    EXPECT_EQ(r.options.parts, (std::vector<std::string>{"Part_12", "Part_40"}));
    EXPECT_EQ(r.options.color, 0xFF8800u);
    EXPECT_TRUE(r.options.dirty);
    EXPECT_EQ(r.options.outPath, "a.png");

    // Each row holds a fragment to be found anywhere in the error. The rows cover required options
    // left out, malformed values, and options used with the wrong kind of preview. "Part_1," is
    // refused because the trailing comma leaves an empty name behind it.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } bad[] = {
        {{"preview", "--out", "a.png"}, "needs --car"},
        {{"preview", "--car", "Jeep"}, "needs --out"},
        {{"preview", "--car", "Jeep", "--out", "a.png", "--color", "orange"}, "RRGGBB"},
        {{"preview", "--car", "Jeep", "--out", "a.png", "--parts", "Part_1,"}, "separated by commas"},
        {{"--car", "Jeep"}, "only for 'preview'"},
        {{"preview", "--car", "Jeep", "--figure", "Zombie", "--out", "a.png"}, "--car TYPE or --figure NAME"},
        {{"preview", "--figure", "Zombie", "--dirty", "--out", "a.png"}, "only for a car preview"},
        {{"preview", "--car", "Jeep", "--clip", "Die", "--out", "a.png"}, "only with --figure"},
        {{"preview", "--figure", "Zombie", "--time", "-1", "--out", "a.png"}, "0 or more"},
    };
    for (const auto& c : bad) {
        r = parseOptions(c.args);
        // An empty error contains none of the fragments, so a line accepted without an error text
        // fails here too.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

class PreviewRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The final 0 keeps a video driver already chosen in the environment. This must come
        // before SDL's video starts, since that is when the variable is read.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Held for the whole process so the GL driver stays loaded after the preview's window
        // closes: unloading it hides Mesa's process-long allocations from the leak checker.
        static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        (void)videoUp;
    }
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the name, so TearDown must clear it between them.
        dir_ = fs::temp_directory_path() / ("rs-preview-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Mesa's shader cache goes into the same directory and is deleted with it, rather than
        // staying in the user's cache.
        setenv("MESA_SHADER_CACHE_DIR", dir_.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Takes the words after "preview" and adds a preferences path inside the test's directory. The
    // parse check is an EXPECT because GoogleTest's fatal assertions cannot be used in a function
    // that returns a value. Ordinary output is dropped; the error text is handed back only if
    // asked for.
    int run(std::vector<std::string> args, std::string* err = nullptr) {
        args.insert(args.begin(), "preview");
        args.insert(args.end(), {"--prefs", (dir_ / "p.db").string()});
        const ParseResult r = parseOptions(args);
        EXPECT_TRUE(r.ok()) << r.error;
        std::ostringstream out, e;
        const int code = runPreview(r.options, out, e);
        if (err) *err = e.str();
        return code;
    }
    fs::path dir_;
};

TEST_F(PreviewRun, WritesAPictureOfADressedCarAndRefusesUnknownNames) {
    const fs::path png = dir_ / "jeep.png";
    std::string err;
    ASSERT_EQ(run({"--car", "Jeep", "--parts", "Part_1,Part_3,Part_10", "--color", "3366FF", "--dirty",
                   "--screen", "160x160", "--out", png.string()},
                  &err),
              0)
        << err;
    // The size only rules out an empty or stub file; what the picture looks like is not compared.
    EXPECT_GT(fs::file_size(png), 1000u);

    // "Sedan" is not among the words passed, so finding it shows that the refusal suggests known
    // cars.
    EXPECT_EQ(run({"--car", "Hovercraft", "--out", png.string()}, &err), kExitUsage);
    EXPECT_NE(err.find("Sedan"), std::string::npos) << err;
    EXPECT_EQ(run({"--car", "Bike", "--parts", "Part_999", "--out", png.string()}, &err), kExitUsage);
    EXPECT_NE(err.find("Part_999"), std::string::npos) << err;
}

TEST_F(PreviewRun, DrawsACharacterMidClipAndRefusesUnknownFiguresAndClips) {
    const fs::path start = dir_ / "start.png", fallen = dir_ / "fallen.png";
    std::string err;
    // The same clip is drawn at 0 and at 1.5 seconds. The second run spells the figure
    // "Char_Zombie", so both forms of the name must be accepted.
    ASSERT_EQ(run({"--figure", "Zombie", "--clip", "Die", "--time", "0", "--screen", "120x120", "--out", start.string()}, &err), 0)
        << err;
    ASSERT_EQ(run({"--figure", "Char_Zombie", "--clip", "Die", "--time", "1.5", "--screen", "120x120", "--out",
                   fallen.string()},
                  &err),
              0)
        << err;
    // Reads the whole file as raw bytes; the empty braces stand for the end-of-stream iterator.
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_NE(bytes(start), bytes(fallen)) << "the clip moved the figure between the two times";

    // As with the cars, "Dapperman" can only come from the refusal's own list of names. An unknown
    // clip is instead named back to the user.
    EXPECT_EQ(run({"--figure", "Robot", "--out", start.string()}, &err), kExitUsage);
    EXPECT_NE(err.find("Dapperman"), std::string::npos) << err;
    EXPECT_EQ(run({"--figure", "Zombie", "--clip", "Moonwalk", "--out", start.string()}, &err), kExitUsage);
    EXPECT_NE(err.find("Moonwalk"), std::string::npos) << err;
}

}  // namespace
