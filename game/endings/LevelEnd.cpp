/*
 * Reaches the player, car, HUD, camera and screens through their static handles and keeps no state
 * of its own. Handles are looked up at call time, and a missing one skips its step, so a call does
 * not depend on the whole scene being present. FormulaCarPos must still return a point, so without
 * a platform it gives the player's current position, or the origin when there is no player.
 */
#include "game/endings/LevelEnd.h"

#include "engine/core/Transform.h"
#include "game/car/Car.h"
#include "game/core/UIManager.h"
#include "game/endings/EndPlace.h"
#include "game/runner/CameraCon.h"
#include "game/runner/PlayerCon.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/screens/CanvasVictory.h"

namespace LevelEnd {

void HideCarValue() {
    if (CanvasGamePlay* hud = CanvasGamePlay::cur.get()) hud->EnableCarValue(false);
}

void PitchUp() {
    if (EnginePrime* engine = PlayerCon::ins ? PlayerCon::ins->enginePrime.get() : nullptr) engine->PitchUp();
}
void PitchDown(bool isEnd) {
    if (EnginePrime* engine = PlayerCon::ins ? PlayerCon::ins->enginePrime.get() : nullptr) engine->PitchDown(isEnd);
}

void StopCar() {
    if (PlayerCon* p = PlayerCon::ins.get()) p->isMovable = false;
    if (Car* car = Car::cur.get()) {
        car->PauseTire(true);
        car->EnableCarTrail(false);
    }
}

CameraCon* StopCamera() {
    CameraCon* cam = CameraCon::ins.get();
    if (cam) cam->StopFollow();
    return cam;
}

rs::Vec3 FormulaCarPos() {
    const EndPlace* stage = EndPlace::cur.get();
    if (!stage || !stage->carFormulaPos) return PlayerCon::ins ? PlayerCon::ins->transform().position() : rs::Vec3(0);
    // How far ahead of the car's root the pivot sits, in the car's own frame (the body's size
    // included, the steering yaw of the moment left out).
    const Car* car = Car::cur.get();
    const float pivotZ = car && car->rotatePivot ? car->transform().inverseTransformPoint(car->rotatePivot->transform().position()).z : 0.0f;
    // Only world z is shifted: with the pivot 1.5 ahead and the platform at z 100, the result is z
    // 98.5. Without a pivot the offset is 0.
    return stage->carFormulaPos->transform().position() - rs::Vec3(0, 0, pivotZ);
}

void OpenVictory() {
    if (UIManager* ui = UIManager::ins.get()) ui->OpenUI<CanvasVictory>();
}

}  // namespace LevelEnd
