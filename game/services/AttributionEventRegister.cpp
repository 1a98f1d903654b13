/*
 * Forwards each interstitial and rewarded ad event to the attribution service, under the same name
 * as its method and without parameters.
 */
#include "game/services/AttributionEventRegister.h"

#include "engine/core/Engine.h"
#include "engine/services/Services.h"

namespace {
// The shared exit for all the events. With no current engine there is no service to reach, so the
// event is dropped silently and not queued.
void send(const char* name) {
    if (!rs::Engine::hasCurrent()) return;
    rs::Engine::current().system<rs::Services>().attribution().logEvent(name, {});
}
}  // namespace

void AttributionEventRegister::af_inters_ad_eligible() { send("af_inters_ad_eligible"); }
void AttributionEventRegister::af_inters_api_called() { send("af_inters_api_called"); }
void AttributionEventRegister::af_inters_displayed() { send("af_inters_displayed"); }
void AttributionEventRegister::af_rewarded_ad_eligible() { send("af_rewarded_ad_eligible"); }
void AttributionEventRegister::af_rewarded_api_called() { send("af_rewarded_api_called"); }
void AttributionEventRegister::af_rewarded_displayed() { send("af_rewarded_displayed"); }
void AttributionEventRegister::af_rewarded_ad_completed() { send("af_rewarded_ad_completed"); }
