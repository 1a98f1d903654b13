/*
 * Steps the ads' start-up forward from update(), one state at a time, and turns the game's ad
 * requests into calls on the two ad services. start() loads the saved counters and sends the
 * country request; its answer, the other managers' Ins references and flags set by timers then
 * move step_ towards Done. The country answer later decides which service supplies the banner.
 * Full-screen requests wrap the caller's callbacks so that the touch-blocking panel comes down
 * after them. Those wrappers test their reference to the manager before use, because they can run
 * after it is destroyed.
 */
#include "game/services/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/core/GrandManager.h"
#include "game/core/Timer.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AppOpenAdsManager.h"
#include "game/services/PrimaryAdsManager.h"

namespace {
constexpr int kSecondsPerDay = 86400;
using ads::truth;
}  // namespace

void AdsManager::describe(rs::FieldList<AdsManager>& f) {
    f.field("panelBlockControl", &AdsManager::panelBlockControl)
        .field("collapsibleBlockObject", &AdsManager::collapsibleBlockObject)
        .field("AOAWaitTime", &AdsManager::AOAWaitTime);
}

void AdsManager::awake() {
    // The first instance keeps the role. A second one, as when its scene is loaded again, removes
    // its own game object and returns at once, so it neither replaces Ins nor gets marked to
    // survive scene changes.
    if (Ins && Ins.get() != this) {
        engine().destroyImmediate(gameObject());
        return;
    }
    Ins = rs::Ref<AdsManager>(this);
    engine().dontDestroyOnLoad(gameObject());
}

void AdsManager::onDestroy() {
    // A rejected duplicate also ends up here, so Ins is cleared only when it points at this very
    // instance.
    if (Ins.get() == this) Ins.reset();
}

// --- Start-up sequence ------------------------------------------------------------------------------

void AdsManager::start() {
    _isAdsSetupDone = false;
    canShowAds = true;
    readCounters();
    setStartupTimeScale(kStartupTimeScale);
    IsRussia = false;
    requestCountry();
}

void AdsManager::readCounters() {
    rs::Prefs& prefs = engine().system<rs::Services>().prefs();
    isNoAds = prefs.getInt("NoAds", 0) == 1;
    const int now = TimeSupport::CurrentTimeInSecond();
    const int today = now / kSecondsPerDay;
    // On the first launch nothing is stored, so install time, last open and last day all default
    // to the present and daysPlayed stays 0.
    timeInstall = prefs.getInt("timeInstall", now);
    timeLastOpen = prefs.getInt("timeLastOpen", now);
    dayLastOpen = prefs.getInt("dayLastOpen", today);
    daysPlayed = prefs.getInt("daysPlayed", 0);
    // Compares day numbers, not elapsed hours: a last open at second 86000 (day 0) and one now at
    // 90000 (day 1) count as a new day after 4000 seconds. A gap of five days still adds one, so
    // this counts days with a launch. The stored day must be compared before it is overwritten
    // below.
    if (today - dayLastOpen >= 1) ++daysPlayed;
    timeLastOpen = now;
    dayLastOpen = today;
    prefs.setInt("timeInstall", timeInstall);
    prefs.setInt("timeLastOpen", timeLastOpen);
    prefs.setInt("dayLastOpen", dayLastOpen);
    prefs.setInt("daysPlayed", daysPlayed);
}

// The start-up slows the loading bar, but never lifts the offline pause.
void AdsManager::setStartupTimeScale(double scale) {
    if (const GrandManager* flow = GrandManager::ins.get(); flow && flow->IsPause) return;
    engine().time().timeScale = scale;
}

void AdsManager::requestCountry() {
    rs::Ref<AdsManager> self(this);
    engine().system<rs::Services>().location().requestCountry(
        [self](const std::string& error, const rs::CountryRecord& record) {
            if (!self) return;
            if (!error.empty()) {
                rs::log::info("LOCATE error : " + error);
            } else {
                self->IsRussia = record.country == "RU";
                rs::log::info("LOCATE " + record.country);
            }
            rs::log::info(std::string("IsRussia ") + truth(self->IsRussia));
            // Set after an error as well, because update() waits for this flag without a time
            // limit. A failed lookup leaves IsRussia false, as start() set it.
            self->countryDone_ = true;
        });
}

void AdsManager::update() {
    const rs::Time& t = engine().time();
    // The capping timers stand still until start-up has finished, so loading time does not count
    // towards them.
    if (_isAdsSetupDone) {
        _timeWatchAds += static_cast<float>(t.deltaTime);
        _timeWatchAdsInter += static_cast<float>(t.deltaTime);
    }
    // A case whose condition holds falls through to the next, so several steps can pass in one
    // frame; a return means trying the same step again next frame.
    switch (step_) {
        case Step::Country:
            if (!countryDone_) return;
            AOA_FirstOpen = true;
            AOA_SessionStart = true;
            step_ = Step::WaitManagers;
            [[fallthrough]];
        case Step::WaitManagers: {
            if (!AppOpenAdsManager::Instance || !PrimaryAdsManager::Ins || !AnalyticsManager::Ins) return;
            rs::Ref<AdsManager> self(this);
            // This allowance runs on the slowed clock: at a time scale of 0.192, its 2.0 seconds
            // last about 10.4 real seconds. It lets start-up go on when the remote configuration
            // is late.
            engine().scheduler().after(gameObject(), kRemoteConfigAllowance, [self] {
                if (self) self->remoteAllowanceOver_ = true;
            });
            step_ = Step::WaitRemote;
            [[fallthrough]];
        }
        case Step::WaitRemote: {
            const AnalyticsManager* analytics = AnalyticsManager::Ins.get();
            if (!remoteAllowanceOver_ && !(analytics && analytics->is_remote_config_done)) return;
            // The timers begin at the full interval instead of zero, so the time before the first
            // ad is already credited.
            _timeWatchAds = timeWatchAds;
            _timeWatchAdsInter = timeWatchAdsInter;
            // Must be cleared before startConsent(): a Setup() that calls back at once would
            // otherwise have its answer wiped out.
            IsPrimaryInitialize = false;
            startConsent();
            rs::Ref<AdsManager> self(this);
            // Whichever comes first, the primary service's callback or this timer, ends the last
            // wait. The final argument makes it count real time, so the slowed clock does not
            // stretch it.
            engine().scheduler().after(
                gameObject(), kPrimaryInitAllowance,
                [self] {
                    if (self) self->IsPrimaryInitialize = true;
                },
                true);
            step_ = Step::WaitPrimary;
            [[fallthrough]];
        }
        case Step::WaitPrimary:
            if (!IsPrimaryInitialize) return;
            finishStartup();
            step_ = Step::Done;
            return;
        case Step::Done: return;
    }
}

// SEAM: the consent step stands here until it is built: both services start at once.
void AdsManager::startConsent() {
    if (AppOpenAdsManager* aoa = AppOpenAdsManager::Instance.get()) aoa->Setup();
    rs::Ref<AdsManager> self(this);
    if (PrimaryAdsManager* primary = PrimaryAdsManager::Ins.get())
        primary->Setup([self] {
            if (self) self->IsPrimaryInitialize = true;
        });
}

void AdsManager::finishStartup() {
    setStartupTimeScale(1);
    rs::Prefs& prefs = engine().system<rs::Services>().prefs();
    // Reads the marker before writing it: without "FirstGame" this is the first completed start-up
    // and AOA_FirstOpen decides, later ones follow AOA_SessionStart. Writing first would make the
    // first-launch case unreachable.
    if (!prefs.has("FirstGame") ? AOA_FirstOpen : AOA_SessionStart) ShowAOA();
    prefs.setInt("FirstGame", kMarker);
    _isAdsSetupDone = true;
}

// --- Full-screen ads --------------------------------------------------------------------------------

void AdsManager::ShowInterstitial(const std::string& placement, std::function<void()> OnFinish) {
    PrimaryAdsManager* primary = PrimaryAdsManager::Ins.get();
    // With no ad to show, the caller still gets its OnFinish, so game flow that waits for it
    // continues, and a panel raised beforehand is lowered.
    if (isNoAds || !canShowAds || isMkt || !primary) {
        if (OnFinish) OnFinish();
        UnlockControl();
        return;
    }
    rs::Ref<AdsManager> self(this);
    primary->ShowInterstitial(placement, [self, OnFinish = std::move(OnFinish)] {
        if (OnFinish) OnFinish();
        if (self) self->UnlockControl();
    });
}

void AdsManager::ShowRewardedAd(const std::string& nameEvent, std::function<void()> OnFinish,
                                std::function<void()> OnFail) {
    // The reward is granted without a video here. isNoAds is not consulted in this method, so
    // rewarded videos stay available when other ads are switched off.
    if (isMkt) {
        if (OnFinish) OnFinish();
        return;
    }
    PrimaryAdsManager* primary = PrimaryAdsManager::Ins.get();
    if (!primary) {
        if (OnFail) OnFail();
        UnlockControl();
        return;
    }
    rs::Ref<AdsManager> self(this);
    primary->ShowRewardedAd(
        nameEvent,
        [self, OnFinish = std::move(OnFinish)] {
            if (OnFinish) OnFinish();
            if (self) self->UnlockControl();
        },
        [self, OnFail = std::move(OnFail)] {
            if (OnFail) OnFail();
            if (self) self->UnlockControl();
        });
}

// --- Banner, MREC and app-open ad --------------------------------------------------------------------

void AdsManager::ShowBanner(bool isCollapsible) {
    if (isNoAds || isMkt) return;
    PrimaryAdsManager* primary = PrimaryAdsManager::Ins.get();
    // The two banner sources exclude each other: with IsRussia set the primary service shows its
    // own, otherwise that one is hidden before the other service loads its banner.
    if (IsRussia) {
        if (primary) {
            primary->ReShowBanner();
        }
        return;
    }
    if (primary) primary->HideBanner();
    if (AppOpenAdsManager* aoa = AppOpenAdsManager::Instance.get()) aoa->LoadCBAd(isCollapsible);
}

void AdsManager::HideBanner() {
    // Clears both sources without asking which is showing, so it also works if IsRussia changed
    // since the banner was requested.
    if (PrimaryAdsManager* primary = PrimaryAdsManager::Ins.get()) primary->HideBanner();
    if (AppOpenAdsManager* aoa = AppOpenAdsManager::Instance.get()) aoa->DestroyBannerView();
}

void AdsManager::ShowMREC() {
    if (isNoAds || isMkt || !IsRussia) return;
    if (PrimaryAdsManager* primary = PrimaryAdsManager::Ins.get()) {
        primary->HideBanner();
        primary->ShowMRECsAds(rs::AdPosition::BottomCenter);
    }
}

void AdsManager::HideMREC() {
    if (PrimaryAdsManager* primary = PrimaryAdsManager::Ins.get()) primary->HideMRECsAds();
}

void AdsManager::ShowAOA() {
    if (AppOpenAdsManager* aoa = AppOpenAdsManager::Instance.get()) aoa->ShowAOA();
}

void AdsManager::ShowAOAPro() {
    rs::Ref<AdsManager> self(this);
    // Waits without a time limit for a connection, then shows the ad; each call registers a wait
    // of its own.
    engine().scheduler().when(
        gameObject(), [] { return GrandManager::ins && GrandManager::ins->IsInternetConnected; },
        [self] {
            if (self) self->ShowAOA();
        });
}

void AdsManager::DropAOA() {
    if (AppOpenAdsManager* aoa = AppOpenAdsManager::Instance.get()) aoa->DropShowAOA();
}

// --- The control-blocking panel -----------------------------------------------------------------------

void AdsManager::BlockControl() {
    if (rs::GameObject* panel = panelBlockControl.get()) panel->setActive(true);
    rs::Ref<AdsManager> self(this);
    // The handle is kept so that an earlier UnlockControl() can cancel this timer. Two calls one
    // second apart leave two timers, and the first to fire lowers the panel for both, two seconds
    // after the first call.
    unlocks_.push_back(engine().scheduler().after(
        gameObject(), kBlockUnlockSeconds,
        [self] {
            if (self) self->UnlockControl();
        },
        true));
}

void AdsManager::BlockControlAOA(float time) {
    if (rs::GameObject* panel = panelBlockControl.get()) panel->setActive(true);
    if (GrandManager* flow = GrandManager::ins.get()) flow->PauseGame();
    rs::Ref<AdsManager> self(this);
    // Real time is needed because the game has just been paused. When the time runs out the
    // pending app-open ad is dropped too, after control has been given back.
    unlocks_.push_back(engine().scheduler().after(
        gameObject(), time,
        [self] {
            if (!self) return;
            self->UnlockControl();
            self->DropAOA();
        },
        true));
}

void AdsManager::UnlockControl() {
    // Cancelling the pending timers first keeps an old one from lowering a panel that a later
    // block call raises. Calling this with nothing blocked is allowed: the list is simply empty.
    for (rs::Scheduler::Handle& h : unlocks_) h.cancel();
    unlocks_.clear();
    if (GrandManager* flow = GrandManager::ins.get()) flow->UnpauseGame();
    if (rs::GameObject* panel = panelBlockControl.get()) panel->setActive(false);
}

void AdsManager::SetBlockPanel(bool isOn) {
    if (rs::GameObject* block = collapsibleBlockObject.get()) block->setActive(isOn);
}
