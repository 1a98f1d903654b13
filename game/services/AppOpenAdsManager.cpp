#include "game/services/AppOpenAdsManager.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/services/AdsManager.h"
#include "game/services/BackfillAdManager.h"
#include "game/services/PrimaryAdsManager.h"

namespace {
using ads::truth;

using ads::unlock;

std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// A random GUID in its standard text form.
std::string newGuid(rs::Random& random) {
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 32; ++i) {
        // A digit is drawn even where it is then replaced, so each id uses 32 draws. At index 16 a
        // draw of 7 becomes 8 + (7 & 3) = 11, written 'b'; the result there is one of 8, 9, a or
        // b.
        int d = random.range(0, 16);
        if (i == 12) d = 4;                  // version 4
        if (i == 16) d = 8 + (d & 3);        // the variant's two bits
        s += hex[d];
        // Hyphens after these digits give the 8-4-4-4-12 grouping.
        if (i == 7 || i == 11 || i == 15 || i == 19) s += '-';
    }
    return s;
}
}  // namespace

void AppOpenAdsManager::describe(rs::FieldList<AppOpenAdsManager>& f) {
    f.field("primaryAOAId", &AppOpenAdsManager::primaryAOAId)
        .field("_adUnitId", &AppOpenAdsManager::_adUnitId)
        .field("AD_UNIT_ID", &AppOpenAdsManager::AD_UNIT_ID);
}

void AppOpenAdsManager::awake() {
    // The first instance wins and a later one takes its whole game object with it. Instance is
    // left alone here, and onDestroy compares pointers, so a dying duplicate does not clear the
    // survivor's reference.
    if (Instance && Instance.get() != this) {
        engine().destroyImmediate(gameObject());
        return;
    }
    Instance = rs::Ref<AppOpenAdsManager>(this);
    engine().dontDestroyOnLoad(gameObject());
}

void AppOpenAdsManager::onDestroy() {
    if (Instance.get() == this) Instance.reset();
}

rs::AdNetwork& AppOpenAdsManager::network() { return engine().system<rs::Services>().secondaryAds(); }
rs::AdNetwork& AppOpenAdsManager::primary() { return engine().system<rs::Services>().primaryAds(); }

// --- Start ------------------------------------------------------------------------------------------------

void AppOpenAdsManager::Setup() {
    rs::Ref<AppOpenAdsManager> self(this);
    // The rest waits for the callback because LoadAd returns at once while the network is
    // uninitialised. The events are attached before the first load so that its result is not
    // missed.
    network().initialize(engine().system<rs::Services>().attribution().deviceId(), [self] {
        if (!self) return;
        rs::log::info("AOA_Initialize()");
        self->attachAppOpenEvents();
        const AdsManager* ads = AdsManager::Ins.get();
        if (ads && ads->IsRussia)
            self->SetupPrimaryAOA();
        else
            self->LoadAd();
        // The back-fill interstitial uses this same secondary network, so it starts here too,
        // whichever app-open branch was taken.
        if (BackfillAdManager* backfill = BackfillAdManager::ins.get()) backfill->OnStartHandle();
    });
}

void AppOpenAdsManager::attachAppOpenEvents() {
    rs::Ref<AppOpenAdsManager> self(this);
    rs::AdEvents ev;
    ev.loaded = [self](const rs::AdInfo&) {
        if (!self) return;
        self->_isLoading = false;
        self->ad = true;
        self->_timeLoad = 0;
        rs::log::info("AOA_ Load AOA thanh cong");
    };
    ev.loadFailed = [self](const std::string& error) {
        if (!self) return;
        // Cleared before the retry is scheduled; otherwise LoadAd would take the failed request
        // for a running one and return.
        self->_isLoading = false;
        rs::log::info("Failed to load the ad. (reason: " + error + ")");
        // The count grows before the delay is worked out, so the first failure asks for
        // RetryDelay(1). A successful load sets the count back to 0.
        ++self->_timeLoad;
        self->engine().scheduler().after(
            self->gameObject(), PrimaryAdsManager::RetryDelay(self->_timeLoad),
            [self] {
                if (self) self->LoadAd();
            },
            true);
    };
    ev.hidden = [self](const rs::AdInfo&) {
        if (!self) return;
        rs::log::info("Closed app open ad");
        // ad stays true while the ad is on screen, so LoadAd makes no request in that time. It has
        // to be cleared before the call below, or no replacement would be fetched.
        self->ad = false;
        self->LoadAd();
        // isShowingAd outlasts the ad by kShowingHoldSeconds. Until then ShowAdIfAvailable
        // refuses, even if the replacement has already loaded.
        self->engine().scheduler().after(self->gameObject(), kShowingHoldSeconds, [self] {
            if (self) self->isShowingAd = false;
        });
        unlock();
    };
    ev.displayFailed = [self](const std::string& error) {
        if (!self) return;
        rs::log::info("Failed to present the ad (reason: " + error + ")");
        self->ad = false;
        self->LoadAd();
        // Nothing was on screen, so there is no hold as there is after a normal close.
        self->isShowingAd = false;
        unlock();
    };
    ev.displayed = [self](const rs::AdInfo&) {
        if (!self) return;
        rs::log::info("Displayed app open ad");
        self->isShowingAd = true;
        unlock();
    };
    ev.impression = [](const rs::AdInfo&) { rs::log::info("Recorded ad impression"); };
    ev.revenuePaid = [](const rs::AdInfo& info) {
        rs::log::info("Received paid event. (currency: USD, value: " + number(info.revenue));
    };
    network().setEvents(AD_UNIT_ID, rs::AdFormat::AppOpen, std::move(ev));
}

// --- Requests and showing --------------------------------------------------------------------------------

void AppOpenAdsManager::ShowAOA() {
    if (AdsManager::isNoAds || (AdsManager::Ins && AdsManager::Ins->isMkt)) return;
    if (AdsManager::Ins && AdsManager::Ins->IsRussia) {
        ShowPrimaryAOAIfReady();
        return;
    }
    // A new call replaces a wait still in progress, so at most one pending show exists.
    i_ShowAOA.cancel();
    rs::log::info("Waiting aoa loaded");
    LoadAd();
    dropAOA = false;
    // Despite its name, this turns true when the waiting time has run out. Each call makes its own
    // flag, so a timer left over from a cancelled wait cannot end a later one.
    auto waiting = std::make_shared<bool>(false);
    const float wait = AdsManager::Ins ? AdsManager::Ins->AOAWaitTime : 5.0f;
    rs::Scheduler& s = engine().scheduler();
    rs::Scheduler::Handle timer = s.after(gameObject(), wait, [waiting] { *waiting = true; });
    rs::Ref<AppOpenAdsManager> self(this);
    // The wait ends at whichever comes first, a held ad or the time limit. With a limit of 5
    // seconds and an ad loaded after 2, the show is tried at about 2 and the timer is cancelled.
    // After a timeout ShowAdIfAvailable still runs, but with no ad held it shows nothing.
    i_ShowAOA = s.when(
        gameObject(), [self, waiting] { return !self || *waiting || self->ad; },
        [self, timer]() mutable {
            timer.cancel();
            if (!self) return;
            rs::log::info(std::string("check drop aoa: ") + truth(self->dropAOA));
            if (!self->dropAOA) self->ShowAdIfAvailable();
        });
}

// Gives up the pending show but not the load: an ad that arrives afterwards stays held for the
// next ShowAOA, which resets dropAOA.
void AppOpenAdsManager::DropShowAOA() {
    i_ShowAOA.cancel();
    dropAOA = true;
}

void AppOpenAdsManager::ShowAdIfAvailable() {
    rs::log::info("AOA_ ShowAdIfAvailable()");
    const AdsManager* ads = AdsManager::Ins.get();
    const PrimaryAdsManager* p = PrimaryAdsManager::Ins.get();
    // Without an AdsManager both times count as 0, which is below the cap, so no ad is shown.
    const float sinceVideo = ads ? ads->_timeWatchAds : 0;
    const float sinceInter = ads ? ads->_timeWatchAdsInter : 0;
    const bool videoShowing = p && p->showingVideoAds;
    rs::log::info(std::string("AOA_Thoi gian_") + truth(!ad) + "_" + truth(isShowingAd) + "_" + number(sinceVideo) + "_" +
                  number(sinceInter) + "_" + truth(videoShowing));
    // Every condition must hold. With 40 seconds since the last video but 9 since the last
    // interstitial, the ad is refused, as 9 is under kCappingSeconds. Both networks are asked
    // about full-screen ads because either may have one up.
    if (ad && sinceVideo >= kCappingSeconds && sinceInter >= kCappingSeconds && !isShowingAd && !videoShowing &&
        !network().fullScreenShowing() && !primary().fullScreenShowing()) {
        // Set before show() rather than left to the displayed event, so a second call in between
        // is refused.
        isShowingAd = true;
        network().show(AD_UNIT_ID, "app_open");
        return;
    }
    // Reached whichever condition failed, not just the time cap.
    rs::log::info("AOA_Loi thoi gian capping");
}

// Can be called freely: it does nothing while an ad is held, a request is running or the network
// is not initialised.
void AppOpenAdsManager::LoadAd() {
    rs::log::info(std::string("Check AoA loaded: ") + truth(ad) + " " + truth(_isLoading));
    if (ad || _isLoading || !network().initialized()) return;
    // Set before load(), so that a result delivered during that call is not overwritten
    // afterwards.
    _isLoading = true;
    rs::log::info("AOA_LoadAd()");
    network().load(AD_UNIT_ID);
}

// --- The Russia branch: the primary service's app-open ad ----------------------------------------------------

void AppOpenAdsManager::SetupPrimaryAOA() {
    if (!primaryAOASubscribed_) {
        // Set before ShowPrimaryAOAIfReady is called below; that method comes back here while the
        // flag is false, and the two would call each other without end.
        primaryAOASubscribed_ = true;
        rs::Ref<AppOpenAdsManager> self(this);
        rs::AdEvents ev;
        // Loading does not show the ad. It waits for a later ShowPrimaryAOAIfReady, reached
        // through ShowAOA.
        ev.loaded = [self](const rs::AdInfo&) {
            if (self) self->primaryAOAReady_ = true;
        };
        ev.hidden = [self](const rs::AdInfo&) {
            if (!self) return;
            self->primaryAOAReady_ = false;
            self->primary().load(self->primaryAOAId);
        };
        ev.displayFailed = [self](const std::string&) {
            if (self) self->primaryAOAReady_ = false;
        };
        primary().setEvents(primaryAOAId, rs::AdFormat::AppOpen, std::move(ev));
    }
    ShowPrimaryAOAIfReady();
}

// Shows a ready ad or else requests one for a later call; it never waits for the load as ShowAOA
// does on the secondary network.
void AppOpenAdsManager::ShowPrimaryAOAIfReady() {
    if (!primaryAOASubscribed_) return SetupPrimaryAOA();
    if (primary().isReady(primaryAOAId))
        primary().show(primaryAOAId, "app_open");
    else if (primary().initialized())
        primary().load(primaryAOAId);
}

// --- Returning to the game ---------------------------------------------------------------------------------

void AppOpenAdsManager::onApplicationPause(bool paused) {
    const double now = engine().time().realtimeSinceStartup;
    if (paused) {
        rs::log::info("AOA_Back ra ngoài");
        switchAppsTime = now;
        return;
    }
    PrimaryAdsManager* p = PrimaryAdsManager::Ins.get();
    const AdsManager* ads = AdsManager::Ins.get();
    const bool videoShowing = p && p->showingVideoAds;
    // Measured in real time. Leaving at 100.0 and returning at 112.5 gives 12.5 seconds, enough
    // for a minimum of 12 but not of 13.
    const double away = now - switchAppsTime;
    const bool switchApps = ads && ads->AOA_SwitchApps;
    const int64_t minimum = ads ? ads->AOA_SwitchApps_Seconds : 0;
    rs::log::info(std::string(truth(!videoShowing)) + " " + truth(switchApps) + " " + number(away) + " " +
                  std::to_string(minimum));
    // A return from a full-screen video or interstitial is not a return from another app, so it
    // does not start an app-open ad.
    if (!videoShowing && switchApps && away >= static_cast<double>(minimum)) {
        rs::log::info("AOA_Bat dau show SwitchApps");
        ShowAOA();
    }
    if (p && p->showingVideoAds) {
        // Cleared only after the test above, so the flag excuses this return and the next one
        // counts normally.
        p->showingVideoAds = false;
        rs::log::info("AOA_Vừa xem Ads xong");
    }
}

// --- The collapsible banner ---------------------------------------------------------------------------------

void AppOpenAdsManager::LoadCBAd(bool isCollapsible) {
    // Rebuilding comes first: it drops the old view and registers the events that will report the
    // load below.
    CreateBannerView(isCollapsible);
    isBannerCollapsible = isCollapsible;
    std::map<std::string, std::string> extras;
    if (isCollapsible) {
        extras["collapsible"] = "bottom";
        // Each collapsible request carries a fresh id; a plain banner is loaded with empty extras.
        extras["collapsible_request_id"] = newGuid(guidRandom_);
    }
    rs::log::info(std::string("Loading banner ad. ") + truth(isCollapsible));
    network().load(_adUnitId, extras);
    // The view is new, so the visibility chosen through ShowBanner is applied again.
    if (isBannerShowing) network().showView(_adUnitId);
}

void AppOpenAdsManager::CreateBannerView(bool isCollapsible) {
    rs::log::info(std::string("Creating banner view ") + truth(isCollapsible));
    DestroyBannerView();
    rs::Ref<AppOpenAdsManager> self(this);
    rs::AdEvents ev;
    // The primary banner fills the gap: it is hidden once this one has loaded and shown when a
    // load fails.
    auto primaryBanner = [](bool show) {
        if (PrimaryAdsManager* p = PrimaryAdsManager::Ins.get()) show ? p->ShowBanner() : p->HideBanner();
    };
    ev.loaded = [self, primaryBanner](const rs::AdInfo& info) {
        if (!self) return;
        rs::log::info("Collaps Banner view loaded an ad with response : " + info.response);
        self->isLoadFail = false;
        self->loadFailNum = 0;
        rs::log::info("HIDE BACK FILL BANNER");
        primaryBanner(false);
    };
    ev.loadFailed = [self, primaryBanner](const std::string& error) {
        if (!self) return;
        rs::log::info("SHOW BACK FILL BANNER");
        primaryBanner(true);
        self->isLoadFail = true;
        rs::log::info("Collaps Banner view failed to load an ad with error : " + error);
    };
    ev.revenuePaid = [](const rs::AdInfo& info) {
        rs::log::info("Collaps Banner view paid " + number(info.revenue) + " USD.");
    };
    ev.impression = [](const rs::AdInfo&) { rs::log::info("Collaps Banner view recorded an impression."); };
    ev.clicked = [](const rs::AdInfo&) { rs::log::info("Collaps Banner view was clicked."); };
    ev.expanded = [](const rs::AdInfo&) { rs::log::info("Collaps Banner view full screen content opened."); };
    ev.collapsed = [self](const rs::AdInfo&) {
        if (!self) return;
        self->isDoneCollaps = true;
        if (AdsManager* ads = AdsManager::Ins.get()) ads->SetBlockPanel(false);
        rs::log::info("Collaps Banner view full screen content closed.");
    };
    network().setEvents(_adUnitId, rs::AdFormat::Banner, std::move(ev));
    network().setViewPosition(_adUnitId, rs::AdPosition::BottomCenter);
    _bannerView = true;
    // Both flags start pessimistic for the new view: isLoadFail stays true until a load succeeds,
    // and isDoneCollaps turns true when the expanded banner is closed.
    isDoneCollaps = false;
    isLoadFail = true;
}

// Leaves isBannerShowing as it is, so the player's view of the banner carries over to the next one
// LoadCBAd creates.
void AppOpenAdsManager::DestroyBannerView() {
    if (!_bannerView) return;
    rs::log::info("Destroying banner view.");
    network().destroy(_adUnitId);
    _bannerView = false;
}

void AppOpenAdsManager::ShowBanner(bool isOn) {
    // The flag starts true and is kept even when no banner exists. ShowBanner(false) before
    // LoadCBAd therefore makes that load skip showView.
    if (isOn == isBannerShowing) return;
    isBannerShowing = isOn;
    if (isOn)
        network().showView(_adUnitId);
    else
        network().hideView(_adUnitId);
}
