/*
 * Keeps one interstitial of the secondary network loaded and shows it on request.
 * AppOpenAdsManager::Setup calls OnStartHandle once that network is initialised, which attaches
 * the events and starts the first load. Closing an ad or failing to display it starts the next
 * load, and a failed load is retried after a delay. isAdShowed ties this together: true means the
 * last ad is used up and a new one may be requested, false means one is held.
 */
#include "game/services/BackfillAdManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AttributionEventRegister.h"
#include "game/services/AdsManager.h"
#include "game/services/PrimaryAdsManager.h"

namespace {
using ads::unlock;
void interFinish() {
    if (PrimaryAdsManager* p = PrimaryAdsManager::Ins.get())
        if (auto finish = p->OnInter_Finish) finish();
}
// AppOpenAdsManager reads this flag too: while it is on, no app-open ad is shown, and the next
// return to the game does not count as an app switch.
void showing(bool on) {
    if (PrimaryAdsManager* p = PrimaryAdsManager::Ins.get()) p->showingVideoAds = on;
}
using ads::truth;
}  // namespace

void BackfillAdManager::awake() {
    if (ins && ins.get() != this) {
        engine().destroyImmediate(gameObject());
        return;
    }
    ins = rs::Ref<BackfillAdManager>(this);
    engine().dontDestroyOnLoad(gameObject());
}

void BackfillAdManager::onDestroy() {
    if (ins.get() == this) ins.reset();
}

rs::AdNetwork& BackfillAdManager::network() { return engine().system<rs::Services>().secondaryAds(); }

bool BackfillAdManager::online() {
    rs::Reachability* r = engine().findSystem<rs::Reachability>();
    // Without a Reachability system the device counts as online.
    return !r || r->reachable();
}

void BackfillAdManager::OnStartHandle() {
    rs::log::info("Init BackHill");
    // No ad has been shown yet, but LoadInterstitialAd returns while this is false, so the first
    // load would never start without it.
    isAdShowed = true;
    rs::Ref<BackfillAdManager> self(this);
    rs::AdEvents ev;
    ev.loaded = [self](const rs::AdInfo& info) {
        if (!self) return;
        rs::log::info("Interstitial ad loaded with response : " + info.response);
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_inter_load();
        self->isAdShowed = false;
        self->interstitialAd = true;
    };
    ev.loadFailed = [self](const std::string& error) {
        if (!self) return;
        rs::log::info("interstitial ad failed to load an ad with error : " + error);
        // The delay takes the count before it grows: 1, 2, 4, 8, 16, 16 ... seconds.
        const double delay = PrimaryAdsManager::RetryDelay(self->interstitialRetryAttempt);
        // isAdShowed is still true after a failed load, which lets the delayed retry pass the
        // guard in LoadInterstitialAd.
        ++self->interstitialRetryAttempt;
        self->engine().scheduler().after(
            self->gameObject(), delay,
            [self] {
                if (self) self->LoadInterstitialAd();
            },
            true);
        unlock();
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_inter_fail("Load Fail: " + error);
    };
    ev.impression = [](const rs::AdInfo&) { rs::log::info("Interstitial ad recorded an impression."); };
    ev.clicked = [self](const rs::AdInfo&) {
        rs::log::info("Interstitial ad was clicked.");
        if (self) self->interstitialRetryAttempt = 0;
    };
    ev.displayed = [self](const rs::AdInfo&) {
        if (!self) return;
        rs::log::info("Interstitial ad full screen content opened.");
        rs::log::info("Interstitial Displayed");
        self->interstitialRetryAttempt = 0;
        unlock();
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_inter_show();
    };
    ev.hidden = [self](const rs::AdInfo&) {
        if (!self) return;
        rs::log::info("Interstitial ad full screen content closed.");
        showing(false);
        unlock();
        // ShowInterstitialAd also zeroes this at the start; doing it again here makes the app-open
        // ad's time cap count from the closing of the interstitial.
        if (AdsManager* ads = AdsManager::Ins.get()) ads->_timeWatchAdsInter = 0;
        self->LoadInterstitialAd();
        interFinish();
    };
    ev.displayFailed = [self](const std::string& error) {
        if (!self) return;
        rs::log::info("Interstitial ad failed to open full screen content with error : " + error);
        showing(false);
        self->LoadInterstitialAd();
        // The finish callback runs after a failed display as well, so whatever waits for the
        // interstitial to end can go on.
        interFinish();
        rs::log::info("Interstitial failed to display with error code: " + error);
        unlock();
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_inter_fail("Display Fail: " + error);
    };
    network().setEvents(interID, rs::AdFormat::Interstitial, std::move(ev));
    LoadInterstitialAd();
}

void BackfillAdManager::LoadInterstitialAd() {
    if (AdsManager::isNoAds || !online()) return;
    rs::log::info(std::string("Check ") + truth(interstitialAd) + " " + truth(isAdShowed));
    // A loaded ad that has not been shown yet stays held.
    if (!isAdShowed) return;
    // The used ad is released before the same id is loaded again.
    network().destroy(interID);
    interstitialAd = false;
    rs::log::info("Loading the interstitial ad.");
    network().load(interID);
}

// True means show() was called, and the finish callback follows from the hidden or displayFailed
// event. False means nothing was started and this class will not call it.
bool BackfillAdManager::ShowInterstitialAd(const std::string& placement) {
    if (AdsManager::isNoAds || !online()) return false;
    if (interstitialAd && !isAdShowed && network().isReady(interID)) {
        rs::log::info("Showing interstitial ad back fill.");
        // Marked as used before show(), so that the reload made by the closing or failure event
        // passes its guard.
        isAdShowed = true;
        interstitialAd = false;
        network().show(interID, placement);
        if (AdsManager* ads = AdsManager::Ins.get()) {
            ads->BlockControl();
            ads->_timeWatchAdsInter = 0;
        }
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_inter_click();
        showing(true);
        return true;
    }
    rs::log::info("Interstitial ad is not ready yet.");
    return false;
}
