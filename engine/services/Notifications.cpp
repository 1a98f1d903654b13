/*
 * Keeps notification channels and scheduled notifications as one JSON record under a single
 * settings key. Each change loads the whole record, edits its own copy and saves it whole. Between
 * beginChanges and endChanges, loading and saving work on a copy in memory, which endChanges then
 * writes once.
 */
#include "engine/services/Notifications.h"

#include <algorithm>
#include <ctime>

#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"

namespace rs {

namespace {
using json::Json;
// Gives the other methods a record whose two arrays and counter are present with the right types,
// so they index it without checks. Unreadable text becomes an empty record, and a part of the
// wrong type is replaced on its own while the others stay.
Json read(Prefs& prefs) {
    // The last argument turns off exceptions: bad text gives a discarded value, tested on the next
    // line.
    Json j = Json::parse(prefs.getString(StoredNotifications::kKey, "{}"), nullptr, false);
    if (j.is_discarded() || !j.is_object()) j = Json::object();
    if (!j.contains("channels") || !j["channels"].is_array()) j["channels"] = Json::array();
    if (!j.contains("scheduled") || !j["scheduled"].is_array()) j["scheduled"] = Json::array();
    // Ids start at 1 because schedule() returns 0 for an unregistered channel.
    if (!j.contains("nextId") || !j["nextId"].is_number_integer()) j["nextId"] = 1;
    return j;
}
}  // namespace

// Returns a copy in both cases, so an edit counts only once it is passed to save().
Json StoredNotifications::load() { return holding_ ? held_ : read(prefs_); }

void StoredNotifications::save(const Json& record) {
    if (holding_)
        held_ = record;
    else
        prefs_.setString(kKey, record.dump());
}

// Pairs do not nest: a second call reads the stored record again and drops the changes held so
// far.
void StoredNotifications::beginChanges() {
    held_ = read(prefs_);
    holding_ = true;
}

void StoredNotifications::endChanges() {
    if (!holding_) return;
    // Must be cleared before save(), which would otherwise store into held_ again and write
    // nothing to the settings.
    holding_ = false;
    save(held_);
}

// Registering a known id again changes nothing: the first name and description stay.
void StoredNotifications::registerChannel(const NotificationChannel& channel) {
    Json j = load();
    for (const Json& c : j["channels"])
        if (c.value("id", "") == channel.id) return;
    j["channels"].push_back({{"id", channel.id}, {"name", channel.name}, {"description", channel.description}});
    save(j);
}

// Notifications already scheduled on the channel stay in the record.
void StoredNotifications::deleteChannel(const std::string& id) {
    Json j = load();
    Json kept = Json::array();
    for (const Json& c : j["channels"])
        if (c.value("id", "") != id) kept.push_back(c);
    j["channels"] = kept;
    save(j);
}

bool StoredNotifications::hasChannel(const std::string& id) {
    const Json j = load();
    return std::any_of(j["channels"].begin(), j["channels"].end(), [&](const Json& c) { return c.value("id", "") == id; });
}

int StoredNotifications::schedule(const std::string& channel, const std::string& title, const std::string& text,
                                  int64_t fireTime) {
    Json j = load();
    if (!std::any_of(j["channels"].begin(), j["channels"].end(), [&](const Json& c) { return c.value("id", "") == channel; }))
        return 0;
    // With nextId at 7 the notification gets 7 and the record keeps 8, so cancelling 7 later does
    // not free its number.
    const int id = j["nextId"].get<int>();
    j["nextId"] = id + 1;
    j["scheduled"].push_back({{"id", id}, {"channel", channel}, {"title", title}, {"text", text}, {"fire", fireTime}});
    save(j);
    return id;
}

// An unknown id removes nothing, though the record is still saved.
void StoredNotifications::cancel(int id) {
    Json j = load();
    Json kept = Json::array();
    for (const Json& n : j["scheduled"])
        if (n.value("id", 0) != id) kept.push_back(n);
    j["scheduled"] = kept;
    save(j);
}

// Channels and nextId are kept, so numbering goes on from where it was.
void StoredNotifications::cancelAllScheduled() {
    Json j = load();
    j["scheduled"] = Json::array();
    save(j);
}

std::vector<ScheduledNotification> StoredNotifications::parse(const std::string& text) {
    std::vector<ScheduledNotification> out;
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("scheduled") || !j["scheduled"].is_array()) return out;
    for (const Json& n : j["scheduled"]) {
        // An entry without a whole-number fire time is skipped; other missing fields read as 0 or
        // empty text.
        if (!n.is_object() || !n.contains("fire") || !n["fire"].is_number_integer()) continue;
        out.push_back({n.value("id", 0), n.value("channel", ""), n.value("title", ""), n.value("text", ""),
                       n["fire"].get<int64_t>()});
    }
    // Earliest first; the stable sort keeps equal times in the order they were scheduled.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
    return out;
}

// Goes through load(), so changes still held in memory are listed too.
std::vector<ScheduledNotification> StoredNotifications::scheduled() { return parse(load().dump()); }

std::string localMinute(int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

}  // namespace rs
