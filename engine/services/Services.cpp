#include "engine/services/Services.h"

#include "engine/services/HttpServices.h"

namespace rs {

Services::Services(Engine& engine)
    : engine_(engine),
      analytics_(std::make_unique<LocalAnalytics>(eventLog_)),
      remoteConfig_(std::make_unique<FileRemoteConfig>()),
      attribution_(std::make_unique<LocalAttribution>(eventLog_)),
      review_(std::make_unique<LocalReview>(*this)),
      haptics_(std::make_unique<LocalHaptics>(eventLog_)),
      primaryAds_(std::make_unique<LocalAdNetwork>(engine, *this, "primary")),
      secondaryAds_(std::make_unique<LocalAdNetwork>(engine, *this, "secondary")),
      location_(std::make_unique<UnknownLocation>(*this)) {
    eventLog_.setEngine(&engine);
}

// Replaces analytics, attribution, remote configuration and location; review, haptics and ads stay
// local. The queue's path is worked out here once, so a settings path set afterwards does not move
// it.
void Services::connect(const ServiceEndpoint& server) {
    // The queue is a database of its own beside the stored settings: the game holds those in
    // exclusive mode, so a second connection to them would find them locked.
    const std::filesystem::path settings =
        prefs_ ? prefs_->path() : prefsPath_.empty() ? Prefs::defaultPath() : std::filesystem::path(prefsPath_);
    // Comes first because analytics and attribution take its raw pointer. If opening the database
    // throws, the services in place have not been replaced yet. Settings at "game.db" put the
    // queue at "game.db.events-queue".
    outbox_ = std::make_unique<EventOutbox>(engine_, settings.string() + ".events-queue", server);
    analytics_ = std::make_unique<LocalAnalytics>(eventLog_, outbox_.get());
    attribution_ = std::make_unique<LocalAttribution>(eventLog_, outbox_.get());
    remoteConfig_ = std::make_unique<HttpRemoteConfig>(engine_, server);
    location_ = std::make_unique<HttpLocation>(engine_, server);
}

Prefs& Services::prefs() {
    if (!prefs_) prefs_ = prefsPath_.empty() ? std::make_unique<Prefs>() : std::make_unique<Prefs>(prefsPath_);
    return *prefs_;
}

// Opens nothing itself: the next prefs() call opens the new path.
void Services::setPrefsPath(std::string path) {
    prefsPath_ = std::move(path);
    notifications_.reset();  // it held the old database
    prefs_.reset();
}

void Services::setPrefs(std::unique_ptr<Prefs> prefs) {
    // Has to read the path before the pointer is moved away below. A null pointer clears it, so
    // the next prefs() opens the default database.
    prefsPath_ = prefs ? prefs->path().string() : std::string();
    notifications_.reset();
    prefs_ = std::move(prefs);
}

void Services::onStage(FrameStage stage) {
    // Flushed once a frame, whereas the outbox is told of each stage and picks its own.
    if (stage == FrameStage::EndOfFrame) eventLog_.flush();
    if (outbox_) outbox_->onStage(stage);
    if (stage != FrameStage::Input) return;
    primaryAds_->frame();
    secondaryAds_->frame();
    if (posted_.empty()) return;
    // The list is taken out before it runs, so work posted by a callback waits for the next Input
    // stage and cannot disturb this loop.
    auto work = std::move(posted_);
    posted_.clear();
    for (auto& w : work) w();
}

void UnknownLocation::requestCountry(std::function<void(const std::string&, const CountryRecord&)> done) {
    services_.post([done] { done("no location service configured", CountryRecord{}); });
}

void UnknownLocation::requestGeo(std::function<void(const std::string&, const GeoRecord&)> done) {
    services_.post([done] { done("no location service configured", GeoRecord{}); });
}

void LocalReview::requestReviewFlow(std::function<void(int, std::shared_ptr<ReviewInfo>)> done) {
    // Set to 2, failRequests makes the next two requests answer error 1 with no info, and the
    // third succeeds.
    if (failRequests > 0) {
        --failRequests;
        services_.post([done] { done(1, nullptr); });
        return;
    }
    services_.post([done] { done(0, std::make_shared<ReviewInfo>(ReviewInfo{"local"})); });
}

void LocalReview::launchReviewFlow(std::shared_ptr<ReviewInfo> info, std::function<void(int)> done) {
    // The lambda captures the Services reference instead of `this`, so it does not depend on this
    // object when it runs.
    Services& s = services_;
    s.post([&s, info, done] {
        s.eventLog().write({{"review", "shown"}});
        // Null info, which is what a failed request hands out, answers with error 1.
        done(info ? 0 : 1);
    });
}

}  // namespace rs
