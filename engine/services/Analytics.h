#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/services/EventLog.h"
#include "engine/services/EventOutbox.h"
#include "engine/services/RemoteValues.h"

namespace rs {

// One event parameter: text, 64-bit integer or 64-bit float.
struct EventParam {
    std::string name;
    // The held type decides the JSON form: an int64_t 3 is written 3, a double 3 is written 3.0.
    std::variant<std::string, int64_t, double> value;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // Answers once whether the service can run, with a status text.
    virtual void checkDependencies(std::function<void(bool available, const std::string& status)> done) = 0;
    virtual void setLogLevelDebug() = 0;
    virtual void logEvent(const std::string& name, const std::vector<EventParam>& params) = 0;
    virtual void setUserProperty(const std::string& name, const std::string& value) = 0;
};

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;
    virtual void fetch(double cacheExpirySeconds, std::function<void(bool ok)> done) = 0;
    virtual void activate() = 0;
    // A missing key reads as `fallback`; one of the wrong kind throws RemoteValueError.
    virtual bool getBool(const std::string& key, bool fallback) const = 0;
    virtual int64_t getLong(const std::string& key, int64_t fallback) const = 0;
};

class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual void logEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
    virtual std::string deviceId() const = 0;
    virtual void logAdRevenue(const std::string& network, const std::string& mediation, double revenue,
                              const std::string& currency, const std::map<std::string, std::string>& values) = 0;
};

// Local analytics: every event becomes a line {"event": name, "params": {...in order}}, and goes to
// the services server's collector too when there is an outbox.
class LocalAnalytics : public AnalyticsService {
public:
    explicit LocalAnalytics(EventLog& log, EventOutbox* outbox = nullptr) : log_(log), outbox_(outbox) {}
    void checkDependencies(std::function<void(bool, const std::string&)> done) override { done(true, "Available"); }
    void setLogLevelDebug() override {}
    void logEvent(const std::string& name, const std::vector<EventParam>& params) override;
    void setUserProperty(const std::string& name, const std::string& value) override;

private:
    EventLog& log_;
    EventOutbox* outbox_;
};

// Local attribution: lines {"attribution": name, "values": {...}} and {"ad_revenue": ...}, also to
// the collector when there is an outbox.
class LocalAttribution : public AttributionService {
public:
    explicit LocalAttribution(EventLog& log, EventOutbox* outbox = nullptr) : log_(log), outbox_(outbox) {}
    void logEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
    std::string deviceId() const override { return "local-device"; }
    void logAdRevenue(const std::string& network, const std::string& mediation, double revenue,
                      const std::string& currency, const std::map<std::string, std::string>& values) override;

private:
    EventLog& log_;
    EventOutbox* outbox_;
};

// Remote configuration read from a JSON object file; without a file every key reads its fallback.
class FileRemoteConfig : public RemoteConfigService {
public:
    explicit FileRemoteConfig(std::string path = {}) : path_(std::move(path)) {}
    void fetch(double cacheExpirySeconds, std::function<void(bool ok)> done) override;
    void activate() override { active_ = fetched_; }
    bool getBool(const std::string& key, bool fallback) const override { return active_.getBool(key, fallback); }
    int64_t getLong(const std::string& key, int64_t fallback) const override { return active_.getLong(key, fallback); }

private:
    std::string path_;
    RemoteValues fetched_;
    RemoteValues active_;
};

}  // namespace rs
