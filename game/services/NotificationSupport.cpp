/*
 * Passes the game's notification calls to the engine's notification service and works out when
 * each one fires. The two dated or delayed creators register the channel and then go through
 * CreateNotification.
 */
#include "game/services/NotificationSupport.h"

#include "engine/core/Engine.h"
#include "engine/services/Services.h"

namespace {
// Null when there is no engine or no Services system; the callers then do nothing, and
// CreateNotification returns 0.
rs::NotificationService* service() {
    if (!rs::Engine::hasCurrent()) return nullptr;
    rs::Services* s = rs::Engine::current().findSystem<rs::Services>();
    return s ? &s->notifications() : nullptr;
}
}  // namespace

void NotificationSupport::RegisterChannel() {
    if (rs::NotificationService* s = service())
        s->registerChannel({channel_id, "someID", "Generic notifications"});
}

int NotificationSupport::CreateNotification(const std::string& content, int64_t time_fire) {
    rs::NotificationService* s = service();
    return s ? s->schedule(channel_id, title_noti, content, time_fire) : 0;
}

int NotificationSupport::CreateNotificationDayZ(const std::string& content, int day, int hour, int minute) {
    // NotificationManager::Init deletes the channel, so it is registered again before scheduling.
    RegisterChannel();
    const std::time_t now = static_cast<std::time_t>(CurrentTimeInSecond());
    std::tm target{};
    localtime_r(&now, &target);
    // The wall clock's date and time: mktime finds the instant, whatever the clocks did that day.
    target.tm_mday += day;
    // The day may run past the month's end, as mktime normalises it: 30 January plus 3 gives day
    // 33, which becomes 2 February.
    target.tm_hour = hour;
    target.tm_min = minute;
    target.tm_sec = 0;
    // Lets mktime decide whether daylight saving applies on the target date; today's setting could
    // put the reminder an hour off.
    target.tm_isdst = -1;
    const std::time_t fire = std::mktime(&target);
    if (fire < now) return 0;
    return CreateNotification(content, fire);
}

int NotificationSupport::CreateNotifycation(const std::string& content, double time) {
    RegisterChannel();
    // The fraction is cut off, so 90.9 fires 90 seconds from now.
    return CreateNotification(content, CurrentTimeInSecond() + static_cast<int64_t>(time));
}

void NotificationSupport::CancelAllScheduledNotifications() {
    if (rs::NotificationService* s = service()) s->cancelAllScheduled();
}

void NotificationSupport::CancelScheduleNotification(int id) {
    if (rs::NotificationService* s = service()) s->cancel(id);
}

void NotificationSupport::CancelAllDisplayed() {
    if (rs::NotificationService* s = service()) s->cancelAllDisplayed();
}

void NotificationSupport::CancelAll() {
    if (rs::NotificationService* s = service()) s->cancelAll();
}

void NotificationSupport::DeleteChannel() {
    if (rs::NotificationService* s = service()) s->deleteChannel(channel_id);
}

// Must be paired with EndChanges, as NotificationManager does around its clearing and its
// scheduling loop.
void NotificationSupport::BeginChanges() {
    if (rs::NotificationService* s = service()) s->beginChanges();
}

void NotificationSupport::EndChanges() {
    if (rs::NotificationService* s = service()) s->endChanges();
}
