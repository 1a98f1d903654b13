// libFuzzer: the answers of a services server, as the game reads them. The first byte picks the
// reader: the remote configuration (every key of the ad gateway, as each kind), the country record
// or the geolocation record. None may crash; a bad answer is an error text or a RemoteValueError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/services/HttpServices.h"
#include "engine/services/RemoteValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            rs::RemoteValues values;
            if (!values.parse(body, "fuzz").empty()) return 0;
            for (const char* key : {"AOA_FirstOpen", "AOA_SwitchApps_Seconds", "Ads_Level", "timeWatchAds", "IsAppReview"}) {
                try {
                    values.getBool(key, false);
                } catch (const rs::RemoteValueError&) {
                }
                try {
                    values.getLong(key, 0);
                } catch (const rs::RemoteValueError&) {
                }
            }
            break;
        }
        case 1: {
            rs::CountryRecord r;
            rs::parseCountryRecord(body, r);
            break;
        }
        default: {
            rs::GeoRecord r;
            rs::parseGeoRecord(body, r);
            break;
        }
    }
    return 0;
}
