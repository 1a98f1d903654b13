#include "game/endings/RaceBot.h"

#include "game/core/UIManager.h"
#include "game/endings/CanvasRacing.h"

bool RaceBot::act(Autoplayer& bot, double now) {
    UIManager* ui = UIManager::ins.get();
    if (!ui || !ui->IsUICanvasOpened<CanvasRacing>()) return false;
    CanvasRacing* race = ui->GetUICanvas<CanvasRacing>();
    if (!race || !race->isRace || race->IsFinished()) return false;
    const rs::Button* button = race->gearUpButton.get();
    if (!Autoplayer::usable(button)) return false;
    if (screen_.get() != race || aimedGear_ != race->curGear) {
        screen_ = rs::Ref<CanvasRacing>(race);
        aimedGear_ = race->curGear;
        aim_ = bot.engine().random().range(kMostLate, kMostEarly);
    }
    // The needle sweeps towards smaller angles: it has reached the aim once it is below it.
    float marker = race->MarkerAngle() - CanvasRacing::kMarkerAngleOffset;
    if (marker < 0.0f) marker += 360.0f;
    // The tutorial's "tap now" is followed at once, wherever the aim was.
    const bool prompted = race->tutObject && race->tutObject->activeInHierarchy();
    if (!prompted && race->curNeedleAngle > marker + aim_) return false;
    return bot.tapButton(button, now);
}
