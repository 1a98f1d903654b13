#pragma once
// Where the player is, as outside services report it: the IP-to-country record and the
// IP-geolocation record. The embedded default knows nothing: every request fails on the next frame,
// as it would offline, so callers take their default branch. A services server answers over HTTP.
#include <functional>
#include <string>

namespace rs {

class Services;

// The IP-to-country answer.
struct CountryRecord {
    std::string ip;
    std::string country;  // two-letter code
};

// The IP-geolocation answer; every field is text.
struct GeoRecord {
    std::string status, country, countryCode, region, regionName, city, zip, lat, lon, timezone, isp, org;
};

class LocationService {
public:
    virtual ~LocationService() = default;
    // `done` runs on the frame loop: an empty error and the record, or the error's text.
    virtual void requestCountry(std::function<void(const std::string& error, const CountryRecord&)> done) = 0;
    virtual void requestGeo(std::function<void(const std::string& error, const GeoRecord&)> done) = 0;
};

// No location service configured: each request fails on the next frame.
class UnknownLocation : public LocationService {
public:
    explicit UnknownLocation(Services& services) : services_(services) {}
    void requestCountry(std::function<void(const std::string&, const CountryRecord&)> done) override;
    void requestGeo(std::function<void(const std::string&, const GeoRecord&)> done) override;

private:
    Services& services_;
};

}  // namespace rs
