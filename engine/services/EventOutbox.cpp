/*
 * Keeps events in an SQLite table until the collector has confirmed them. add only appends to
 * `pending_` in memory; at the end of a frame onStage has commit move them into the table in one
 * transaction, and then may post the oldest rows as a batch. The reply leads to acknowledged,
 * which deletes the sent rows, or to failed, which leaves them and sets a growing delay.
 * `inFlight_` limits sending to one batch at a time, and `queued_` tracks the row count so that an
 * idle frame needs no query. finish runs the same steps in a loop within a time budget.
 */
#include "engine/services/EventOutbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/WebRequests.h"
#include "engine/storage/Prefs.h"

namespace rs {

std::string_view eventKindName(EventKind kind) {
    switch (kind) {
        case EventKind::Analytics: return "analytics";
        case EventKind::Attribution: return "attribution";
        case EventKind::Revenue: return "revenue";
        case EventKind::UserProperty: return "user property";
    }
    return "analytics";
}

namespace {

// What a frame waits for another connection's lock before it keeps its events for the next frame.
constexpr int kFrameBusyTimeoutMs = 20;

// Four 32-bit values at eight hex digits each make 32 characters, and the 33rd byte holds the
// terminator.
std::string randomSender() {
    std::random_device device;
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", device(), device(), device(), device());
    return text;
}

}  // namespace

// --- The database -----------------------------------------------------------------------------

EventOutbox::EventOutbox(Engine& engine, const std::filesystem::path& database, ServiceEndpoint collector)
    : engine_(engine), path_(database), collector_(std::move(collector)) {
    open();
}

EventOutbox::~EventOutbox() {
    commit();
    // Statements go before the connection, because sqlite3_close refuses to close one that still
    // has any. Finalizing a null statement does nothing.
    for (sqlite3_stmt* s : {insert_, batch_, deleteUpTo_}) sqlite3_finalize(s);
    sqlite3_close(db_);
}

// SQLite leaves the handle null only when it could not allocate one, so there is no connection to
// ask for a message.
std::string EventOutbox::dbError() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }

void EventOutbox::open() {
    if (!path_.parent_path().empty()) {
        std::error_code ec;
        // The error code is not looked at: if the folder is missing, the open below fails and
        // throws.
        std::filesystem::create_directories(path_.parent_path(), ec);
    }
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw StorageError("the events queue " + path_.string() + " cannot be opened: " + dbError());
    sqlite3_busy_timeout(db_, Prefs::kBusyTimeoutMs);
    // WAL lets other connections read while this one writes. AUTOINCREMENT matters for sending:
    // ids are not reused after rows are deleted, so sender plus id names one event for good, even
    // once the queue has been emptied.
    const bool made = exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL") &&
                      exec("CREATE TABLE IF NOT EXISTS event_queue(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "kind TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL, "
                           "frame INTEGER NOT NULL, time REAL NOT NULL)") &&
                      exec("CREATE TABLE IF NOT EXISTS event_queue_meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    if (!made) throw StorageError("the events queue in " + path_.string() + " cannot be made: " + dbError());
    insert_ = prepare("INSERT INTO event_queue(kind, name, params, frame, time) VALUES (?, ?, ?, ?, ?)");
    batch_ = prepare("SELECT id, kind, name, params, frame, time FROM event_queue ORDER BY id LIMIT ?");
    deleteUpTo_ = prepare("DELETE FROM event_queue WHERE id <= ?");
    if (!insert_ || !batch_ || !deleteUpTo_)
        throw StorageError("the events queue in " + path_.string() + " cannot be read: " + dbError());
    // The sender is made once and stored, so an event left over from an earlier run is sent again
    // under the same id. That is why failing to store it is an error.
    sender_ = meta("sender");
    if (sender_.empty()) {
        sender_ = randomSender();
        if (!setMeta("sender", sender_))
            throw StorageError("the events queue in " + path_.string() + " cannot be written: " + dbError());
    }
    // A new database has no such key; the empty text reads as 0.
    dropped_ = std::atoll(meta("dropped").c_str());
    // Rows left by earlier runs are counted once here; after that `queued_` is adjusted in memory.
    sqlite3_stmt* count = prepare("SELECT count(*) FROM event_queue");
    if (count && sqlite3_step(count) == SQLITE_ROW) queued_ = static_cast<size_t>(sqlite3_column_int64(count, 0));
    sqlite3_finalize(count);
    // Setup is done, so from here on a lock held elsewhere may only cause the short wait a frame
    // can afford.
    sqlite3_busy_timeout(db_, kFrameBusyTimeoutMs);
}

// Returns null when the SQL does not compile; otherwise the caller owns the statement and must
// finalize it.
sqlite3_stmt* EventOutbox::prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
    return s;
}

bool EventOutbox::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A missing key and a failed query both read as empty text.
std::string EventOutbox::meta(const char* key) {
    sqlite3_stmt* s = prepare("SELECT value FROM event_queue_meta WHERE key = ?");
    std::string value;
    if (s) {
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
    return value;
}

bool EventOutbox::setMeta(const char* key, const std::string& value) {
    sqlite3_stmt* s = prepare("INSERT INTO event_queue_meta(key, value) VALUES (?, ?) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    bool ok = false;
    if (s) {
        // SQLITE_STATIC means SQLite keeps the pointers without copying, so both texts must stay
        // alive until the step has run.
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_STATIC);
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    sqlite3_finalize(s);
    return ok;
}

// --- Keeping events ---------------------------------------------------------------------------

void EventOutbox::add(EventKind kind, std::string name, const nlohmann::ordered_json& params) {
    pending_.push_back({kind, std::move(name), params.dump(), engine_.time().frameCount, engine_.time().time});
}

bool EventOutbox::commit() {
    if (pending_.empty()) return true;
    // IMMEDIATE takes the write lock up front, so a busy database shows here, before any insert,
    // with nothing to roll back.
    if (!exec("BEGIN IMMEDIATE")) return false;  // busy: the events wait for the next frame
    bool ok = true;
    for (const Pending& p : pending_) {
        const std::string_view kind = eventKindName(p.kind);
        // The bound pointers lead into `pending_` and string literals, which do not change before
        // the step below.
        sqlite3_bind_text(insert_, 1, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert_, 2, p.name.c_str(), static_cast<int>(p.name.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert_, 3, p.params.c_str(), static_cast<int>(p.params.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert_, 4, p.frame);
        sqlite3_bind_double(insert_, 5, p.time);
        ok = sqlite3_step(insert_) == SQLITE_DONE && ok;
        // A statement must be reset before it can be bound again for the next event.
        sqlite3_reset(insert_);
        if (!ok) break;
    }
    if (!ok || !exec("COMMIT")) {
        // Read before the rollback, which would replace the connection's last error message.
        const std::string why = dbError();
        exec("ROLLBACK");
        log::warning("the events queue in " + path_.string() + " could not store " + std::to_string(pending_.size()) +
                     " events (kept for the next frame): " + why);
        return false;
    }
    // Only after COMMIT do the events leave `pending_`; clearing sooner would lose them on a
    // failure, and keeping them after it would store them twice.
    queued_ += pending_.size();
    pending_.clear();
    trimToCapacity();
    return true;
}

// Deletes the oldest rows first. With a capacity of 1000 and 1003 rows queued, the three lowest
// ids go and `dropped_` grows by 3; the total is stored so that it survives a restart until the
// collector has been told.
void EventOutbox::trimToCapacity() {
    if (queued_ <= capacity_) return;
    const size_t excess = queued_ - capacity_;
    sqlite3_stmt* s = prepare("DELETE FROM event_queue WHERE id IN (SELECT id FROM event_queue ORDER BY id LIMIT ?)");
    if (!s) return;
    sqlite3_bind_int64(s, 1, static_cast<sqlite3_int64>(excess));
    if (sqlite3_step(s) == SQLITE_DONE) {
        const size_t gone = static_cast<size_t>(sqlite3_changes(db_));
        queued_ -= std::min(gone, queued_);
        dropped_ += static_cast<int64_t>(gone);
        setMeta("dropped", std::to_string(dropped_));
    }
    sqlite3_finalize(s);
}

// --- Sending ----------------------------------------------------------------------------------

void EventOutbox::onStage(FrameStage stage) {
    if (stage != FrameStage::EndOfFrame) return;
    commit();
    // The network is asked about only when there is something to send and no batch is out.
    if (inFlight_ || queued_ == 0) return;
    if (!engine_.system<Reachability>().reachable()) {
        offline_ = true;
        return;
    }
    if (offline_) {
        // The network is back: what waited for it goes now, not after the last delay.
        offline_ = false;
        nextTry_ = {};
    }
    if (Clock::now() < nextTry_) return;
    sendNextBatch();
}

// Sends batch after batch until the queue is empty, the network is gone, a retry delay is running
// or the budget is spent. Whatever is left stays in the table for a later run.
void EventOutbox::finish(std::chrono::milliseconds budget) {
    commit();
    const Clock::time_point deadline = Clock::now() + budget;
    WebRequests& web = engine_.system<WebRequests>();
    while (Clock::now() < deadline) {
        if (!inFlight_) {
            if (queued_ == 0 || !engine_.system<Reachability>().reachable() || Clock::now() < nextTry_) return;
            sendNextBatch();
            // Nothing is out after the call, for instance because the table had no rows, so there
            // is no reply to wait for.
            if (!inFlight_) return;
        }
        // Drives the web requests from here, so that replies can arrive while this loop holds the
        // thread.
        web.onStage(FrameStage::Input);
        if (inFlight_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Only reads the rows: they stay in the table until the collector confirms them, so a lost reply
// leads to a repeat under the same ids rather than a loss.
void EventOutbox::sendNextBatch() {
    sqlite3_bind_int64(batch_, 1, static_cast<sqlite3_int64>(kBatchSize));
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    int64_t lastId = 0;
    while (sqlite3_step(batch_) == SQLITE_ROW) {
        // Rows come in rising id order, so the last one read is the highest id of the batch.
        lastId = sqlite3_column_int64(batch_, 0);
        const auto text = [&](int column) {
            const unsigned char* t = sqlite3_column_text(batch_, column);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        // With exceptions off, bad JSON gives a discarded value, which is no object and becomes
        // {}. One damaged row therefore cannot stop the batch.
        nlohmann::ordered_json params = nlohmann::ordered_json::parse(text(3), nullptr, false);
        if (!params.is_object()) params = nlohmann::ordered_json::object();
        events.push_back({{"id", sender_ + "-" + std::to_string(lastId)},
                          {"kind", text(1)},
                          {"name", text(2)},
                          {"params", std::move(params)},
                          {"frame", sqlite3_column_int64(batch_, 4)},
                          {"time", sqlite3_column_double(batch_, 5)}});
    }
    sqlite3_reset(batch_);
    // The count was out of step with what the query returned; zeroing it stops further attempts
    // until new events are committed.
    if (events.empty()) {
        queued_ = 0;
        return;
    }
    const int64_t droppedReported = dropped_;
    nlohmann::ordered_json body = {{"sender", sender_}, {"dropped", droppedReported}, {"events", std::move(events)}};
    WebRequest request;
    request.method = WebRequest::Method::Post;
    request.url = collector_.url + "/v1/events";
    request.headers = {"Content-Type: application/json"};
    request.body = body.dump();
    request.connectTimeout = collector_.connectTimeout;
    request.totalTimeout = collector_.totalTimeout;
    // Set before send, so that a reply handled inside that call would still find and clear it.
    inFlight_ = true;
    // The reply may come after the outbox is gone; the expired pointer is checked before `this` is
    // touched.
    std::weak_ptr<int> alive = alive_;
    engine_.system<WebRequests>().send(std::move(request), [this, alive, lastId, droppedReported](const WebResponse& r) {
        if (alive.expired()) return;
        inFlight_ = false;
        if (r.ok())
            acknowledged(lastId, droppedReported);
        else
            failed(r.failure());
    });
}

// Events committed while the request was out have higher ids and survive: if 41 to 60 were sent
// and 61 came in meanwhile, deleting up to 60 leaves 61.
void EventOutbox::acknowledged(int64_t lastId, int64_t droppedReported) {
    sqlite3_bind_int64(deleteUpTo_, 1, lastId);
    if (sqlite3_step(deleteUpTo_) == SQLITE_DONE) {
        const size_t gone = static_cast<size_t>(sqlite3_changes(db_));
        // The min keeps the unsigned count from wrapping below zero.
        queued_ -= std::min(gone, queued_);
    } else {
        // Sent again later: the collector drops the repeats.
        log::warning("the events queue in " + path_.string() + " could not forget the events it sent: " + dbError());
    }
    sqlite3_reset(deleteUpTo_);
    if (failing_) log::notice("the events collector at " + collector_.url + " takes events again");
    failing_ = false;
    retryDelay_ = std::chrono::milliseconds(0);
    // No delay remains, so the next batch can go at the next end of frame.
    nextTry_ = {};
    if (droppedReported > 0) {
        log::warning("the events queue was full: the " + std::to_string(droppedReported) +
                     " oldest events were dropped before the collector at " + collector_.url + " took them");
        // Subtracts only what this batch reported: if it said 5 and 2 more were dropped meanwhile,
        // 2 remain for the next one.
        dropped_ -= droppedReported;
        setMeta("dropped", std::to_string(dropped_));
    }
}

// The first failure waits `kFirstRetry`, and each further one doubles the delay up to
// `kLongestRetry`; a success sets it back to zero.
void EventOutbox::failed(const std::string& why) {
    retryDelay_ = retryDelay_.count() == 0 ? kFirstRetry : std::min(retryDelay_ * 2, kLongestRetry);
    nextTry_ = Clock::now() + retryDelay_;
    // The delay is cut to four characters: 1500 ms becomes "1.500000" and then "1.50".
    const std::string text = "events not sent (" + std::to_string(queued_) + " wait in the queue, next try in " +
                             std::to_string(retryDelay_.count() / 1000.0).substr(0, 4) + " s): " + why;
    // One warning per outage; the retries after it are for developers.
    if (!failing_)
        log::warning(text);
    else
        log::info(text);
    failing_ = true;
}

}  // namespace rs
