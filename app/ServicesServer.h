#pragma once
// A local services server for development: the remote configuration, the country and geolocation
// records, and a collector of the game's analytics and attribution events, over HTTP.
//   GET  /v1/config          DIR/remote.json, read on each request
//   GET  /v1/country         {"ip": ..., "country": CC}
//   POST /v1/geo             the geolocation record, regionName from the options
//   POST /v1/events          {"sender", "dropped", "events": [{"id", "kind", "name", "params", "frame", "time"}]}
//   GET  /v1/events?since=N  the stored events after number N, oldest first
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace httplib {
class Server;
}

namespace rs::app {

struct ServicesServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::filesystem::path dataDir;
    std::string country = "US";
    std::string region;
    std::filesystem::path defaultRemoteConfig;  // copied to DIR/remote.json when that is missing
};

// The events the collector has taken, in the server's own SQLite file; repeats (same id) are dropped.
class EventStore {
public:
    // Throws std::runtime_error naming the file.
    explicit EventStore(const std::filesystem::path& file);
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    struct Taken {
        int accepted = 0;
        int repeats = 0;
        std::string error;  // nothing was stored: names the member at fault, or the store's failure
        bool malformed = false;  // the batch itself is at fault, not the store
    };
    Taken take(const nlohmann::ordered_json& batch);
    // Every stored event numbered above `since`, as {"id", "event_id", "kind", "name", "params", "frame", "time"}.
    nlohmann::ordered_json since(long long since);

private:
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
};

class ServicesServer {
public:
    // Opens the store and binds the port; throws std::runtime_error saying what failed.
    explicit ServicesServer(ServicesServerOptions options, std::ostream* log = nullptr);
    ~ServicesServer();
    ServicesServer(const ServicesServer&) = delete;
    ServicesServer& operator=(const ServicesServer&) = delete;

    int port() const { return port_; }
    std::string url() const;
    // Answers requests on this thread until stop().
    void run();
    // Answers requests on a thread of its own until stop() or destruction.
    void start();
    void stop();
    EventStore& store() { return *store_; }

private:
    void routes();
    void note(const std::string& line);

    ServicesServerOptions options_;
    std::ostream* log_;
    std::mutex logMutex_;
    std::unique_ptr<EventStore> store_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace rs::app
