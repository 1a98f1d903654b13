/*
 * Drives the loading screen as a chain of steps, advanced from update. It waits for the save
 * record, loads the managers scene while the bar fills, requests the gameplay scene, then waits
 * for the app-open ads and the game flow before finishing. Progress reaches the bar through a
 * material value, which a small driver component copies to the image. The clock helpers turn local
 * time into a moment small enough for a float preference.
 */
#include "game/core/CanvasLoading.h"

#include <chrono>
#include <cmath>

#include "engine/services/Services.h"
#include "game/core/DataManager.h"
#include "game/core/GrandManager.h"
#include "game/core/Variables.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AppOpenAdsManager.h"

namespace {
constexpr double kMomentWrap = 4194304.0;  // 2^22 seconds
}

double CanvasLoading::NowLocalSeconds() {
    using namespace std::chrono;
    const double utc = duration<double>(system_clock::now().time_since_epoch()).count();
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is the zone's offset east of UTC in seconds, so the sum follows the local wall
    // clock.
    return utc + static_cast<double>(local.tm_gmtoff);
}

float CanvasLoading::LoadMoment(double localSeconds) {
    // Quarter seconds below 2^22 fit a float's 24 bits exactly; rounding down keeps "now" after it.
    return static_cast<float>(std::floor(std::fmod(localSeconds, kMomentWrap) * 4.0) / 4.0);
}

// A negative difference means the clock wrapped in between: stored 4194300 and now 4 give
// -4194296, plus 4194304 makes 8. Gaps of 2^22 seconds, about 48 days, or more lose whole wraps.
double CanvasLoading::SecondsSince(float storedMoment, double localSecondsNow) {
    double d = std::fmod(localSecondsNow, kMomentWrap) - storedMoment;
    if (d < 0) d += kMomentWrap;
    return d;
}

void CanvasLoading::start() {
    rs::Prefs& prefs = engine().system<rs::Services>().prefs();
    // An existing moment is kept, and the loading event is sent only when a new one is stored.
    if (!prefs.has(Variables::PREF_KEY_LOAD_TIME_START)) {
        prefs.setFloat(Variables::PREF_KEY_LOAD_TIME_START, LoadMoment(NowLocalSeconds()));
        if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->start_loading();
    }
    if (fill && !mat) {
        mat = rs::Material::create("Unlit");
        auto& driver = fill->gameObject().addComponent<MaterialFloatFill>();
        driver.material = mat;
    }
}

void CanvasLoading::showProgress() {
    // The small lead lets the bar end full: the fill stops at 0.99 or just above, and 0.99 +
    // 0.0152 clamps to 1.
    const float shown = std::clamp(i + 0.0152f, 0.0f, 1.0f);
    if (mat) mat->setFloat(Variables::FLOAT, shown);
    if (carRect) carRect->anchoredPosition = startPos + (endPos - startPos) * shown;
}

void CanvasLoading::update() {
    rs::Engine& e = engine();
    // Each return waits for the next frame, while a finished step falls through, so one frame can
    // pass several steps.
    switch (step_) {
        case Step::WaitRecord: {
            DataManager* data = DataManager::ins.get();
            if (!data || !data->isLoaded()) return;
            i = 0;
            managersLoad_ = e.scenes().loadSceneAsync(kManagersScene, rs::LoadSceneMode::Additive);
            step_ = Step::FillBar;
            [[fallthrough]];
        }
        case Step::FillBar: {
            if (i < 0.99f) {
                const float progress = managersLoad_ ? managersLoad_->progress : 1.0f;
                // A load progress of 0.45 aims at half the bar and 0.9 already at all of it. The
                // bar climbs at its own rate, so it moves smoothly even when the load jumps.
                const float target = std::clamp(progress / 0.9f, 0.0f, 1.0f);
                if (i < target) i += static_cast<float>(e.time().deltaTime) * kFillRate;
                showProgress();
                if (i < 0.99f) return;
            }
            e.scenes().loadSceneAsync(kGameplayScene, rs::LoadSceneMode::Single);
            step_ = Step::WaitAppOpenAds;
            [[fallthrough]];
        }
        case Step::WaitAppOpenAds:
            if (!AppOpenAdsManager::Instance) return;
            AppOpenAdsManager::Instance->DropShowAOA();
            step_ = Step::WaitGameFlow;
            [[fallthrough]];
        case Step::WaitGameFlow:
            if (!GrandManager::ins) return;
            // The offline pause wins: resuming behind the offline screen would let the game run on.
            if (GrandManager::ins->IsInternetConnected) e.time().timeScale = 1;
            if (AdsManager* ads = AdsManager::Ins.get()) ads->ShowBanner(false);
            step_ = Step::Done;
            return;
        case Step::Done: return;
    }
}

// Reading after update lets the image show the value written in the same frame.
void MaterialFloatFill::lateUpdate() {
    if (!material) return;
    if (auto* image = gameObject().getComponent<rs::UiImage>()) image->fillAmount = material->getFloat(Variables::FLOAT);
}
