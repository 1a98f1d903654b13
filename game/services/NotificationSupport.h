#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// The device's local notifications as the game uses them: one channel, one title.
class NotificationSupport {
public:
    static constexpr const char* channel_id = "Roadsmith: Car Racing";
    static constexpr const char* title_noti = "Roadsmith: Car Racing";
    static constexpr const char* subject_title = "Roadsmith: Car Racing";

    // The device's wall clock; a test sets the moment it pauses at.
    inline static std::function<std::time_t()> clock = [] { return std::time(nullptr); };

    static void RegisterChannel();
    static int CreateNotification(const std::string& content, int64_t time_fire);
    // On the calendar date `day` days from now, at hour:minute local time; a time already past is skipped (0).
    static int CreateNotificationDayZ(const std::string& content, int day, int hour, int minute);
    // `time` seconds from now, in whole seconds.
    static int CreateNotifycation(const std::string& content, double time);
    static void CancelAllScheduledNotifications();
    static void CancelScheduleNotification(int id);
    static void CancelAllDisplayed();
    static void CancelAll();
    static void DeleteChannel();
    // Keeps a run of changes together, stored at the end as one write.
    static void BeginChanges();
    static void EndChanges();
    static int64_t CurrentTimeInSecond() { return static_cast<int64_t>(clock()); }
};
