/*
 * Turns analytics events, user properties, attribution events and ad revenue into JSON, handing
 * each to the outbox, if there is one, and then to the events log. Remote configuration takes
 * another path: fetch parses the file into `fetched_`, and the getters see those values only once
 * activate has copied them to `active_`.
 */
#include "engine/services/Analytics.h"

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"

namespace rs {

void LocalAnalytics::logEvent(const std::string& name, const std::vector<EventParam>& params) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    // Parameters keep their order; a repeated name keeps its first place but takes the last value.
    for (const EventParam& e : params) std::visit([&](const auto& v) { p[e.name] = v; }, e.value);
    // The outbox has to come first: the log line below moves `p` away.
    if (outbox_) outbox_->add(EventKind::Analytics, name, p);
    log_.write({{"event", name}, {"params", std::move(p)}});
}

void LocalAnalytics::setUserProperty(const std::string& name, const std::string& value) {
    if (outbox_) outbox_->add(EventKind::UserProperty, name, {{"value", value}});
    log_.write({{"user_property", name}, {"value", value}});
}

void LocalAttribution::logEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    if (outbox_) outbox_->add(EventKind::Attribution, name, values);
    log_.write({{"attribution", name}, {"values", values}});
}

void LocalAttribution::logAdRevenue(const std::string& network, const std::string& mediation, double revenue,
                                    const std::string& currency, const std::map<std::string, std::string>& values) {
    const nlohmann::ordered_json call = {
        {"mediation", mediation}, {"revenue", revenue}, {"currency", currency}, {"values", values}};
    if (outbox_) outbox_->add(EventKind::Revenue, network, call);
    nlohmann::ordered_json line = {{"ad_revenue", network}};
    // The fields sit beside "ad_revenue" in one flat object, not nested under it.
    for (const auto& [k, v] : call.items()) line[k] = v;
    log_.write(line);
}

// The cache expiry is ignored, so each call reads the file again, and `done` runs exactly once,
// before fetch returns.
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
    if (std::string error = fetched_.parse(text, path_); !error.empty()) {
        log::warning("remote configuration " + error);
        done(false);
        return;
    }
    done(true);
}

}  // namespace rs
