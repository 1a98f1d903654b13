/*
 * Feeds argument lists straight to parseOptions, without starting the game, and checks the result:
 * ok() with the filled options, or an error text. Good lines cover values at the edge of their
 * range and the defaults of options left out, subcommand lines cover words mixed with options, and
 * a table of bad lines fixes how each error text begins. A change to the wording, a limit or a
 * default in the parser has to be matched here.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

using rs::app::Options;
using rs::app::parseOptions;

TEST(Options, GoodCommandLines) {
    // Mixes the two spellings, \"--frames=120\" and a value as its own argument. The seed is 2^64
    // - 1, the largest 64-bit value, so a parser going through a signed or floating type would not
    // return it intact.
    auto r = parseOptions({"--headless", "--autoplay", "--levels", "3", "--frames=120", "--seed", "18446744073709551615",
                           "--prefs", "/tmp/p.db", "--events", "ev.jsonl", "--screen", "720x1280",
                           "--screenshot-dir", "shots", "--screenshot-every", "0.5", "--offline", "--audio-out", "mix.wav",
                           "--render-scale", "0.05"});
    ASSERT_TRUE(r.ok()) << r.error;
    const Options& o = r.options;
    EXPECT_EQ(o.command, Options::Command::Run);
    EXPECT_TRUE(o.headless && o.autoplay && o.offline);
    EXPECT_EQ(o.levels, 3);
    EXPECT_EQ(o.frames, 120);
    // Left out of the line above, since --frames and --seconds exclude each other.
    EXPECT_FALSE(o.seconds);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.prefsPath, "/tmp/p.db");
    EXPECT_EQ(o.eventsPath, "ev.jsonl");
    EXPECT_EQ(o.screenWidth, 720);
    // 720x1280 is exactly 16:9, the widest shape accepted, so this also tests that the limit
    // itself is allowed.
    EXPECT_EQ(o.screenHeight, 1280);
    EXPECT_EQ(o.screenshotDir, "shots");
    EXPECT_EQ(o.screenshotEvery, 0.5);
    EXPECT_EQ(o.audioOut, "mix.wav");
    // The f suffix matters: 0.05 as a double is not equal to the nearest float.
    EXPECT_EQ(o.renderScale, 0.05f) << "the smallest scale the renderer takes is accepted";
    EXPECT_EQ(o.ads, "watch") << "the test ads are watchable unless told otherwise";

    r = parseOptions({"--seconds", "2.5", "--ads", "none"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.ads, "none");
    EXPECT_EQ(r.options.seconds, 2.5);
    // The value a run gets when no --seed is given.
    EXPECT_EQ(r.options.seed, 1u);
    EXPECT_FALSE(r.options.screenWidth);
    EXPECT_FALSE(r.options.renderScale) << "unset: the run picks its own";
}

TEST(Options, SubcommandsTakeTheirWordsAndOptionsAnywhere) {
    auto r = parseOptions({"prefs", "set", "Fail time", "--prefs", "x.db", "3", "--type", "int"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.command, Options::Command::Prefs);
    // The options are lifted out from between the words, which keep their order. The key with a
    // space stays one word because the arguments arrive already split.
    EXPECT_EQ(r.options.arguments, (std::vector<std::string>{"set", "Fail time", "3"}));
    EXPECT_EQ(r.options.prefsPath, "x.db");
    EXPECT_EQ(r.options.prefsType, "int");

    // After \"--\" a leading dash no longer marks an option. Without it \"-5\" would be read as
    // one, as \"-x\" is among the bad lines.
    r = parseOptions({"prefs", "set", "k", "--type", "int", "--", "-5"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.arguments.back(), "-5");

    EXPECT_EQ(parseOptions({"check-content"}).options.command, Options::Command::CheckContent);
    EXPECT_FALSE(parseOptions({"--frames", "x", "--help"}).ok());  // a bad value is reported even with --help
    EXPECT_EQ(parseOptions({"--offline", "--help"}).options.command, Options::Command::Help);
}

TEST(Options, BadCommandLinesNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Several rows sit one step past a limit: the seed 18446744073709551616 is 2^64, 1000000001 is
    // a second over the cap, and 1080x1919 is a pixel short, as 1080 * 16 / 9 = 1920. The nan and
    // inf rows are there because both can parse as numbers, and nan slips through a plain \"is it
    // 0 or less\" test.
    const Case cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"-x"}, "unknown option '-x'"},
        {{"play"}, "unknown command 'play'"},
        {{"--frames"}, "--frames: missing value"},
        {{"--frames", "abc"}, "--frames: expected a whole number of at least 1, got 'abc'"},
        {{"--frames", "0"}, "--frames: expected a whole number of at least 1, got '0'"},
        {{"--frames", "12x"}, "--frames: expected a whole number of at least 1, got '12x'"},
        {{"--levels", "-1"}, "--levels: expected a whole number of at least 1, got '-1'"},
        {{"--levels", "99999999999"}, "--levels: expected a whole number of at least 1"},
        {{"--seconds", "-2"}, "--seconds: expected a number of seconds above 0, got '-2'"},
        {{"--seconds", "nan"}, "--seconds: expected a number of seconds above 0"},
        {{"--seconds", "inf"}, "--seconds: expected a number of seconds above 0"},
        {{"--seconds", "1e300"}, "--seconds: expected at most 1000000000 seconds, got '1e300'"},
        {{"--seconds", "1000000001"}, "--seconds: expected at most 1000000000 seconds"},
        {{"--time", "1e300"}, "--time: expected at most 1000000000 seconds, got '1e300'"},
        {{"--time", "-1"}, "--time: expected a number of seconds, 0 or more"},
        {{"--seed", "-5"}, "--seed: expected a whole number from 0"},
        {{"--seed", "18446744073709551616"}, "--seed: expected a whole number from 0"},
        {{"--screen", "1080"}, "--screen: expected WIDTHxHEIGHT in pixels, such as 1080x2400, got '1080'"},
        {{"--screen", "0x100"}, "--screen: expected WIDTHxHEIGHT"},
        {{"--screen", "100x"}, "--screen: expected WIDTHxHEIGHT"},
        {{"--screen", "100x200x3"}, "--screen: expected WIDTHxHEIGHT"},
        {{"--screen", "-100x200"}, "--screen: expected WIDTHxHEIGHT"},
        {{"--screen=99999x100"}, "--screen: expected WIDTHxHEIGHT"},
        {{"--screen", "1080x1080"}, "--screen: the game is laid out for a phone held upright, at least 16:9 tall such as "
                                    "1080x1920; 1080x1080 is too wide for its height"},
        {{"--screen", "500x400"}, "--screen: the game is laid out for a phone held upright"},
        {{"--screen", "1200x1080"}, "--screen: the game is laid out for a phone held upright"},
        {{"--screen", "1080x1919"}, "--screen: the game is laid out for a phone held upright"},
        {{"--screenshot-every", "1"}, "--screenshot-every: needs --screenshot-dir"},
        {{"--frames", "5", "--seconds", "1"}, "--frames and --seconds: give one of them"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--prefs="}, "--prefs: expected a path"},
        {{"--ads", "skip"}, "--ads: expected watch, fail or none, got 'skip'"},
        {{"prefs", "set", "k", "v", "--type", "bool"}, "--type: expected int, float or string, got 'bool'"},
        {{"--type", "int"}, "--type: only for 'prefs set'"},
        {{"--render-scale", "0"}, "--render-scale: expected a scale from 0.05 to 4, got '0'"},
        {{"--render-scale", "4.5"}, "--render-scale: expected a scale from 0.05 to 4"},
        {{"--render-scale", "half"}, "--render-scale: expected a scale from 0.05 to 4"},
    };
    for (const Case& c : cases) {
        const auto r = parseOptions(c.args);
        // Names just the first argument, so rows for the same option are told apart by the error
        // text printed on failure.
        SCOPED_TRACE(c.args[0]);
        // Stops the whole test, since an accepted line has no error text to compare.
        ASSERT_FALSE(r.ok());
        // rfind from position 0 can match only at the very start, so the message is a required
        // prefix. That lets a row leave out the tail, such as the \"got\" part, where another row
        // already covers it.
        EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << r.error;
    }
}
