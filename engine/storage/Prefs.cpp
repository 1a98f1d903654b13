/*
 * Keeps typed settings, one row per key, in an SQLite database. Opening runs in a fixed order: the
 * connection, the locking mode, a check of the whole file, the write-ahead log, the table, and
 * then five prepared statements that later calls reuse. Each read or write binds its values to one
 * of these, steps it and lets StatementUse reset it on return, so results are copied out before
 * that. Failures while opening throw StorageError, with a mark for damage that openRepairing()
 * acts on; later failures go through fail(), which logs them, and the caller gets false, a default
 * or a partial list.
 */
#include "engine/storage/Prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/storage/InstanceLock.h"

namespace rs {
namespace {

// Table layout. The type column is text so the file reads plainly in the sqlite3 shell.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value NOT NULL"
    ") WITHOUT ROWID";


// Resets a statement on every way out, so a cached statement never holds a read lock.
struct StatementUse {
    sqlite3_stmt* s;
    // Runs after the return value has been built, so text read from the row is copied before the
    // reset makes SQLite's pointers invalid. Clearing the bindings keeps one call's values from
    // reaching the next.
    ~StatementUse() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

void bindKey(sqlite3_stmt* s, std::string_view key) {
    // The length is passed because a view need not end in a zero byte; SQLITE_TRANSIENT makes
    // SQLite copy the key, so it need not outlive the call.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

PrefType typeOfRow(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    // A type that cannot be read or is unknown counts as a string, so the numeric getters return
    // their defaults for it.
    return prefTypeFromName(text ? text : "").value_or(PrefType::String);
}

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    // The byte count is asked for after the text, so that it measures the UTF-8 form. Using it
    // keeps zero bytes inside a value.
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

std::string floatText(double value) {
    char buf[64];
    // Values are written from floats: the shortest float form gives "0.1", not "0.10000000149".
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
    // to_chars writes no terminating zero; r.ptr marks the end.
    return std::string(buf, r.ptr);
}

PrefEntry readEntry(sqlite3_stmt* s) {
    // Columns: key, type, value.
    PrefEntry e;
    e.key = columnText(s, 0);
    e.type = typeOfRow(s, 1);
    // `stored` is SQLite's own text of the value, `value` the reading its type gives. A row marked
    // int that holds the text "abc" has "abc" in the first and "0" in the second.
    e.stored = columnText(s, 2);
    switch (e.type) {
        case PrefType::Int: e.value = std::to_string(sqlite3_column_int64(s, 2)); break;
        case PrefType::Float: e.value = floatText(sqlite3_column_double(s, 2)); break;
        case PrefType::String: e.value = columnText(s, 2); break;
    }
    return e;
}

}  // namespace

// These names go into the type column, so they must match the CHECK in kSchema and
// prefTypeFromName(); a name the CHECK does not list makes every write of that type fail.
std::string_view prefTypeName(PrefType type) {
    switch (type) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
    }
    return "string";
}

std::optional<PrefType> prefTypeFromName(std::string_view name) {
    if (name == "int") return PrefType::Int;
    if (name == "float") return PrefType::Float;
    if (name == "string") return PrefType::String;
    return std::nullopt;
}

// A variable that is set but empty counts as unset. With only HOME=/home/user the result is
// /home/user/.local/share/roadsmith/prefs.db; with neither variable the path is relative to the
// working directory.
std::filesystem::path Prefs::defaultPath() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = ".";
    return base / "roadsmith" / "prefs.db";
}

Prefs::Prefs() : Prefs(defaultPath()) {}

Prefs::Prefs(const std::filesystem::path& path, Locking locking) : Prefs(path, locking, true) {}

Prefs::Prefs(const std::filesystem::path& path, Locking locking, bool create) : path_(path), locking_(locking) {
    try {
        open(create);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the connection
        // and any statements made so far are released here.
        close();
        throw;
    }
}

// Null means there is no file, which is not an error here; a failure to look for it throws. Should
// the file vanish after the check, the open fails instead of making a new one, because `create` is
// false.
std::unique_ptr<Prefs> Prefs::openExisting(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (ec && ec != std::errc::no_such_file_or_directory)
            throw StorageError("stored settings " + path.string() + ": cannot look for the file: " + ec.message());
        return nullptr;
    }
    return std::unique_ptr<Prefs>(new Prefs(path, Locking::Shared, false));
}

Prefs::~Prefs() { close(); }

void Prefs::open(bool create) {
    const std::string where = "stored settings " + path_.string() + ": ";
    if (create && path_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path_.parent_path(), ec);
        if (ec) throw StorageError(where + "cannot create folder " + path_.parent_path().string() + ": " + ec.message());
    }
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    // SQLite can hand back a connection even when opening fails: the message is read from it, and
    // the constructor's close() frees it.
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK)
        throw StorageError(where + "cannot open: " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
    const auto damagedCode = [](int code) {
        // The low byte is the primary code, the rest is detail: 779, a corrupt index, is 3 * 256 +
        // 11, and 11 is SQLITE_CORRUPT.
        code &= 0xff;
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    };
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);

    auto exec = [&](const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // The text is copied before SQLite's buffer is freed.
            std::string text = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw StorageError(where + text, damagedCode(sqlite3_extended_errcode(db_)));
        }
    };
    // Before the first read: the mode decides where the write-ahead log's index lives.
    if (locking_ == Locking::Exclusive) exec("PRAGMA locking_mode=EXCLUSIVE");

    // A file with a sound header but damaged pages would otherwise fail later, key by key. Checked
    // before anything is written, so a damaged file is left exactly as it was found. Only a verdict
    // on what was read is damage: a page that could not be read at all (an I/O error) is tried
    // again, and then the open fails with the file untouched.
    std::string verdict;
    bool damaged = false;
    for (int attempt = 1;; ++attempt) {
        // The check reports a page it could not fetch as a row ("... error code=266") and then
        // fails the step: both are read errors, not a verdict on the file.
        sqlite3_stmt* check = prepare("PRAGMA quick_check");
        // When the statement cannot even be prepared, the loop below is skipped and the
        // connection's error decides.
        int rc = check ? SQLITE_ROW : sqlite3_extended_errcode(db_);
        bool readError = false;
        std::vector<std::string> rows;
        while (check && (rc = sqlite3_step(check)) == SQLITE_ROW) {
            rows.push_back(columnText(check, 0));
            // The 11 steps over "error code=" to the number. For 266 the low byte is 10,
            // SQLITE_IOERR, so the row counts as a failed read.
            if (const size_t at = rows.back().find("error code="); at != std::string::npos)
                readError = readError || (std::atoi(rows.back().c_str() + at + 11) & 0xff) == SQLITE_IOERR;
        }
        const int code = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
        verdict = rc == SQLITE_DONE ? (rows.empty() ? std::string("no verdict") : rows.back()) : sqlite3_errmsg(db_);
        sqlite3_finalize(check);
        readError = readError || (code & 0xff) == SQLITE_IOERR;
        // The check ran to its end and read every page it wanted, so its answer stands: a single
        // row "ok" for a sound file, otherwise rows that name the faults, of which the first two
        // go into the message.
        if (rc == SQLITE_DONE && !readError) {
            damaged = verdict != "ok";
            if (damaged && rows.size() > 1) verdict = rows[0] + " " + rows[1];
            break;
        }
        // The check broke off. Only a corruption code counts as damage; another error, such as a
        // locked database, ends the loop without a retry and is thrown below without the damage
        // mark.
        damaged = !readError && damagedCode(code);
        if (!readError || attempt == kReadAttempts) {
            if (readError) verdict += " (tried " + std::to_string(attempt) + " times; the file is left as it is)";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kReadRetryMs));
    }
    // The two throws must stay apart: the `true` lets openRepairing() move the file away, while
    // the second leaves a file alone that merely could not be read.
    if (damaged) throw StorageError(where + "damaged database: " + verdict, true);
    if (verdict != "ok") throw StorageError(where + "cannot read the database: " + verdict);

    // Write-ahead log: a commit is one append, so a save stays well under a millisecond, and (with
    // shared locking) a reader in another process never blocks the writes. A process killed mid-write leaves
    // the log's last whole commit; NORMAL sync can lose the latest commit only on power loss, and
    // even then the file stays consistent.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    // Leaves an existing table as it is, whatever its columns.
    exec(kSchema);

    // The parameter numbers are shared: bindKey() fills ?1, set() fills ?2 with the type, and the
    // setters fill ?3 with the value.
    select_ = prepare("SELECT key, type, value FROM prefs WHERE key = ?1");
    // Replaces the type together with the value, so setString() on a key that held an int makes it
    // a string.
    upsert_ = prepare("INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
                      " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    remove_ = prepare("DELETE FROM prefs WHERE key = ?1");
    removeAll_ = prepare("DELETE FROM prefs");
    list_ = prepare("SELECT key, type, value FROM prefs ORDER BY key");
    // Preparing fails, for instance, when the file already has a prefs table with other columns,
    // which the CREATE above did not touch.
    if (!select_ || !upsert_ || !remove_ || !removeAll_ || !list_)
        throw StorageError(where + "not a settings database: " + sqlite3_errmsg(db_));
}

// Statements go first: sqlite3_close refuses to close a connection that still has some. The
// pointers are cleared so that a second call does nothing.
void Prefs::close() {
    for (sqlite3_stmt* s : {select_, upsert_, remove_, removeAll_, list_}) sqlite3_finalize(s);
    select_ = upsert_ = remove_ = removeAll_ = list_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

sqlite3_stmt* Prefs::prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    // The PERSISTENT flag tells SQLite that the statement will be kept for long. On failure the
    // reason stays with the connection for the caller to read.
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) return nullptr;
    return s;
}

void Prefs::setBusyTimeout(int milliseconds) {
    // Zero means no waiting: a locked database then fails at once.
    busyTimeoutMs_ = std::max(milliseconds, 0);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

std::unique_ptr<Prefs> Prefs::openRepairing(const std::filesystem::path& path, std::filesystem::path* movedTo,
                                            Locking locking, InstanceLock* lock) {
    try {
        return std::make_unique<Prefs>(path, locking);
    } catch (const StorageError& e) {
        // Other failures, such as a locked file or a read error, go on to the caller with the file
        // still in place.
        if (!e.damaged()) throw;
        // Nothing is deleted: the damaged file stays beside the new one for whoever wants to look.
        std::filesystem::path aside;
        std::error_code ec;
        // Takes the first free number: with prefs.db.damaged-1 present the file becomes
        // prefs.db.damaged-2, so an earlier copy is not overwritten.
        for (int n = 1;; ++n) {
            aside = path.string() + ".damaged-" + std::to_string(n);
            if (!std::filesystem::exists(aside, ec)) break;
        }
        std::filesystem::rename(path, aside, ec);
        if (ec) throw StorageError(std::string(e.what()) + "; cannot move it aside to " + aside.string() + ": " + ec.message());
        // SQLite finds these companions by name, so a log left behind would be taken for the new
        // database's own. They get the same new stem and stay with the damaged file.
        for (const char* side : {"-wal", "-shm"}) {
            std::error_code ignored;
            if (std::filesystem::exists(path.string() + side, ignored))
                std::filesystem::rename(path.string() + side, aside.string() + side, ignored);
        }
        log::error(std::string(e.what()) + "; the damaged file is kept as " + aside.string() +
                   " and a new database is started");
        if (movedTo) *movedTo = aside;
        // The lock was on the file just moved away; the new one is locked before it is opened.
        if (lock && !lock->relock()) throw StorageError(lock->error());
        // Runs outside the try block, so a second failure reaches the caller instead of starting
        // another repair.
        return std::make_unique<Prefs>(path, locking);
    }
}

// Must be called before the statement is reset or the connection used again, while the connection
// still holds the error of the failed step. Returns false so that writers can return it directly.
bool Prefs::fail(std::string_view what) {
    ++failures_;
    // The low byte covers the detailed forms as well: 517 is 2 * 256 + 5, and 5 is SQLITE_BUSY.
    lastBusy_ = (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_BUSY || (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_LOCKED;
    lastError_ = "stored settings " + path_.string() + ": " + std::string(what) + ": " + sqlite3_errmsg(db_);
    log::error(lastError_);
    return false;
}

// An absent key and a failed read both give nullopt; only the failed read goes through fail().
std::optional<PrefEntry> Prefs::entry(std::string_view key) {
    StatementUse use{select_};
    bindKey(select_, key);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return readEntry(select_);
    if (rc != SQLITE_DONE) fail("reading \"" + std::string(key) + "\"");
    return std::nullopt;
}

bool Prefs::has(std::string_view key) {
    StatementUse use{select_};
    bindKey(select_, key);
    const int rc = sqlite3_step(select_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("reading \"" + std::string(key) + "\"");
    return rc == SQLITE_ROW;
}

int Prefs::getInt(std::string_view key, int defaultValue) {
    StatementUse use{select_};
    bindKey(select_, key);
    const int rc = sqlite3_step(select_);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) fail("reading \"" + std::string(key) + "\"");
        return defaultValue;
    }
    switch (typeOfRow(select_, 1)) {
        case PrefType::Int: {
            const sqlite3_int64 v = sqlite3_column_int64(select_, 2);
            // A stored 3000000000 comes back as 2147483647 instead of wrapping round.
            return static_cast<int>(std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max()));
        }
        case PrefType::Float: {
            const double v = sqlite3_column_double(select_, 2);
            // clamp would pass a NaN through, and casting it to int is undefined. Other floats
            // lose their fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
            if (std::isnan(v)) return defaultValue;
            return static_cast<int>(std::clamp(std::trunc(v), double(std::numeric_limits<int>::min()),
                                               double(std::numeric_limits<int>::max())));
        }
        case PrefType::String: break;
    }
    return defaultValue;
}

float Prefs::getFloat(std::string_view key, float defaultValue) {
    StatementUse use{select_};
    bindKey(select_, key);
    const int rc = sqlite3_step(select_);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) fail("reading \"" + std::string(key) + "\"");
        return defaultValue;
    }
    switch (typeOfRow(select_, 1)) {
        // A float holds whole numbers exactly up to 2^24, so 16777217 comes back as 16777216.
        case PrefType::Int: return static_cast<float>(sqlite3_column_int64(select_, 2));
        case PrefType::Float: return static_cast<float>(sqlite3_column_double(select_, 2));
        case PrefType::String: break;
    }
    return defaultValue;
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) {
    StatementUse use{select_};
    bindKey(select_, key);
    const int rc = sqlite3_step(select_);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) fail("reading \"" + std::string(key) + "\"");
        return std::string(defaultValue);
    }
    // Numbers are not turned into text: an int or float row gives the default, whereas getInt()
    // and getFloat() convert between the two numeric types.
    if (typeOfRow(select_, 1) != PrefType::String) return std::string(defaultValue);
    return columnText(select_, 2);
}

// One statement in autocommit mode is one transaction: a crash leaves the old row or the new one.
template <class Bind>
bool Prefs::set(std::string_view key, PrefType type, Bind bindValue) {
    StatementUse use{upsert_};
    bindKey(upsert_, key);
    const std::string_view name = prefTypeName(type);
    // SQLITE_STATIC makes no copy, which is right because prefTypeName() returns string literals.
    sqlite3_bind_text(upsert_, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    bindValue(upsert_);
    if (sqlite3_step(upsert_) != SQLITE_DONE) return fail("writing \"" + std::string(key) + "\"");
    return true;
}

bool Prefs::setInt(std::string_view key, int value) {
    return set(key, PrefType::Int, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

bool Prefs::setFloat(std::string_view key, float value) {
    // SQLite binds a NaN as NULL, which the NOT NULL on the value column refuses: the call then
    // returns false and the old row stays.
    return set(key, PrefType::Float, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

bool Prefs::setString(std::string_view key, std::string_view value) {
    return set(key, PrefType::String, [&](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool Prefs::deleteKey(std::string_view key) {
    StatementUse use{remove_};
    bindKey(remove_, key);
    // Deleting a key that is not there succeeds too.
    if (sqlite3_step(remove_) != SQLITE_DONE) return fail("deleting \"" + std::string(key) + "\"");
    return true;
}

bool Prefs::deleteAll() {
    StatementUse use{removeAll_};
    // One statement, so either every row goes or none does; the table itself stays.
    if (sqlite3_step(removeAll_) != SQLITE_DONE) return fail("deleting every key");
    return true;
}

std::vector<PrefEntry> Prefs::entries() {
    std::vector<PrefEntry> out;
    StatementUse use{list_};
    int rc;
    while ((rc = sqlite3_step(list_)) == SQLITE_ROW) out.push_back(readEntry(list_));
    // After an error the rows read so far are still returned, so a short list is not proof that
    // the other keys are gone.
    if (rc != SQLITE_DONE) fail("listing keys");
    return out;
}

// Reads whole entries and keeps the keys, in the same order as entries(); a failed read shortens
// this list too.
std::vector<std::string> Prefs::keys() {
    std::vector<std::string> out;
    for (PrefEntry& e : entries()) out.push_back(std::move(e.key));
    return out;
}

}  // namespace rs
