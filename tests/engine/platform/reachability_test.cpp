#include "engine/platform/Reachability.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/core/Screen.h"

TEST(Reachability, ForcedOffWinsThenOverrideThenHost) {
    rs::Engine engine;
    auto& net = engine.system<rs::Reachability>();
    bool host = true;
    net.setProbe([&] { return host; });
    net.setRecheckInterval(0.0);

    EXPECT_TRUE(net.reachable());
    host = false;
    EXPECT_FALSE(net.reachable());

    net.setOverride(true);
    EXPECT_TRUE(net.reachable());
    net.setForcedOffline(true);
    EXPECT_FALSE(net.reachable());
    net.setForcedOffline(false);
    net.setOverride(std::nullopt);
    EXPECT_FALSE(net.reachable());
}

TEST(Reachability, AsksTheHostAtMostOncePerInterval) {
    rs::Engine engine;
    auto& net = engine.system<rs::Reachability>();
    int asked = 0;
    net.setProbe([&] {
        ++asked;
        return true;
    });
    for (int i = 0; i < 100; ++i) net.reachable();
    EXPECT_EQ(asked, 1);
    net.setRecheckInterval(0.0);
    net.reachable();
    EXPECT_EQ(asked, 2);
}

// The interval runs on the engine's clock (headless, the driver's), never the wall clock: frames
// decide when the host is asked again, however long or short they take.
TEST(Reachability, TheIntervalRunsOnTheEnginesClock) {
    rs::Engine engine;
    auto& net = engine.system<rs::Reachability>();
    int asked = 0;
    net.setProbe([&] {
        ++asked;
        return true;
    });
    const struct {
        int frames;  // of 1/60 s each, before the next question
        int asked;   // host questions so far
    } steps[] = {{0, 1}, {59, 1}, {2, 2}, {30, 2}, {31, 3}};
    for (const auto& s : steps) {
        engine.runFrames(s.frames);
        net.reachable();
        EXPECT_EQ(asked, s.asked) << "after " << engine.time().frameCount << " frames";
    }
}

TEST(Reachability, HostCheckAnswersWithoutAProbe) {
    rs::Engine engine;
    auto& net = engine.system<rs::Reachability>();
    // The answer depends on the machine; both calls must agree and not fail.
    EXPECT_EQ(net.reachable(), rs::Reachability::hostHasNetwork());
}

TEST(DeviceProfile, PhoneAndScaledProfilesConfigureTheScreen) {
    rs::Engine engine;
    auto& screen = engine.system<rs::Screen>();

    rs::DeviceProfile::phone().applyTo(engine);
    EXPECT_EQ(screen.width(), 1080);
    EXPECT_EQ(screen.height(), 2400);
    // The safe area is x, y, width and height: the insets of 96 and 48 leave 2256 of the 2400
    // rows.
    EXPECT_EQ(screen.safeArea(), rs::Vec4(0, 96, 1080, 2400 - 96 - 48));

    const rs::DeviceProfile small = rs::DeviceProfile::sized(540, 1200);
    EXPECT_EQ(small.name, "540x1200");
    small.applyTo(engine);
    EXPECT_EQ(screen.width(), 540);
    // Half the phone's size halves the insets too, to 48 and 24, which leaves 1128 rows.
    EXPECT_EQ(screen.safeArea(), rs::Vec4(0, 48, 540, 1200 - 48 - 24));
}
