#pragma once
// Local notifications: reminders the device shows at a set time while the game is away. The local
// implementation keeps what is scheduled in the stored settings ("Notifications"), so a developer
// can list what a phone would show (`roadsmith notifications`); nothing is ever displayed here.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/Json.h"

namespace rs {

class Prefs;

struct NotificationChannel {
    std::string id, name, description;
};

struct ScheduledNotification {
    int id = 0;
    std::string channel, title, text;
    int64_t fireTime = 0;  // seconds since 1970-01-01 UTC
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    virtual void deleteChannel(const std::string& id) = 0;
    virtual bool hasChannel(const std::string& id) = 0;
    // The new notification's id, or 0 when its channel is not registered.
    virtual int schedule(const std::string& channel, const std::string& title, const std::string& text, int64_t fireTime) = 0;
    virtual void cancel(int id) = 0;
    virtual void cancelAllScheduled() = 0;
    virtual void cancelAllDisplayed() = 0;
    virtual void cancelAll() = 0;
    virtual std::vector<ScheduledNotification> scheduled() = 0;
    // Changes between these two are kept together and stored at the end, as one write.
    virtual void beginChanges() {}
    virtual void endChanges() {}
};

// Scheduled notifications and channels as one JSON record in the stored settings; each change is
// one write, so a kill keeps the list before it or after it.
class StoredNotifications : public NotificationService {
public:
    static constexpr const char* kKey = "Notifications";
    explicit StoredNotifications(Prefs& prefs) : prefs_(prefs) {}

    void registerChannel(const NotificationChannel& channel) override;
    void deleteChannel(const std::string& id) override;
    bool hasChannel(const std::string& id) override;
    int schedule(const std::string& channel, const std::string& title, const std::string& text, int64_t fireTime) override;
    void cancel(int id) override;
    void cancelAllScheduled() override;
    void cancelAllDisplayed() override {}  // nothing is shown on this machine
    void cancelAll() override { cancelAllScheduled(); }
    std::vector<ScheduledNotification> scheduled() override;
    void beginChanges() override;
    void endChanges() override;

    // Reads a stored record (bad text reads as empty).
    static std::vector<ScheduledNotification> parse(const std::string& text);

private:
    json::Json load();
    void save(const json::Json& record);

    Prefs& prefs_;
    bool holding_ = false;
    json::Json held_;
};

// "YYYY-MM-DD HH:MM" on the local clock.
std::string localMinute(int64_t time);

}  // namespace rs
