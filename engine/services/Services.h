#pragma once
// Module services: interfaces of the outside services (analytics, attribution, remote
// configuration, location, review, haptics) and the locator that holds them. Backends: local
// implementations that write to the events log and read the configuration from a file, and a
// services server over HTTP (connect()). Frame stages: Input, where work completed "later" is
// handed back through post(); EndOfFrame, where events for the server are stored and sent.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/Analytics.h"
#include "engine/services/EventLog.h"
#include "engine/services/EventOutbox.h"
#include "engine/services/Haptics.h"
#include "engine/services/Location.h"
#include "engine/services/Notifications.h"
#include "engine/services/Review.h"

namespace rs {

// Locator of the outside services. Defaults are the local implementations: events to the events
// log, remote configuration from a file, a review flow that records itself in the log, haptic
// impacts written to the log, test ads drawn over the game. Work the services complete "later" is handed back to the frame loop
// through post().
class Services : public EngineSystem {
public:
    explicit Services(Engine& engine);

    // Points analytics, attribution, the remote configuration and the location service at a services
    // server. Events still go to the events log as well; on their way to the server they wait in a
    // queue in the stored-settings database (throws StorageError when it cannot be opened).
    void connect(const ServiceEndpoint& server);
    // The queue of events for the server, when connected.
    EventOutbox* outbox() { return outbox_.get(); }

    EventLog& eventLog() { return eventLog_; }
    // The stored settings, opened on first use at the set path (or the default one).
    Prefs& prefs();
    void setPrefsPath(std::string path);
    // Uses a database the application has opened already (once, before the game runs).
    void setPrefs(std::unique_ptr<Prefs> prefs);
    AnalyticsService& analytics() { return *analytics_; }
    RemoteConfigService& remoteConfig() { return *remoteConfig_; }
    AttributionService& attribution() { return *attribution_; }
    ReviewService& review() { return *review_; }
    HapticsService& haptics() { return *haptics_; }
    // The primary mediation service and the secondary service.
    AdNetwork& primaryAds() { return *primaryAds_; }
    AdNetwork& secondaryAds() { return *secondaryAds_; }
    LocationService& location() { return *location_; }
    // The device's local notifications; the local one keeps them in the stored settings.
    NotificationService& notifications() {
        if (!notifications_) notifications_ = std::make_unique<StoredNotifications>(prefs());
        return *notifications_;
    }

    void setAnalytics(std::unique_ptr<AnalyticsService> s) { analytics_ = std::move(s); }
    void setRemoteConfig(std::unique_ptr<RemoteConfigService> s) { remoteConfig_ = std::move(s); }
    void setAttribution(std::unique_ptr<AttributionService> s) { attribution_ = std::move(s); }
    void setReview(std::unique_ptr<ReviewService> s) { review_ = std::move(s); }
    void setHaptics(std::unique_ptr<HapticsService> s) { haptics_ = std::move(s); }
    void setAds(std::unique_ptr<AdNetwork> primary, std::unique_ptr<AdNetwork> secondary) {
        primaryAds_ = std::move(primary);
        secondaryAds_ = std::move(secondary);
    }
    void setLocation(std::unique_ptr<LocationService> s) { location_ = std::move(s); }

    // Runs `work` at the start of the next frame.
    void post(std::function<void()> work) { posted_.push_back(std::move(work)); }
    void onStage(FrameStage stage) override;

private:
    Engine& engine_;
    EventLog eventLog_;
    std::unique_ptr<EventOutbox> outbox_;  // before the services that write to it, so it outlives them
    std::string prefsPath_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<RemoteConfigService> remoteConfig_;
    std::unique_ptr<AttributionService> attribution_;
    std::unique_ptr<ReviewService> review_;
    std::unique_ptr<HapticsService> haptics_;
    std::unique_ptr<AdNetwork> primaryAds_;
    std::unique_ptr<AdNetwork> secondaryAds_;
    std::unique_ptr<LocationService> location_;
    std::unique_ptr<NotificationService> notifications_;
    std::vector<std::function<void()>> posted_;
};

// A review flow that always succeeds one frame after each request and notes itself in the log.
class LocalReview : public ReviewService {
public:
    explicit LocalReview(Services& services) : services_(services) {}
    void requestReviewFlow(std::function<void(int, std::shared_ptr<ReviewInfo>)> done) override;
    void launchReviewFlow(std::shared_ptr<ReviewInfo> info, std::function<void(int)> done) override;
    int failRequests = 0;  // tests: the next N requests fail with error 1

private:
    Services& services_;
};

}  // namespace rs
