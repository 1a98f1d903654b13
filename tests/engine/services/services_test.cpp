/*
 * Exercises the services an engine hands out: events logged through analytics and attribution end
 * up as JSON lines in one file, remote config values load from a JSON file and take effect in a
 * second step, and review callbacks arrive on engine ticks. The tests that make a file build its
 * path from a name and the process id, and remove it at the end. Game time moves only when a test
 * calls tick, so the frame and time in a line are exact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/services/Services.h"

namespace {

// Parses line by line, so a blank or broken line throws and fails the test. ordered_json keeps the
// keys in file order, which the exact dump comparison needs.
std::vector<nlohmann::ordered_json> readLines(const std::string& path) {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()))).string();
}

TEST(EventLogTest, EventsKeepParameterOrderAndTypes) {
    const std::string path = tempPath("events");
    std::filesystem::remove(path);
    {
        // The engine is destroyed at the end of this block, before the file is read back.
        rs::Engine e;
        rs::Services& s = e.system<rs::Services>();
        s.eventLog().open(path);
        s.analytics().logEvent("level_complete", {{"level", std::string("3")}, {"timeplayed", int64_t{12}}});
        s.analytics().logEvent("end_loading", {{"duration", 5.25}});
        s.attribution().logEvent("af_inters_displayed", {});
    }
    const auto lines = readLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].dump(), R"({"event":"level_complete","params":{"level":"3","timeplayed":12},"frame":0,"time":0.0})")
        << "name, parameters in order, then the frame and the scaled game time";
    EXPECT_EQ(lines[1]["params"]["duration"].get<double>(), 5.25);
    EXPECT_EQ(lines[2]["attribution"], "af_inters_displayed");
    std::filesystem::remove(path);
}

TEST(EventLogTest, ALineThatCannotBeWrittenIsKeptAsAnErrorNamingTheFile) {
    rs::EventLog log;
    // /dev/full opens normally and refuses each write with "no space left", so the error can only
    // appear after a write.
    ASSERT_TRUE(log.open("/dev/full"));
    EXPECT_TRUE(log.error().empty());
    log.write({{"event", "level_start"}});
    log.write({{"event", "level_complete"}});
    EXPECT_EQ(log.linesWritten(), 2);
    EXPECT_EQ(log.error(), "cannot write the events log /dev/full: No space left on device");
}

TEST(RemoteConfigTest, FileValuesAfterActivationOnly) {
    const std::string path = tempPath("remote");
    std::ofstream(path) << R"({"Ads_Level": 4, "IsAppReview": true, "timeWatchAds": "30"})";
    rs::FileRemoteConfig rc(path);
    bool ok = false;
    rc.fetch(0, [&](bool r) { ok = r; });
    EXPECT_TRUE(ok);
    EXPECT_EQ(rc.getLong("Ads_Level", 9), 9) << "fetched values apply only once activated";
    rc.activate();
    EXPECT_EQ(rc.getLong("Ads_Level", 9), 4);
    EXPECT_TRUE(rc.getBool("IsAppReview", false));
    EXPECT_EQ(rc.getLong("timeWatchAds", 0), 30);
    EXPECT_EQ(rc.getLong("missing", 7), 7);
    // Unusable files fail the fetch and leave the active values alone.
    for (const std::string& bad : {std::string("not json"), "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}"}) {
        std::ofstream(path, std::ios::trunc) << bad;
        // Starts as true, so only a callback that reports failure can make it false.
        ok = true;
        rc.fetch(0, [&](bool r) { ok = r; });
        EXPECT_FALSE(ok) << bad.substr(0, 20);
        rc.activate();
        EXPECT_EQ(rc.getLong("Ads_Level", 9), 4);
    }
    std::filesystem::remove(path);
}

TEST(ReviewTest, CompletesOnALaterFrame) {
    rs::Engine e;
    rs::Services& s = e.system<rs::Services>();
    int requestError = -1, launchError = -1;
    s.review().requestReviewFlow([&](int err, std::shared_ptr<rs::ReviewInfo> info) {
        requestError = err;
        s.review().launchReviewFlow(info, [&](int err2) { launchError = err2; });
    });
    EXPECT_EQ(requestError, -1);
    e.tick(1.0 / 60);
    EXPECT_EQ(requestError, 0);
    // The launch was asked for inside the first callback, during a tick, and must wait for the
    // next one.
    EXPECT_EQ(launchError, -1);
    e.tick(1.0 / 60);
    EXPECT_EQ(launchError, 0);
}

}  // namespace
