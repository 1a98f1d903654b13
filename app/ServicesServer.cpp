/*
 * Answers a small JSON API over HTTP: remote config from a file, country and region from the
 * options, and events kept in SQLite. A posted batch is parsed, checked event by event and stored
 * in one transaction, where the unique event id turns a resend into a counted repeat; reading goes
 * by ascending row id. Constructing the server opens the store and binds the port, run() or
 * start() then serves, and stop() ends the loop. Handlers may run on several threads, so the store
 * and the log each have a mutex.
 */
#include "app/ServicesServer.h"

#include <httplib.h>
#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/storage/Json.h"

namespace rs::app {

namespace {

using Json = nlohmann::ordered_json;

// 16 << 20 is 16,777,216 bytes; httplib refuses a larger request body itself.
constexpr size_t kMaxBatchBytes = size_t{16} << 20;
// Matched exactly, case included. The refusal text in checkEvent spells out the same list, so the
// two change together.
constexpr const char* kKinds[] = {"analytics", "attribution", "revenue", "user property"};

void answer(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& why) { answer(res, status, {{"error", why}}); }

// What is wrong with one event of a batch, or empty.
std::string checkEvent(const Json& e, size_t index) {
    // Messages carry a path to the fault: a missing id in the third event reads "events/2/id:
    // ...".
    const std::string at = "events/" + std::to_string(index);
    if (!e.is_object()) return at + ": expected an object";
    // The type is tested before get_ref, which throws on a value that is not a string.
    const auto text = [&](const char* field) {
        const auto it = e.find(field);
        return it != e.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
    };
    if (!text("id")) return at + "/id: expected a non-empty text";
    if (!text("name")) return at + "/name: expected a non-empty text";
    const auto kind = e.find("kind");
    bool known = false;
    if (kind != e.end() && kind->is_string())
        for (const char* k : kKinds) known = known || *kind == k;
    if (!known) return at + "/kind: expected analytics, attribution, revenue or user property";
    // params must be present, though {} will do. frame and time may be left out, but an explicit
    // null is refused, since it is not a number.
    if (const auto p = e.find("params"); p == e.end() || !p->is_object()) return at + "/params: expected an object";
    if (const auto f = e.find("frame"); f != e.end() && !f->is_number_integer()) return at + "/frame: expected a whole number";
    if (const auto t = e.find("time"); t != e.end() && !t->is_number()) return at + "/time: expected a number";
    return {};
}

// Owns one prepared statement, so every return path finalizes it. Not copyable, because two owners
// would finalize the same handle twice.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// SQLite hands back a null pointer for a NULL column, and a std::string must not be built from
// one.
std::string columnText(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

}  // namespace

// --- The store --------------------------------------------------------------------------------

EventStore::EventStore(const std::filesystem::path& file) : file_(file) {
    // A failed open usually still yields a handle, which has to be closed here: the destructor
    // does not run when a constructor throws. The message is copied first because it belongs to
    // the connection.
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("the events store " + file.string() + " cannot be opened: " + why);
    }
    sqlite3_busy_timeout(db_, 3000);
    // UNIQUE on event_id is what lets INSERT OR IGNORE recognise a repeat. AUTOINCREMENT does not
    // reuse the ids of deleted rows, so a reader's last seen id stays a valid place to resume
    // from.
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, event_id TEXT NOT NULL UNIQUE, "
        "kind TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL, frame INTEGER, time REAL)";
    if (sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        throw std::runtime_error("the events store " + file.string() + " cannot be made: " + why);
    }
}

EventStore::~EventStore() { sqlite3_close(db_); }

// Stores a batch whole or not at all. The malformed flag separates a batch that is itself wrong
// from a store that could not write, and the route turns it into 400 or 500.
EventStore::Taken EventStore::take(const Json& batch) {
    const auto events = batch.is_object() ? batch.find("events") : batch.end();
    if (!batch.is_object() || events == batch.end() || !events->is_array()) {
        return Taken{0, 0, "events: expected an array of events", true};
    }
    // The whole batch is checked before anything is written, so one bad event refuses its
    // neighbours too. The typed reads further down rely on this check having passed.
    for (size_t i = 0; i < events->size(); ++i)
        if (std::string e = checkEvent((*events)[i], i); !e.empty()) return Taken{0, 0, e, true};
    Taken taken;
    // The connection holds one transaction at a time: a second thread's BEGIN would fail inside
    // it, and sqlite3_changes could report the other thread's insert. The statement is declared
    // after the lock and so is finalized before the lock is released.
    std::lock_guard<std::mutex> lock(mutex_);
    Statement insert(db_,
                     "INSERT OR IGNORE INTO events(event_id, kind, name, params, frame, time) VALUES (?, ?, ?, ?, ?, ?)");
    // IMMEDIATE takes the write lock now, so waiting for another process, up to the 3000 ms busy
    // timeout, happens here and not halfway through the batch.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Taken{0, 0, std::string("the events store cannot be written: ") + sqlite3_errmsg(db_)};
    for (const Json& e : *events) {
        const std::string params = e["params"].dump();
        sqlite3_bind_text(insert.s, 1, e["id"].get_ref<const std::string&>().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.s, 2, e["kind"].get_ref<const std::string&>().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.s, 3, e["name"].get_ref<const std::string&>().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.s, 4, params.c_str(), -1, SQLITE_TRANSIENT);
        // Bindings survive sqlite3_reset, so a missing frame or time must be bound to NULL;
        // otherwise the row would inherit the value of the event before it.
        if (e.contains("frame"))
            sqlite3_bind_int64(insert.s, 5, e["frame"].get<int64_t>());
        else
            sqlite3_bind_null(insert.s, 5);
        if (e.contains("time"))
            sqlite3_bind_double(insert.s, 6, e["time"].get<double>());
        else
            sqlite3_bind_null(insert.s, 6);
        // An ignored duplicate also ends in SQLITE_DONE; zero changes give it away. Ids a, b, a
        // sent to an empty store count as 2 accepted and 1 repeat.
        if (sqlite3_step(insert.s) != SQLITE_DONE) {
            // Copied before the rollback, which replaces the connection's error message.
            const std::string why = sqlite3_errmsg(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return Taken{0, 0, "the events store cannot be written: " + why};
        }
        (sqlite3_changes(db_) > 0 ? taken.accepted : taken.repeats) += 1;
        // A stepped statement refuses new bindings until it is reset.
        sqlite3_reset(insert.s);
    }
    // A failed commit can leave the transaction open, and the next BEGIN would then fail, hence
    // the rollback.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return Taken{0, 0, "the events store cannot be written: " + why};
    }
    return taken;
}

// The bound is exclusive: with rows 1, 2 and 3, since 1 returns 2 and 3. Ids start at 1, so 0
// returns the whole table.
Json EventStore::since(long long since) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement select(db_, "SELECT id, event_id, kind, name, params, frame, time FROM events WHERE id > ? ORDER BY id");
    sqlite3_bind_int64(select.s, 1, since);
    Json out = Json::array();
    while (sqlite3_step(select.s) == SQLITE_ROW) {
        // Parsed without exceptions: text that is not JSON comes back discarded and is shown as
        // {}, so one bad row does not fail the whole listing.
        Json params = Json::parse(columnText(select.s, 4), nullptr, false);
        Json e = {{"id", sqlite3_column_int64(select.s, 0)},
                  {"event_id", columnText(select.s, 1)},
                  {"kind", columnText(select.s, 2)},
                  {"name", columnText(select.s, 3)},
                  {"params", params.is_discarded() ? Json::object() : params}};
        // The column type is asked first because SQLite reads NULL as 0, which would make an
        // absent frame look like frame 0.
        e["frame"] = sqlite3_column_type(select.s, 5) == SQLITE_NULL ? Json() : Json(sqlite3_column_int64(select.s, 5));
        e["time"] = sqlite3_column_type(select.s, 6) == SQLITE_NULL ? Json() : Json(sqlite3_column_double(select.s, 6));
        out.push_back(std::move(e));
    }
    return out;
}

// --- The server -------------------------------------------------------------------------------

ServicesServer::ServicesServer(ServicesServerOptions options, std::ostream* log)
    : options_(std::move(options)), log_(log), http_(std::make_unique<httplib::Server>()) {
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec) throw std::runtime_error("the data folder " + options_.dataDir.string() + " cannot be made: " + ec.message());
    // Copied just when absent, so an edited file survives a restart.
    const std::filesystem::path remote = options_.dataDir / "remote.json";
    // Something to edit from the first start: the defaults the game ships with.
    if (!std::filesystem::exists(remote) && !options_.defaultRemoteConfig.empty())
        std::filesystem::copy_file(options_.defaultRemoteConfig, remote, ec);
    store_ = std::make_unique<EventStore>(options_.dataDir / "events.db");
    http_->set_payload_max_length(kMaxBatchBytes);
    http_->set_read_timeout(5, 0);
    routes();
    // Port 0 lets the system choose, and port_ keeps the real number for url(). Binding here
    // rather than in run() makes a taken port fail construction; -1 marks either kind of failure.
    port_ = options_.port == 0 ? http_->bind_to_any_port(options_.host)
                               : (http_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (port_ <= 0)
        throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
}

// The loop is stopped before the join, which would otherwise wait on it. Without start() there is
// no thread to join.
ServicesServer::~ServicesServer() {
    stop();
    if (thread_.joinable()) thread_.join();
}

std::string ServicesServer::url() const {
    const bool v6 = options_.host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + options_.host + "]" : options_.host) + ":" + std::to_string(port_);
}

// Blocks the calling thread until stop().
void ServicesServer::run() { http_->listen_after_bind(); }

// Serves on a thread of its own and returns once the loop is running. Call it once: assigning over
// a thread that is still joinable terminates the process.
void ServicesServer::start() {
    thread_ = std::thread([this] { run(); });
    // A stop() before the loop runs would be lost, and the destructor would wait for ever.
    while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ServicesServer::stop() { http_->stop(); }

// Takes the lock so that lines from handlers on different threads do not mix; without a log the
// line is dropped.
void ServicesServer::note(const std::string& line) {
    if (!log_) return;
    std::lock_guard<std::mutex> lock(logMutex_);
    *log_ << line << std::endl;
}

void ServicesServer::routes() {
    // The file is read again for each request, so an edit shows without a restart. It is parsed
    // before being sent, and broken JSON becomes a 500 with the reason instead of reaching the
    // client.
    http_->Get("/v1/config", [this](const httplib::Request&, httplib::Response& res) {
        const std::filesystem::path file = options_.dataDir / "remote.json";
        std::ifstream in(file);
        if (!in) return refuse(res, 404, file.string() + ": cannot be read");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        json::ParseResult parsed = json::parse(text, file.string());
        if (!parsed.ok()) return refuse(res, 500, parsed.error);
        if (!parsed.value.is_object()) return refuse(res, 500, file.string() + ": expected a JSON object");
        answer(res, 200, parsed.value);
    });
    http_->Get("/v1/country", [this](const httplib::Request& req, httplib::Response& res) {
        answer(res, 200, {{"ip", req.remote_addr}, {"country", options_.country}});
    });
    // The request is not looked at: the configured country fills both country fields, and the rest
    // is fixed filler in the reply's shape.
    http_->Post("/v1/geo", [this](const httplib::Request&, httplib::Response& res) {
        answer(res, 200,
               {{"status", "success"}, {"country", options_.country}, {"countryCode", options_.country},
                {"region", ""}, {"regionName", options_.region}, {"city", ""}, {"zip", ""}, {"lat", "0"},
                {"lon", "0"}, {"timezone", ""}, {"isp", ""}, {"org", ""}});
    });
    http_->Post("/v1/events", [this](const httplib::Request& req, httplib::Response& res) {
        json::ParseResult parsed = json::parse(req.body, "events batch");
        if (!parsed.ok()) return refuse(res, 400, parsed.error);
        const EventStore::Taken taken = store_->take(parsed.value);
        if (!taken.error.empty()) return refuse(res, taken.malformed ? 400 : 500, taken.error);
        // The find relies on take() having refused anything but an object. A missing or
        // non-integer count is ignored, as the events themselves are already stored.
        if (const auto d = parsed.value.find("dropped"); d != parsed.value.end() && d->is_number_integer() && *d > 0)
            note("events: the sender's queue was full, " + std::to_string(d->get<long long>()) + " events dropped");
        answer(res, 200, {{"accepted", taken.accepted}, {"repeats", taken.repeats}});
    });
    http_->Get("/v1/events", [this](const httplib::Request& req, httplib::Response& res) {
        long long since = 0;
        if (req.has_param("since")) {
            const std::string v = req.get_param_value("since");
            // The whole text must be consumed: "12x" stops at the x and is refused, as is an empty
            // value. A missing parameter leaves 0 and lists everything.
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), since);
            if (ec != std::errc() || end != v.data() + v.size() || v.empty())
                return refuse(res, 400, "since: expected a whole number, got '" + v + "'");
        }
        answer(res, 200, store_->since(since));
    });
}

}  // namespace rs::app
