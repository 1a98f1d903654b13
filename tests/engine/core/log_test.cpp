/*
 * Checks which messages reach stderr at each minimum level and which levels an installed sink
 * receives. The fixture saves the minimum level before each test and puts it back afterwards,
 * because that setting belongs to the logger and would carry over into the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace rs {
namespace {

class LogLevels : public ::testing::Test {
protected:
    void TearDown() override { log::setMinimumLevel(previous_); }
    log::Level previous_ = log::minimumLevel();
};

TEST_F(LogLevels, StderrShowsNoticesWarningsAndErrorsUnlessAskedForInformationToo) {
    EXPECT_EQ(log::minimumLevel(), log::Level::Notice) << "the default";
    const struct {
        log::Level minimum;
        const char* expected;
    } cases[] = {
        {log::Level::Notice, "n\nwarning: w\nerror: e\n"},
        {log::Level::Info, "i\nn\nwarning: w\nerror: e\n"},
        {log::Level::Error, "error: e\n"},
    };
    for (const auto& c : cases) {
        log::setMinimumLevel(c.minimum);
        ::testing::internal::CaptureStderr();
        log::info("i");
        log::notice("n");
        log::warning("w");
        log::error("e");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
    }
}

TEST_F(LogLevels, ASinkHearsEveryLevel) {
    std::vector<log::Level> heard;
    // The sink holds a reference to the local vector, so the old sink has to be back before heard
    // goes out of scope.
    const log::Sink old = log::setSink([&](log::Level l, std::string_view) { heard.push_back(l); });
    log::info("i");
    log::error("e");
    log::setSink(old);
    EXPECT_EQ(heard, (std::vector<log::Level>{log::Level::Info, log::Level::Error}));
}

}  // namespace
}  // namespace rs
