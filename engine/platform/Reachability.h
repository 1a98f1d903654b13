#pragma once
#include <chrono>
#include <functional>
#include <optional>

#include "engine/core/Engine.h"

namespace rs {

// Whether the network is reachable. The host is asked at most once per interval (a second by
// default); a forced-off setting (the --offline option) wins over everything, then an override
// (tests script connectivity with it), then the host.
class Reachability : public EngineSystem {
public:
    using Clock = std::chrono::steady_clock;

    explicit Reachability(Engine&) {}

    bool reachable();

    void setForcedOffline(bool off) { forcedOffline_ = off; }
    bool forcedOffline() const { return forcedOffline_; }
    void setOverride(std::optional<bool> reachable) { override_ = reachable; }
    const std::optional<bool>& overridden() const { return override_; }

    // Replaces the host check (default: hostHasNetwork) and how often it may run.
    void setProbe(std::function<bool()> probe);
    void setRecheckInterval(Clock::duration interval) { interval_ = interval; }

    // A network interface other than loopback is up and has an address (IPv4, or IPv6 beyond
    // link-local).
    static bool hostHasNetwork();

private:
    std::function<bool()> probe_;
    Clock::duration interval_ = std::chrono::seconds(1);
    std::optional<Clock::time_point> lastCheck_;
    bool hostReachable_ = false;
    bool forcedOffline_ = false;
    std::optional<bool> override_;
};

}  // namespace rs
