#pragma once
#include <functional>
#include <optional>

#include "engine/core/Engine.h"

namespace rs {

// Whether the network is reachable. The host is asked at most once per interval (a second by
// default) of the engine's real-time clock, which headless is the driver's, so a headless run asks
// at the same frames every time; a forced-off setting (the --offline option) wins over everything,
// then an override (tests script connectivity with it), then the host.
class Reachability : public EngineSystem {
public:
    static constexpr double kRecheckSeconds = 1.0;

    explicit Reachability(Engine& engine) : engine_(engine) {}

    bool reachable();

    void setForcedOffline(bool off) { forcedOffline_ = off; }
    bool forcedOffline() const { return forcedOffline_; }
    void setOverride(std::optional<bool> reachable) { override_ = reachable; }
    const std::optional<bool>& overridden() const { return override_; }

    // Replaces the host check (default: hostHasNetwork) and how often it may run.
    void setProbe(std::function<bool()> probe);
    void setRecheckInterval(double seconds) { interval_ = seconds; }

    // A network interface other than loopback is up and has an address (IPv4, or IPv6 beyond
    // link-local).
    static bool hostHasNetwork();

private:
    Engine& engine_;
    std::function<bool()> probe_;
    double interval_ = kRecheckSeconds;
    std::optional<double> lastCheck_;
    bool hostReachable_ = false;
    bool forcedOffline_ = false;
    std::optional<bool> override_;
};

}  // namespace rs
