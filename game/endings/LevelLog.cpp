/*
 * Reports each finished level by polling shared state at the end of a frame. A map not seen before
 * starts a record, the rise of endingInProgress fills in the ending's name and car value, and the
 * first sight of the victory screen notes the money. When the flag drops, the record is closed and
 * printed. The saved data may be absent, in which case its numbers read as 0.
 */
#include "game/endings/LevelLog.h"

#include <cstdio>

#include "game/core/DataManager.h"
#include "game/core/UIManager.h"
#include "game/runner/MapFormula.h"
#include "game/runner/MapInstance.h"
#include "game/runner/MapTunning.h"
#include "game/screens/CanvasVictory.h"

namespace {
const GameData* data() { return DataManager::ins ? &DataManager::ins->gameData : nullptr; }
long long money() { return data() ? data()->money : 0; }
int savedCarValue() { return data() ? data()->curCarValue : 0; }
}  // namespace

std::string LevelLog::EndingName(const MapInstance& map) {
    if (dynamic_cast<const MapFormula*>(&map)) return "formula show";
    if (const auto* tunning = dynamic_cast<const MapTunning*>(&map)) {
        switch (tunning->ChosenEnding()) {
            case MapTunning::EndingKind::Emoji: return "emoji blocks";
            case MapTunning::EndingKind::FatMan: return "fat men";
            case MapTunning::EndingKind::Wall: return "walls";
            case MapTunning::EndingKind::Racing: return "drag race";
            case MapTunning::EndingKind::Formula: return "formula show";
        }
    }
    return "ending";
}

void LevelLog::onStage(rs::FrameStage stage) {
    // After the frame's work, when a level's reload has been asked for.
    if (stage != rs::FrameStage::EndOfFrame) return;
    MapInstance* map = MapInstance::Cur.get();
    if (map && map != map_.get()) begin(*map);
    if (!tracking_) return;
    if (MapInstance::endingInProgress) {
        // Both lines guarded by ending_ run on the first frame of an ending only, so they must
        // stay above the line that sets it.
        if (!ending_ && map) endingName_ = EndingName(*map);
        // The value the car brings to the ending is settled: no ending changes it, and a trade
        // after the victory hands over a new car with its own.
        if (!ending_) carValue_ = savedCarValue();
        ending_ = true;
        UIManager* ui = UIManager::ins.get();
        // Money is noted once, on the first frame the screen is seen open, so whatever is added
        // from then until the level closes counts as the reward.
        if (!victorySeen_ && ui && ui->IsUICanvasOpened<CanvasVictory>()) {
            victorySeen_ = true;
            moneyAtVictory_ = money();
        }
    } else if (ending_) {
        end();
    }
}

void LevelLog::begin(MapInstance& map) {
    map_ = rs::Ref<MapInstance>(&map);
    tracking_ = true;
    ending_ = victorySeen_ = false;
    carValue_ = savedCarValue();
    level_ = data() ? data()->level : 0;
    mapName_ = map.gameObject().name();
    gameStart_ = engine_.time().time;
    // A steady clock, so a change of the system time cannot distort the wall time.
    wallStart_ = std::chrono::steady_clock::now();
}

void LevelLog::end() {
    ending_ = false;
    // Counted before the output check, so levelsEnded also works when the log is quiet.
    ++levelsEnded_;
    if (!out_) return;
    // The level number saved at the start is the yardstick: a level begun at 4 is won if the data
    // now says 5.
    const bool won = data() && data()->level > level_;
    // With 500 noted and 650 now, the reward is 150; if the victory screen was never seen it is 0.
    const long long reward = victorySeen_ ? money() - moneyAtVictory_ : 0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    char times[64];
    std::snprintf(times, sizeof times, "%.2f s game, %.3f s wall", engine_.time().time - gameStart_, wall);
    *out_ << "level " << level_ + 1 << " (" << mapName_ << "): " << endingName_ << ", " << (won ? "won" : "lost")
          << ", reward " << reward << "$, money " << money() << "$, car value " << carValue_
          << "$, " << times << std::endl;
}
