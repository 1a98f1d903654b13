/*
 * Writes analytics and attribution calls as JSON lines to the events log, and serves remote
 * configuration from a JSON file. Fetched values wait in fetched_ and reach the getters only after
 * activate(), so a fetch alone changes no setting. A failed fetch answers false and leaves the
 * earlier values in place.
 */
#include "engine/services/Analytics.h"

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"

namespace rs {

void LocalAnalytics::logEvent(const std::string& name, const std::vector<EventParam>& params) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    // A repeated name keeps its first position and takes the last value.
    for (const EventParam& e : params) std::visit([&](const auto& v) { p[e.name] = v; }, e.value);
    log_.write({{"event", name}, {"params", p}});
}

void LocalAnalytics::setUserProperty(const std::string& name, const std::string& value) {
    log_.write({{"user_property", name}, {"value", value}});
}

void LocalAttribution::logEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    log_.write({{"attribution", name}, {"values", values}});
}

void LocalAttribution::logAdRevenue(const std::string& network, const std::string& mediation, double revenue,
                                    const std::string& currency, const std::map<std::string, std::string>& values) {
    log_.write({{"ad_revenue", network},
                {"mediation", mediation},
                {"revenue", revenue},
                {"currency", currency},
                {"values", values}});
}

// Reads the file anew on each call, whatever the cache expiry, and calls done before returning.
void FileRemoteConfig::fetch(double, std::function<void(bool ok)> done) {
    if (path_.empty()) {
        done(false);
        return;
    }
    std::ifstream in(path_);
    if (!in) {
        log::warning("remote configuration " + path_ + " cannot be read");
        done(false);
        return;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checked before parsing, so a file nested too deeply is refused before a tree is built from
    // it.
    if (std::string deep = json::depthError(text); !deep.empty()) {
        log::warning("remote configuration " + path_ + ": " + deep);
        done(false);
        return;
    }
    // With exceptions off, malformed text gives a discarded value, which the is_object() test
    // turns away.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object()) {
        log::warning("remote configuration " + path_ + " is not a JSON object");
        done(false);
        return;
    }
    fetched_ = std::move(parsed);
    done(true);
}

bool FileRemoteConfig::getBool(const std::string& key, bool fallback) const {
    const auto it = active_.find(key);
    if (it == active_.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0;
    // Other strings read as false, not as the fallback: "yes" and "TRUE" are both false.
    if (it->is_string()) return *it == "true" || *it == "1";
    return fallback;
}

int64_t FileRemoteConfig::getLong(const std::string& key, int64_t fallback) const {
    const auto it = active_.find(key);
    if (it == active_.end()) return fallback;
    // Cuts toward zero: 2.9 reads as 2.
    if (it->is_number()) return static_cast<int64_t>(it->get<double>());
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    if (it->is_string()) {
        try {
            // stoll takes the leading digits, so "12abc" gives 12; text without digits, or out of
            // range, throws and ends in the fallback.
            return std::stoll(it->get<std::string>());
        } catch (...) {
            return fallback;
        }
    }
    return fallback;
}

}  // namespace rs
