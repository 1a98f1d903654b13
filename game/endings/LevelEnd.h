#pragma once
#include "engine/core/Math.h"

class CameraCon;

// What the endings of the level maps share: the calls into the car, the HUD, the engine sound,
// the camera and the screen manager at the end of a level.
namespace LevelEnd {
// The car-value label above the car goes away.
void HideCarValue();
void PitchUp();
void PitchDown(bool isEnd);
// The car stands still: no more steering, tires paused, trails off.
void StopCar();
// The camera stops following; null when there is no camera rig.
CameraCon* StopCamera();
// Where the player's node goes so that the car's turntable pivot rests over the platform.
rs::Vec3 FormulaCarPos();
void OpenVictory();
}  // namespace LevelEnd
