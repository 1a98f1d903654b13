/*
 * Combines a forced-off switch, an override and a cached host check into one yes or no, in that
 * order of precedence. The cache is refreshed inside reachable() itself, so the host is looked at
 * when somebody asks, not on a frame stage. There is no lock around this state.
 */
#include "engine/platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <utility>

namespace rs {

bool Reachability::reachable() {
    if (forcedOffline_) return false;
    if (override_) return *override_;
    const double now = engine_.time().realtimeSinceStartup;
    if (!lastCheck_ || now - *lastCheck_ >= interval_) {
        lastCheck_ = now;
        hostReachable_ = probe_ ? probe_() : hostHasNetwork();
    }
    return hostReachable_;
}

void Reachability::setProbe(std::function<bool()> probe) {
    probe_ = std::move(probe);
    // Forgets when the host was last checked, so the new probe is asked on the next uncached call
    // instead of waiting out the old answer's interval.
    lastCheck_.reset();
}

bool Reachability::hostHasNetwork() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        if (i->ifa_addr->sa_family == AF_INET) {
            found = true;
        } else if (i->ifa_addr->sa_family == AF_INET6) {
            // Every interface has a link-local address, cable or not; it reaches nothing beyond.
            const auto* a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
            found = !IN6_IS_ADDR_LINKLOCAL(&a->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&a->sin6_addr);
        }
    }
    freeifaddrs(list);
    return found;
}

}  // namespace rs
