#include "game/runner/PlayerCon.h"

#include "engine/services/Services.h"
#include "game/core/CanvasLoading.h"
#include "game/core/Variables.h"
#include "game/services/AnalyticsManager.h"

void PlayerCon::awake() {
    if (PlayerCon* old = ins.get(); old && old != this) engine().destroyImmediate(old->gameObject());
    ins = rs::Ref<PlayerCon>(this);
}

void PlayerCon::start() {
    rs::Prefs& prefs = engine().system<rs::Services>().prefs();
    if (!prefs.has(Variables::PREF_KEY_LOAD_TIME_END)) {
        prefs.setInt(Variables::PREF_KEY_LOAD_TIME_END, 0);
        const float started = prefs.getFloat(Variables::PREF_KEY_LOAD_TIME_START, 0.0f);
        const double seconds = CanvasLoading::SecondsSince(started, CanvasLoading::NowLocalSeconds());
        if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->end_loading(seconds);
    }
}
