/*
 * Runs the game's ads through the network held by rs::Services. Setup initialises that network
 * and, from its completion callback, registers the event handlers of the four formats and asks for
 * their first ads. A show call stores the caller's callbacks in members, and the network's later
 * events run them, so a new show of the same format replaces what an earlier one left there.
 * Full-screen ads block the controls just before they show, and the event handlers unlock them.
 * Failed interstitial and rewarded loads come back through retry with a growing delay. Call Setup
 * before relying on any show or load.
 */
#include "game/services/PrimaryAdsManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AttributionEventRegister.h"
#include "game/services/AdsManager.h"
#include "game/services/BackfillAdManager.h"

namespace {
// Caps the wait between load retries at 2^4 = 16 seconds, however long the failures go on.
constexpr int kMaxRetryExponent = 4;

using ads::unlock;
// Both show paths call this just before handing over to the network; the event handlers below do
// the matching unlock.
void block() {
    if (AdsManager* ads = AdsManager::Ins.get()) ads->BlockControl();
}
}  // namespace

void PrimaryAdsManager::describe(rs::FieldList<PrimaryAdsManager>& f) {
    f.field("sdkKey", &PrimaryAdsManager::sdkKey)
        .field("isIOS", &PrimaryAdsManager::isIOS)
        .field("interstitialId", &PrimaryAdsManager::interstitialId)
        .field("rewardedId", &PrimaryAdsManager::rewardedId)
        .field("bannerId", &PrimaryAdsManager::bannerId)
        .field("mrecId", &PrimaryAdsManager::mrecId)
        .field("interstitialIdIOS", &PrimaryAdsManager::interstitialIdIOS)
        .field("rewardedIdIOS", &PrimaryAdsManager::rewardedIdIOS)
        .field("bannerIdIOS", &PrimaryAdsManager::bannerIdIOS)
        .field("mrecIdIOS", &PrimaryAdsManager::mrecIdIOS);
}

void PrimaryAdsManager::awake() {
    // A second copy, for instance from a reloaded scene, destroys its own object and returns
    // before it can touch Ins, so the first manager keeps its state and its registered handlers.
    if (Ins && Ins.get() != this) {
        engine().destroyImmediate(gameObject());
        return;
    }
    Ins = rs::Ref<PrimaryAdsManager>(this);
    // Network events and pending retries can arrive after the scene that created the manager has
    // gone, so the object has to outlive it.
    engine().dontDestroyOnLoad(gameObject());
}

void PrimaryAdsManager::onDestroy() {
    // A duplicate destroyed in awake also comes through here; the test stops it from clearing the
    // reference to the manager that stays.
    if (Ins.get() == this) Ins.reset();
}

rs::AdNetwork& PrimaryAdsManager::network() { return engine().system<rs::Services>().primaryAds(); }

// An engine without a Reachability system counts as online, so loads are still attempted there.
bool PrimaryAdsManager::online() {
    rs::Reachability* r = engine().findSystem<rs::Reachability>();
    return !r || r->reachable();
}

// Attempts 1, 2, 3 and 4 wait 2, 4, 8 and 16 seconds, and attempt 5 and later stay at 16. The
// callers raise their counter before asking, so the first failure waits 2 seconds.
double PrimaryAdsManager::RetryDelay(int attempts) { return std::pow(2.0, std::min(kMaxRetryExponent, attempts)); }

// Load retries run on real time: a paused game still waits for the network.
void PrimaryAdsManager::retry(int attempts, std::function<void()> load) {
    // The reference is tested when the timer fires, because the manager may be gone by then; the
    // load closures passed in rely on this test and make none of their own.
    rs::Ref<PrimaryAdsManager> self(this);
    engine().scheduler().after(
        gameObject(), RetryDelay(attempts),
        [self, load = std::move(load)] {
            if (self) load();
        },
        true);
}

// --- Start ----------------------------------------------------------------------------------------------

void PrimaryAdsManager::Setup(std::function<void()> task) {
    rs::Services& services = engine().system<rs::Services>();
    rs::Ref<PrimaryAdsManager> self(this);
    // The key goes to the service and nowhere else: it is never logged.
    network().initialize(services.attribution().deviceId(), [self, task = std::move(task)] {
        // Initialisation ends at a later time of the network's choosing, so the manager is checked
        // before its members are used.
        if (!self) return;
        rs::log::info("Primary ad service initialised");
        // The setups wait for initialisation because each one talks to the network at once: it
        // registers handlers and then asks for an ad.
        self->setupInterstitial();
        self->setupRewarded();
        self->setupBanner();
        self->setupMrec();
        // Runs once the four formats are set up, not once an ad has arrived; an empty task is
        // allowed.
        if (task) task();
    });
}

// Sends one paid impression to analytics together with the network's country code. The format
// label is the caller's own, such as "video_reward", while the separate ad_impression event
// carries info.format.
void PrimaryAdsManager::reportRevenue(const rs::AdInfo& info, const char* format) {
    ImpressionData data{network().countryCode(), info.network, info.adUnit, info.placement, info.revenue, format};
    if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ADS_RevenuePain(data);
}

// --- Interstitials ------------------------------------------------------------------------------------

void PrimaryAdsManager::setupInterstitial() {
    rs::Ref<PrimaryAdsManager> self(this);
    rs::AdEvents ev;
    ev.loaded = [self](const rs::AdInfo&) {
        if (!self) return;
        // Ends the run of failures: after three in a row (waits of 2, 4 and 8 seconds) a good load
        // makes the next failure wait 2 seconds again.
        self->interstitialRetryAttempt = 0;
        rs::log::info("Interstitial loaded");
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_inter_load();
    };
    ev.loadFailed = [self](const std::string& error) {
        if (!self) return;
        ++self->interstitialRetryAttempt;
        // The retry goes through LoadInterstitial, which checks isNoAds, the connection and
        // readiness again, so conditions that changed during the wait are respected.
        self->retry(self->interstitialRetryAttempt, [self] { self->LoadInterstitial(); });
        rs::log::info("Interstitial failed to load with error code: " + error);
        unlock();
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_inter_fail("Load Fail: " + error);
    };
    ev.displayed = [self](const rs::AdInfo&) {
        if (!self) return;
        self->interstitialRetryAttempt = 0;
        rs::log::info("Interstitial Displayed");
        unlock();
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_inter_show();
    };
    ev.displayFailed = [self](const std::string& error) {
        if (!self) return;
        // The replacement is requested before the caller's callback runs, so whatever the callback
        // does, the next ad has already been asked for.
        self->LoadInterstitial();
        // The game waits on this callback to carry on, so a failed display runs it just as a
        // dismissal does. Calling a copy keeps the running function alive if it starts another
        // ShowInterstitial, which overwrites the member.
        if (auto finish = self->OnInter_Finish) finish();
        rs::log::info("Interstitial failed to display with error code: " + error);
        unlock();
        self->showingVideoAds = false;
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_inter_fail("Display Fail: " + error);
    };
    ev.clicked = [self](const rs::AdInfo&) {
        if (self) self->interstitialRetryAttempt = 0;
    };
    ev.hidden = [self](const rs::AdInfo&) {
        if (!self) return;
        unlock();
        // Starts the interval to the next interstitial at the dismissal, so the time spent
        // watching does not count towards it.
        if (AdsManager* ads = AdsManager::Ins.get()) ads->_timeWatchAdsInter = 0;
        self->LoadInterstitial();
        if (auto finish = self->OnInter_Finish) finish();
        rs::log::info("Interstitial dismissed");
        self->showingVideoAds = false;
    };
    ev.revenuePaid = [self](const rs::AdInfo& info) {
        if (!self) return;
        rs::log::info("Interstitial revenue paid");
        self->reportRevenue(info, "interstitial");
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ad_impression(ImpressionData{"", info.network, info.adUnit, info.placement, info.revenue, info.format});
    };
    // The handlers go in before the first load is requested, so that its outcome, good or bad, has
    // somewhere to arrive.
    network().setEvents(InterstitialUnit(), rs::AdFormat::Interstitial, std::move(ev));
    LoadInterstitial();
}

void PrimaryAdsManager::LoadInterstitial() {
    // Readiness is checked last and keeps an ad that is already waiting from being requested
    // again.
    if (AdsManager::isNoAds || !online() || IsLoadInterstitial()) return;
    network().load(InterstitialUnit());
}

bool PrimaryAdsManager::IsLoadInterstitial() const {
    // Reaches the service directly because network() is not a const method.
    return engine().system<rs::Services>().primaryAds().isReady(InterstitialUnit());
}

// Shows an interstitial if the caps allow it and passes control back through OnFinish. The
// callback runs at once when ads are off, AdsManager is absent or a cap has not run out. Otherwise
// it is stored for the hidden and displayFailed events, and it is run from here if neither the
// primary service nor the back-fill shows anything.
void PrimaryAdsManager::ShowInterstitial(const std::string& placement, std::function<void()> OnFinish) {
    AdsManager* ads = AdsManager::Ins.get();
    if (AdsManager::isNoAds || !ads) {
        if (OnFinish) OnFinish();
        return;
    }
    // Equality passes: the first interstitial after launch starts at the limits.
    if (ads->_timeWatchAds < ads->timeWatchAds || ads->_timeWatchAdsInter < ads->timeWatchAdsInter) {
        // Both timers must have reached their limits. With limits of 30 and 45, timers at 30 and
        // 44 skip the ad, while 30 and 45 let it through. The first timer restarts when a rewarded
        // video closes, so a recent video holds interstitials off too.
        if (OnFinish) OnFinish();
        return;
    }
    // Must be stored before show is called, since the events read the callback from this member.
    OnInter_Finish = std::move(OnFinish);
    try {
        if (IsLoadInterstitial()) {
            // Comes before show so that the unlock made by the display events follows the block
            // and is not undone by it.
            block();
            if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_inter_click();
            showingVideoAds = true;
            // Restarted here as well as on dismissal, so the cap already applies from the moment
            // of showing.
            ads->_timeWatchAdsInter = 0;
            if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_inter_show_placement(placement);
            network().show(InterstitialUnit(), placement);
            return;
        }
        BackfillAdManager* backfill = BackfillAdManager::ins.get();
        const bool shown = backfill && backfill->ShowInterstitialAd(placement);
        // Reported whether or not the back-fill stepped in, so it counts the primary service's
        // misses.
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_inter_missing(placement);
        // Asks the primary service again, so that a later call may find its ad ready.
        LoadInterstitial();
        if (!shown)
            if (auto finish = OnInter_Finish) finish();
    } catch (const std::exception& e) {
        rs::log::warning(std::string("Lỗi Inter: ") + e.what());
        // An exception must not leave the caller waiting, so the game goes on as if the ad had
        // ended.
        if (auto finish = OnInter_Finish) finish();
    }
}

// --- Rewarded videos ------------------------------------------------------------------------------------

void PrimaryAdsManager::setupRewarded() {
    rs::Ref<PrimaryAdsManager> self(this);
    rs::AdEvents ev;
    ev.loaded = [self](const rs::AdInfo&) {
        if (!self) return;
        rs::log::info("Rewarded ad loaded");
        self->isVideoLoaded = true;
        self->rewardedRetryAttempt = 0;
        AttributionEventRegister::af_rewarded_api_called();
    };
    ev.loadFailed = [self](const std::string& error) {
        if (!self) return;
        self->isVideoLoaded = false;
        ++self->rewardedRetryAttempt;
        // Rewarded videos keep their own failure counter, so trouble with interstitials does not
        // lengthen these waits.
        self->retry(self->rewardedRetryAttempt, [self] { self->LoadRewardedAd(); });
        rs::log::info("Rewarded ad failed to load with error code: " + error);
        unlock();
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_reward_fail(self->_rewardPlacement, "Load Fail: " + error);
    };
    ev.displayFailed = [self](const std::string& error) {
        if (!self) return;
        self->LoadRewardedAd();
        // Moved out and cleared before the call, so the failure runs at most once and a callback
        // that starts a new ShowRewardedAd does not have its own callbacks wiped afterwards.
        auto fail = std::move(self->OnRewardAds_Fail);
        self->OnRewardAds_Fail = nullptr;
        if (fail) fail();
        self->showingVideoAds = false;
        rs::log::info("Rewarded ad failed to display with error code: " + error);
        unlock();
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_reward_fail(self->_rewardPlacement, "Display Fail: " + error);
    };
    ev.displayed = [self](const rs::AdInfo&) {
        if (!self) return;
        // Each video starts unrewarded, so a reward left from an earlier one cannot pay out for
        // this one.
        self->recieveReward = false;
        rs::log::info("Rewarded ad displayed");
        unlock();
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_reward_show(self->_rewardPlacement);
    };
    ev.clicked = [](const rs::AdInfo&) { rs::log::info("Rewarded ad clicked"); };
    ev.rewardReceived = [self](const rs::AdInfo&) {
        if (!self) return;
        // The reward is just noted here; the caller's callback waits for the hidden event, when
        // the video is off the screen.
        self->recieveReward = true;
        rs::log::info("Rewarded ad received reward");
        unlock();
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_reward_complete(self->_rewardPlacement);
    };
    ev.hidden = [self](const rs::AdInfo&) {
        if (!self) return;
        unlock();
        self->isVideoLoaded = false;
        self->LoadRewardedAd();
        // ShowInterstitial compares this timer with timeWatchAds, so closing a rewarded video also
        // delays the next interstitial.
        if (AdsManager* ads = AdsManager::Ins.get()) ads->_timeWatchAds = 0;
        self->showingVideoAds = false;
        std::function<void()> next;
        // The noted reward picks the callback: a video closed early leaves the flag false and runs
        // the failure, a completed one runs the finish. The flag is used up in the process.
        if (self->recieveReward) {
            self->recieveReward = false;
            next = std::move(self->OnRewardAds_Finish);
        } else {
            next = std::move(self->OnRewardAds_Fail);
        }
        // Both members are emptied before next runs: a moved-from function has no guaranteed
        // state, the callback not chosen must not run later, and next may itself store a new pair
        // through ShowRewardedAd.
        self->OnRewardAds_Finish = nullptr;
        self->OnRewardAds_Fail = nullptr;
        if (next) next();
        rs::log::info("Rewarded ad dismissed");
    };
    ev.revenuePaid = [self](const rs::AdInfo& info) {
        if (!self) return;
        self->reportRevenue(info, "video_reward");
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ad_impression(ImpressionData{"", info.network, info.adUnit, info.placement, info.revenue, info.format});
        rs::log::info("Rewarded ad revenue paid");
    };
    network().setEvents(RewardedUnit(), rs::AdFormat::Rewarded, std::move(ev));
    LoadRewardedAd();
}

bool PrimaryAdsManager::isRewardedVideoAvailable() const {
    return engine().system<rs::Services>().primaryAds().isReady(RewardedUnit());
}

void PrimaryAdsManager::LoadRewardedAd() {
    // Unlike LoadInterstitial, this does not look at isNoAds, so rewarded videos stay on offer
    // when the other ads are turned off.
    if (!online() || isRewardedVideoAvailable()) return;
    isVideoLoaded = false;
    network().load(RewardedUnit());
}

// Returns true when a video was handed to the network, which does not yet mean it was watched; the
// result comes later through one of the callbacks. On false, OnFail has already run if it was
// given, so the caller must not handle the failure a second time.
bool PrimaryAdsManager::ShowRewardedAd(const std::string& placement, std::function<void()> OnFinish,
                                       std::function<void()> OnFail) {
    rs::log::info("Call reward");
    // Kept for the later events, whose analytics name the placement; the failure events bring just
    // an error text.
    _rewardPlacement = placement;
    OnRewardAds_Finish = std::move(OnFinish);
    OnRewardAds_Fail = std::move(OnFail);
    recieveReward = false;
    try {
        if (isRewardedVideoAvailable()) {
            rs::log::info("Reward show done");
            block();
            if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_reward_click(placement);
            showingVideoAds = true;
            network().show(RewardedUnit(), placement);
            return true;
        }
        unlock();
        rs::log::info("Lỗi chưa load đc Video Ads");
        // Requests a video for the next try, while this call still ends in failure.
        LoadRewardedAd();
        if (auto fail = OnRewardAds_Fail) fail();
        return false;
    } catch (const std::exception& e) {
        rs::log::warning(std::string("Lỗi VideoAds: ") + e.what());
        if (auto fail = OnRewardAds_Fail) fail();
        return false;
    }
}

// --- Banner and MREC ------------------------------------------------------------------------------------

void PrimaryAdsManager::setupBanner() {
    rs::Ref<PrimaryAdsManager> self(this);
    rs::AdEvents ev;
    ev.revenuePaid = [](const rs::AdInfo& info) {
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ad_impression(ImpressionData{"", info.network, info.adUnit, info.placement, info.revenue, info.format});
    };
    network().setEvents(BannerUnit(), rs::AdFormat::Banner, std::move(ev));
    // The position is set before the load, and showing is a separate step left to ShowBanner.
    network().setViewPosition(BannerUnit(), rs::AdPosition::BottomCenter);
    network().load(BannerUnit(), {{"adaptive_banner", "true"}});
}

void PrimaryAdsManager::ShowBanner() {
    // The flag lets callers ask repeatedly while the network is told once.
    if (AdsManager::isNoAds || isBannerShowing) return;
    isBannerShowing = true;
    network().showView(BannerUnit());
}

void PrimaryAdsManager::HideBanner() {
    // isNoAds is not tested here, so a banner already on screen can still be taken down after ads
    // are turned off.
    if (!isBannerShowing) return;
    isBannerShowing = false;
    network().hideView(BannerUnit());
}

void PrimaryAdsManager::ReShowBanner() {
    // The MREC goes first so that the two views are not up together. ShowBanner then does nothing
    // if ads are off or the banner is already showing.
    HideMRECsAds();
    ShowBanner();
}

void PrimaryAdsManager::setupMrec() {
    rs::log::info("vao day r");
    rs::Ref<PrimaryAdsManager> self(this);
    rs::AdEvents ev;
    ev.loaded = [](const rs::AdInfo&) { rs::log::info("Loaded mrec"); };
    ev.loadFailed = [self](const std::string& error) {
        if (!self) return;
        rs::log::info("Load mrec fail " + self->MrecUnit() + " " + error);
        self->network().load(self->MrecUnit());
    };
    ev.revenuePaid = [self](const rs::AdInfo& info) {
        if (!self) return;
        rs::log::info("Banner ad revenue paid");
        self->reportRevenue(info, "Banner");
        if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ad_impression(ImpressionData{"", info.network, info.adUnit, info.placement, info.revenue, info.format});
    };
    network().setEvents(MrecUnit(), rs::AdFormat::Mrec, std::move(ev));
    network().setViewPosition(MrecUnit(), rs::AdPosition::Centered);
    network().load(MrecUnit());
}

void PrimaryAdsManager::ShowMRECsAds(rs::AdPosition position) {
    try {
        network().setViewPosition(MrecUnit(), position);
        rs::log::info("Show mrec");
        // Tested after the position is set, so calling this for a visible MREC moves it without
        // showing it twice.
        if (isShowMRECsAds) return;
        isShowMRECsAds = true;
        network().showView(MrecUnit());
    } catch (const std::exception& e) {
        rs::log::error(std::string("Lỗi ShowMRCsAds:") + e.what());
    }
}

void PrimaryAdsManager::HideMRECsAds() {
    try {
        if (!isShowMRECsAds) return;
        isShowMRECsAds = false;
        network().hideView(MrecUnit());
    } catch (const std::exception& e) {
        rs::log::error(std::string("Lỗi HideMRCsAds:") + e.what());
    }
}
