/*
 * Asks a services server for the remote configuration, the country record and the geolocation
 * record. A request is built from the endpoint's root and timeouts, handed to WebRequests, and
 * finished in a lambda that parses the body of a good response or takes the text of a failed one.
 * Errors travel as strings, and an empty one means success. The record parsers fill a local record
 * and move it out only after the last field has been read, so an error leaves the caller's record
 * as it was.
 */
#include "engine/services/HttpServices.h"

#include "engine/core/Log.h"
#include "engine/platform/WebRequests.h"
#include "engine/storage/Json.h"

namespace rs {

namespace {

// The route is appended as it stands, so it starts with a slash and the server's root should end
// without one.
WebRequest requestTo(const ServiceEndpoint& server, WebRequest::Method method, const char* route) {
    WebRequest r;
    r.method = method;
    r.url = server.url + route;
    r.connectTimeout = server.connectTimeout;
    r.totalTimeout = server.totalTimeout;
    return r;
}

// The answer as an object, or why it is none; `what` names the record in messages.
std::string parseObject(std::string_view body, const char* what, json::Json& out) {
    json::ParseResult parsed = json::parse(body, what);
    if (!parsed.ok()) return parsed.error;
    if (!parsed.value.is_object())
        return std::string(what) + ": expected a JSON object, got " + std::string(json::typeName(parsed.value));
    out = std::move(parsed.value);
    return {};
}

// A text field; geolocation services send coordinates as numbers, which read as their text.
std::string readText(const json::Json& object, const char* what, const char* field, std::string& out) {
    // A missing or null field is no error: `out` keeps what it held, which is empty text for the
    // fresh records the parsers pass in.
    const auto it = object.find(field);
    if (it == object.end() || it->is_null()) return {};
    if (it->is_string()) {
        out = it->get<std::string>();
        return {};
    }
    if (it->is_number()) {
        // A latitude sent as the number 52.5 is kept as the text "52.5".
        out = it->dump();
        return {};
    }
    // Booleans, arrays and objects end up here, and the message shows the value found.
    return std::string(what) + ": \"" + field + "\": expected text, got " + std::string(json::typeName(*it)) + " " +
           json::shortDump(*it);
}

}  // namespace

std::string parseCountryRecord(std::string_view body, CountryRecord& out) {
    json::Json object;
    if (std::string e = parseObject(body, "country record", object); !e.empty()) return e;
    CountryRecord r;
    // Pairs each JSON name with the member it fills; the first field of a wrong type ends the
    // parse.
    for (auto [field, to] : {std::pair{"ip", &r.ip}, std::pair{"country", &r.country}})
        if (std::string e = readText(object, "country record", field, *to); !e.empty()) return e;
    out = std::move(r);
    return {};
}

std::string parseGeoRecord(std::string_view body, GeoRecord& out) {
    json::Json object;
    if (std::string e = parseObject(body, "geolocation record", object); !e.empty()) return e;
    GeoRecord r;
    const std::pair<const char*, std::string*> fields[] = {
        {"status", &r.status}, {"country", &r.country}, {"countryCode", &r.countryCode}, {"region", &r.region},
        {"regionName", &r.regionName}, {"city", &r.city}, {"zip", &r.zip}, {"lat", &r.lat}, {"lon", &r.lon},
        {"timezone", &r.timezone}, {"isp", &r.isp}, {"org", &r.org}};
    for (auto [field, to] : fields)
        if (std::string e = readText(object, "geolocation record", field, *to); !e.empty()) return e;
    out = std::move(r);
    return {};
}

// The expiry argument is ignored, so each call sends a request. The answer lands in fetched_, and
// the getters keep reading active_ until activate() copies it over. After a failure fetched_ still
// holds the values of the last good answer.
void HttpRemoteConfig::fetch(double, std::function<void(bool ok)> done) {
    // The request can outlive this object. The weak pointer expires with alive_, so the lambda has
    // to test it before touching any member; in that case `done` is not called.
    std::weak_ptr<int> alive = alive_;
    engine_.system<WebRequests>().send(
        requestTo(server_, WebRequest::Method::Get, "/v1/config"), [this, alive, done](const WebResponse& r) {
            if (alive.expired()) return;
            std::string error = r.ok() ? fetched_.parse(r.body, server_.url + "/v1/config") : r.failure();
            if (!error.empty()) {
                log::warning("remote configuration: " + error);
                if (done) done(false);
                return;
            }
            if (done) done(true);
        });
}

// The lambda captures `done` and not `this`, so the answer is delivered even if this object has
// gone by then. `done` is called without a test and must not be empty.
void HttpLocation::requestCountry(std::function<void(const std::string&, const CountryRecord&)> done) {
    engine_.system<WebRequests>().send(requestTo(server_, WebRequest::Method::Get, "/v1/country"),
                                       [done](const WebResponse& r) {
                                           CountryRecord record;
                                           std::string error = r.ok() ? parseCountryRecord(r.body, record) : r.failure();
                                           done(error, error.empty() ? record : CountryRecord{});
                                       });
}

void HttpLocation::requestGeo(std::function<void(const std::string&, const GeoRecord&)> done) {
    // The geolocation endpoint takes an empty form.
    WebRequest request = requestTo(server_, WebRequest::Method::Post, "/v1/geo");
    // The content type is set by hand because the request carries no body that would imply it.
    request.headers = {"Content-Type: application/x-www-form-urlencoded"};
    engine_.system<WebRequests>().send(std::move(request), [done](const WebResponse& r) {
        GeoRecord record;
        std::string error = r.ok() ? parseGeoRecord(r.body, record) : r.failure();
        // On an error the callback gets a blank record, so callers should test the error text
        // first.
        done(error, error.empty() ? record : GeoRecord{});
    });
}

}  // namespace rs
