#pragma once
// The outside services a services server answers over HTTP: the remote configuration
// (GET /v1/config), the IP-to-country record (GET /v1/country) and the IP-geolocation record
// (POST /v1/geo). Requests go through the web-request facility; answers come back on the frame loop.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/services/Analytics.h"
#include "engine/services/EventOutbox.h"
#include "engine/services/Location.h"

namespace rs {

// Empty and the record, or what is wrong with the answer (not an object, a field that is no text).
std::string parseCountryRecord(std::string_view body, CountryRecord& out);
std::string parseGeoRecord(std::string_view body, GeoRecord& out);

class HttpRemoteConfig : public RemoteConfigService {
public:
    HttpRemoteConfig(Engine& engine, ServiceEndpoint server) : engine_(engine), server_(std::move(server)) {}
    void fetch(double cacheExpirySeconds, std::function<void(bool ok)> done) override;
    void activate() override { active_ = fetched_; }
    bool getBool(const std::string& key, bool fallback) const override { return active_.getBool(key, fallback); }
    int64_t getLong(const std::string& key, int64_t fallback) const override { return active_.getLong(key, fallback); }

private:
    Engine& engine_;
    ServiceEndpoint server_;
    RemoteValues fetched_;
    RemoteValues active_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class HttpLocation : public LocationService {
public:
    HttpLocation(Engine& engine, ServiceEndpoint server) : engine_(engine), server_(std::move(server)) {}
    void requestCountry(std::function<void(const std::string&, const CountryRecord&)> done) override;
    void requestGeo(std::function<void(const std::string&, const GeoRecord&)> done) override;

private:
    Engine& engine_;
    ServiceEndpoint server_;
};

}  // namespace rs
