#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rs {

// What an event sent to the collector is.
enum class EventKind { Analytics, Attribution, Revenue, UserProperty };
// "analytics", "attribution", "revenue", "user property".
std::string_view eventKindName(EventKind kind);

// How the game talks to a services server.
struct ServiceEndpoint {
    std::string url;  // the server's root, such as http://127.0.0.1:8080
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds totalTimeout{10000};
};

// Events on their way to the services server's collector. Each event is kept in a table of the
// stored-settings database from the end of the frame that logged it until the server has
// acknowledged the batch that carried it, so going offline, a server that is down, or a kill
// between frames loses none. Every event carries an id (this database's sender id and a number
// never used twice), so the collector drops repeats of a batch whose answer was lost.
//
// Batches go out from the frame loop through the web-request facility, one at a time; a failure
// waits 1 s, then twice as long each time, up to a minute, and a network that comes back retries at
// once. The queue keeps at most `capacity` events: past it the oldest go, and how many went is sent
// with the next batch and logged once the server has it.
class EventOutbox {
public:
    static constexpr size_t kDefaultCapacity = 50000;
    static constexpr size_t kBatchSize = 500;
    static constexpr std::chrono::milliseconds kFirstRetry{1000};
    static constexpr std::chrono::milliseconds kLongestRetry{60000};

    // Opens (creating its tables) the database at `database`; throws StorageError naming it.
    EventOutbox(Engine& engine, const std::filesystem::path& database, ServiceEndpoint collector);
    ~EventOutbox();
    EventOutbox(const EventOutbox&) = delete;
    EventOutbox& operator=(const EventOutbox&) = delete;

    // Frame thread, cheap: the event waits in memory until the frame ends.
    void add(EventKind kind, std::string name, const nlohmann::ordered_json& params);
    // EndOfFrame: stores the frame's events, then sends the next batch when one is due.
    void onStage(FrameStage stage);
    // Stores the events added since the last commit (one transaction); false when it failed.
    bool commit();
    // Out of any frame, as a run ends: sends what waits, for at most `budget`, and stops at the
    // first failure or while a retry is not yet due. What is left goes with the next run.
    void finish(std::chrono::milliseconds budget);

    size_t queued() const { return queued_; }  // stored, not yet acknowledged
    int64_t dropped() const { return dropped_; }  // lost to the capacity, not yet reported
    bool sending() const { return inFlight_; }
    const std::string& sender() const { return sender_; }
    void setCapacity(size_t capacity) { capacity_ = capacity; }

private:
    struct Pending {
        EventKind kind;
        std::string name;
        std::string params;  // JSON text, members in order
        long long frame;
        double time;
    };
    using Clock = std::chrono::steady_clock;

    void open();
    sqlite3_stmt* prepare(const char* sql);
    bool exec(const char* sql);
    std::string meta(const char* key);
    bool setMeta(const char* key, const std::string& value);
    void trimToCapacity();
    void sendNextBatch();
    void acknowledged(int64_t lastId, int64_t droppedReported);
    void failed(const std::string& why);
    std::string dbError() const;

    Engine& engine_;
    std::filesystem::path path_;
    ServiceEndpoint collector_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* batch_ = nullptr;
    sqlite3_stmt* deleteUpTo_ = nullptr;
    std::vector<Pending> pending_;
    std::string sender_;
    size_t queued_ = 0;
    int64_t dropped_ = 0;
    size_t capacity_ = kDefaultCapacity;
    bool inFlight_ = false;
    bool offline_ = false;
    bool failing_ = false;  // since the last acknowledged batch
    std::chrono::milliseconds retryDelay_{0};
    Clock::time_point nextTry_{};
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // answers after destruction are dropped
};

}  // namespace rs
