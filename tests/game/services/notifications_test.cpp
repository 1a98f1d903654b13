// The daily reminders, driven through the manager's own life-cycle handlers on the local clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/services/Services.h"
#include "game/services/NotificationManager.h"
#include "game/services/NotificationSupport.h"

namespace {

// Local time in a zone, set for one test and put back after.
class Zone {
public:
    explicit Zone(const char* tz) {
        // The old value is copied because the setenv below may invalidate the pointer from getenv.
        // had_ keeps an unset variable apart from one set to an empty text.
        if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone() {
        had_ ? setenv("TZ", saved_.c_str(), 1) : unsetenv("TZ");
        tzset();
        // The clock is shared by all tests in the process, so a fixed time left in it would leak
        // into the next one.
        NotificationSupport::clock = [] { return std::time(nullptr); };
    }

private:
    std::string saved_;
    bool had_ = false;
};

std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime work out from the zone whether summer time applies at that
    // moment.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class Reminders : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("rs_reminders_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // Set before the manager is created, so its stored values come from this directory and not
        // from an earlier run.
        e.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
        manager = &e.createGameObject("NotificationManager").addComponent<NotificationManager>();
        // One frame lets the manager start before the tests call its handlers directly.
        e.tick(1.0 / 60);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::vector<rs::ScheduledNotification> scheduled() { return e.system<rs::Services>().notifications().scheduled(); }

    std::filesystem::path dir;
    rs::Engine e;
    NotificationManager* manager = nullptr;
};

TEST_F(Reminders, APauseSchedulesTheDaysStillAheadAtNoonAndNine) {
    Zone zone("Europe/Paris");
    // Thirty days with two reminders each make 60. A second before noon all are ahead; a second
    // after noon today's first is gone, leaving 59 from 21:00; at 22:00 both are gone, leaving 58
    // from tomorrow noon.
    struct Case { int hour, minute, second; size_t count; int firstDay, firstHour; };
    for (const Case c : {Case{11, 59, 59, 60, 0, 12}, Case{12, 0, 1, 59, 0, 21}, Case{22, 0, 0, 58, 1, 12}}) {
        const std::time_t now = localTime(2027, 6, 10, c.hour, c.minute, c.second);
        // Captures the time by value, since the clock outlives this round of the loop.
        NotificationSupport::clock = [now] { return now; };
        manager->onApplicationPause(false);  // back in front: nothing left from the last pause
        manager->onApplicationPause(true);
        const auto list = scheduled();
        // An assertion rather than an expectation, because front() and back() below need a list
        // that is not empty.
        ASSERT_EQ(list.size(), c.count) << c.hour << ":" << c.minute << ":" << c.second;
        EXPECT_EQ(rs::localMinute(list.front().fireTime),
                  rs::localMinute(localTime(2027, 6, 10 + c.firstDay, c.firstHour, 0, 0)));
        EXPECT_EQ(rs::localMinute(list.back().fireTime), "2027-07-09 21:00") << "the last is on day 29 at 21:00";
        EXPECT_EQ(list.front().title, "Roadsmith: Car Racing");
        EXPECT_EQ(list.front().text, c.firstHour == 12 ? NotificationManager::NOTI12H : NotificationManager::NOTI21H);
    }
    EXPECT_EQ(std::string(NotificationManager::NOTI21H), "Come back and play with Roadsmith  \xF0\x9F\x8F\x8E\xF0\x9F\x8F\x8E\xF0\x9F\x8F\x8E")
        << "two spaces, then three racing cars U+1F3CE";
}

TEST_F(Reminders, AReturnClearsEverythingAndTheNextPauseRegistersTheChannelAgain) {
    Zone zone("Europe/Paris");
    // Eight in the morning is before both of the day's reminders, so a full schedule is 60.
    const std::time_t now = localTime(2027, 6, 10, 8, 0, 0);
    NotificationSupport::clock = [now] { return now; };
    rs::NotificationService& service = e.system<rs::Services>().notifications();
    manager->onApplicationPause(true);
    EXPECT_TRUE(service.hasChannel(NotificationSupport::channel_id));
    EXPECT_EQ(scheduled().size(), 60u);
    manager->onApplicationPause(false);
    EXPECT_FALSE(service.hasChannel(NotificationSupport::channel_id)) << "a return deletes the channel";
    EXPECT_TRUE(scheduled().empty());
    manager->onApplicationQuit();
    EXPECT_TRUE(service.hasChannel(NotificationSupport::channel_id));
    EXPECT_EQ(scheduled().size(), 60u) << "quitting schedules as a pause does";
}

TEST_F(Reminders, ADayTheClocksChangeStillFiresAtNoonAndNineOnTheWallClock) {
    Zone zone("Europe/Berlin");  // clocks go forward on 28 March 2027 at 02:00
    // Saturday 13:00 is past noon, so the list begins with Saturday 21:00, followed by Sunday
    // 12:00.
    const std::time_t now = localTime(2027, 3, 27, 13, 0, 0);
    NotificationSupport::clock = [now] { return now; };
    manager->onApplicationPause(true);
    std::vector<std::string> sundays;
    for (const auto& n : scheduled())
        if (rs::localMinute(n.fireTime).rfind("2027-03-28", 0) == 0) sundays.push_back(rs::localMinute(n.fireTime));
    EXPECT_EQ(sundays, (std::vector<std::string>{"2027-03-28 12:00", "2027-03-28 21:00"}));
    const auto list = scheduled();
    ASSERT_GE(list.size(), 3u);
    // The wall clock shows 15 hours between the two, but the skipped hour leaves 14, or 50400
    // seconds. Adding fixed 24-hour steps to the first day's times would give 15 and ring at
    // 13:00.
    EXPECT_EQ(list[1].fireTime - list[0].fireTime, 15 * 3600 - 3600) << "Saturday 21:00 to Sunday 12:00 is an hour short";
}

}  // namespace
