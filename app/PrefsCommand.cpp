/*
 * Gives the command line access to the stored settings database: one command lists, reads, changes
 * or deletes entries, the other prints the scheduled notifications kept in it. Both settle wrong
 * usage first, then take the instance lock for the path, and only then open the database. Failures
 * end as a message on the error stream and an exit code that tells wrong usage from work that
 * could not be done.
 */
#include "app/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/services/Notifications.h"
#include "engine/storage/InstanceLock.h"
#include "engine/storage/Prefs.h"

namespace rs::app {
namespace {

// The backslash is escaped too, so that the output can be turned back without doubt: a tab prints
// as \t, while a backslash followed by the letter t prints as \\t.
std::string escapeForList(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Takes the text only when all of it is one number that fits T. For a float that includes "inf"
// and "nan", which set refuses itself.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Returns the exit code so that a caller can report and leave in one statement; the next two
// helpers do the same.
int usageError(std::ostream& err, const std::string& message) {
    err << "roadsmith prefs: " << message << "\n"
        << "usage: roadsmith prefs list | get KEY | set KEY VALUE --type int|float|string | delete KEY [--prefs PATH]\n";
    return kExitUsage;
}

int noSuchKey(std::ostream& err, const std::string& key) {
    err << "no such key: " << key << "\n";
    return kExitFailure;
}

int storageFailed(std::ostream& err, const Prefs& prefs) {
    err << "roadsmith prefs: " << prefs.lastError() << "\n";
    return kExitFailure;
}

// The value is parsed before anything is stored, so a refused one leaves the entry as it was. The
// last branch handles string, the one other type that parseOptions lets through.
int set(Prefs& prefs, const std::string& key, const std::string& value, const std::string& type, std::ostream& err) {
    bool stored = false;
    if (type == "int") {
        int n;
        if (!parseNumber(value, n))
            return usageError(err, "'" + value + "' is not an int (a whole number from -2147483648 to 2147483647)");
        stored = prefs.setInt(key, n);
    } else if (type == "float") {
        float f;
        if (!parseNumber(value, f) || !std::isfinite(f)) return usageError(err, "'" + value + "' is not a float");
        stored = prefs.setFloat(key, f);
    } else {
        stored = prefs.setString(key, value);
    }
    return stored ? kExitOk : storageFailed(err, prefs);
}

}  // namespace

int runPrefsCommand(const Options& options, std::ostream& out, std::ostream& err) {
    const std::vector<std::string>& a = options.arguments;
    const std::string action = a.empty() ? "" : a[0];
    // Counts the action word itself, and 0 marks an unknown or missing action. "prefs set KEY" has
    // 2 words where 3 are wanted, and the message takes 1 off both: expected 2, got 1.
    const size_t wanted = action == "list" ? 1 : action == "get" || action == "delete" ? 2 : action == "set" ? 3 : 0;
    if (wanted == 0) return usageError(err, action.empty() ? "missing action" : "unknown action '" + action + "'");
    if (a.size() != wanted)
        return usageError(err, action + ": expected " + std::to_string(wanted - 1) + " argument(s), got " +
                                   std::to_string(a.size() - 1));
    // parseOptions refuses --type outside prefs but does not look at the action, so that is
    // settled here, before any file is touched.
    if (action == "set" && options.prefsType.empty()) return usageError(err, "set: --type int|float|string is required");
    if (action != "set" && !options.prefsType.empty()) return usageError(err, "--type: only for set");

    const std::filesystem::path path = options.prefsPath.empty() ? Prefs::defaultPath() : std::filesystem::path(options.prefsPath);
    try {
        // Held until the database is closed: a game started meanwhile waits for it, and a game
        // already running refuses it, since its next save would overwrite what is changed here.
        const InstanceLock lock(path, InstanceLock::Use::Tool);
        if (!lock.held()) {
            err << "roadsmith prefs: " << lock.error() << "\n";
            return kExitFailure;
        }
        // Only set makes a database; reading or deleting where there is none makes nothing.
        std::unique_ptr<Prefs> opened = action == "set" ? std::make_unique<Prefs>(path) : Prefs::openExisting(path);
        // Null comes only from openExisting, so the action is not set. An absent database lists as
        // empty and succeeds, while get and delete report their key as missing; a[1] exists
        // because the word count was checked above. Since opened is declared after lock, it is
        // destroyed first and the lock outlasts the database.
        if (!opened) {
            if (action == "list") return kExitOk;
            return noSuchKey(err, a[1]);
        }
        Prefs& prefs = *opened;
        if (action == "list") {
            for (const PrefEntry& e : prefs.entries())
                out << escapeForList(e.key) << '\t' << prefTypeName(e.type) << '\t' << escapeForList(e.value) << '\n';
            return kExitOk;
        }
        const std::string& key = a[1];
        if (action == "get") {
            auto e = prefs.entry(key);
            // An empty result has two causes, told apart by lastError: no error text means the key
            // is absent.
            if (!e) return prefs.lastError().empty() ? noSuchKey(err, key) : storageFailed(err, prefs);
            // Written as stored, without the escaping that list applies, so a value with line
            // breaks spans several lines.
            out << e->value << '\n';
            return kExitOk;
        }
        if (action == "delete") {
            // Asked first so that deleting an absent key is reported as a failure instead of
            // passing as done.
            if (!prefs.has(key)) return noSuchKey(err, key);
            return prefs.deleteKey(key) ? kExitOk : storageFailed(err, prefs);
        }
        return set(prefs, key, a[2], options.prefsType, err);
    } catch (const StorageError& e) {
        err << "roadsmith prefs: " << e.what() << "\n";
        return kExitFailure;
    }
}

int runNotificationsCommand(const Options& options, std::ostream& out, std::ostream& err) {
    if (!options.arguments.empty()) {
        err << "roadsmith notifications: takes no words, only [--prefs PATH]\n";
        return kExitUsage;
    }
    const std::filesystem::path path = options.prefsPath.empty() ? Prefs::defaultPath() : std::filesystem::path(options.prefsPath);
    try {
        // Taken although this command only reads. It is declared before prefs and so is released
        // after the database is closed.
        const InstanceLock lock(path, InstanceLock::Use::Tool);
        if (!lock.held()) {
            err << "roadsmith notifications: " << lock.error() << "\n";
            return kExitFailure;
        }
        const std::unique_ptr<Prefs> prefs = Prefs::openExisting(path);
        if (!prefs) return kExitOk;  // no database: nothing scheduled
        for (const ScheduledNotification& n : StoredNotifications::parse(prefs->getString(StoredNotifications::kKey, "{}")))
            out << localMinute(n.fireTime) << "  " << n.title << "  " << n.text << "\n";
        return kExitOk;
    } catch (const std::exception& e) {
        // Any standard exception ends here, so trouble in parsing the stored text is reported in
        // the same way as trouble in opening the database.
        err << "roadsmith notifications: " << e.what() << "\n";
        return kExitFailure;
    }
}

}  // namespace rs::app
