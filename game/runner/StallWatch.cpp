/*
 * Runs a patience timer at the end of each frame and restarts it whenever the count of ended
 * levels changes. When the timer runs out, the watch first writes its report and then asks the
 * engine to quit. The non-empty report doubles as the stalled flag, so this happens once per
 * arming.
 */
#include "game/runner/StallWatch.h"

#include <cstdio>

#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/core/DataManager.h"
#include "game/core/UICanvasPrime.h"
#include "game/endings/LevelLog.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapInstance.h"

void StallWatch::arm(double patienceSeconds) {
    patience_ = patienceSeconds;
    lastProgress_ = engine_.time().unscaledTime;
    // The present count is the baseline, so levels that ended before arming do not pass for
    // progress. Clearing the report lets a stalled watch be used again.
    levelsEnded_ = engine_.system<LevelLog>().levelsEnded();
    report_.clear();
}

void StallWatch::onStage(rs::FrameStage stage) {
    // After the frame's work, when the level log has counted a level that ended in it.
    if (stage != rs::FrameStage::EndOfFrame || !armed() || stalled()) return;
    const double now = engine_.time().unscaledTime;
    if (const int ended = engine_.system<LevelLog>().levelsEnded(); ended != levelsEnded_) {
        levelsEnded_ = ended;
        lastProgress_ = now;
        return;
    }
    if (now - lastProgress_ < patience_) return;
    report_ = describeStall();
    engine_.requestQuit();
}

std::string StallWatch::ScreenOnTop(rs::Engine& engine) {
    if (rs::Services& ads = engine.system<rs::Services>(); ads.primaryAds().fullScreenShowing() || ads.secondaryAds().fullScreenShowing())
        return "the test ad card";
    std::string top = "none";
    // No early exit here: later canvases are drawn over earlier ones, so the last match is the one
    // in front.
    for (const rs::Canvas* canvas : engine.system<rs::UiSystem>().canvasesInDrawOrder())
        if (canvas->gameObject().activeInHierarchy() && canvas->gameObject().getComponent<UICanvasPrime>())
            top = canvas->gameObject().name();
    return top;
}

std::string StallWatch::describeStall() const {
    std::string level = "no level";
    // The stored level counts from 0, so a stored 4 is reported as "level 5".
    if (const DataManager* data = DataManager::ins.get()) level = "level " + std::to_string(data->gameData.level + 1);
    const MapInstance* map = MapInstance::Cur.get();
    level += map ? " (" + map->gameObject().name() + ")" : ", no level map built";
    char span[32];
    std::snprintf(span, sizeof span, "%.0f", patience_);
    return "the run stopped making progress: no level ended in " + std::string(span) + " s at " + level +
           "; on top: " + ScreenOnTop(engine_) + "; the bot waits for " + engine_.system<Autoplayer>().WaitingFor();
}
