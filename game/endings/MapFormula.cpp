/*
 * Plays the ending of a map whose finish is always the formula show. SettingUp prepares the stage,
 * and EndRunning starts a chain in which each step launches the next: drive to the car's spot,
 * pause, raise the ground, pause, open the victory screen. The callbacks hold the map by Ref and
 * test it, because it may be gone when they run.
 */
#include "game/runner/MapFormula.h"

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/endings/EndPlace.h"
#include "game/endings/LevelEnd.h"
#include "game/runner/CameraCon.h"
#include "game/runner/PlayerCon.h"

void MapFormula::SettingUp() {
    if (EndPlace* s = EndPlace::cur.get()) s->SetupFormula();
    OpenLevelScreens();
}

void MapFormula::EndRunning() {
    endingInProgress = true;
    PlayerCon* p = PlayerCon::ins.get();
    const EndPlace* s = EndPlace::cur.get();
    LevelEnd::HideCarValue();
    if (p) p->SmoothStop();
    // StopCamera sits in the initialiser, so the camera stops even when there is no anchor to move
    // it to.
    if (CameraCon* cam = LevelEnd::StopCamera(); cam && s && s->camFormulaPos)
        cam->MoveCam(s->camFormulaPos->transform(), kCamSeconds);
    if (!p) return;
    rs::Ref<MapFormula> self(this);
    // setSpeedBased makes the third argument of move a speed instead of a duration.
    engine()
        .system<rs::TweenManager>()
        .move(p->transform(), LevelEnd::FormulaCarPos(), p->moveForwardSpeed)
        .setSpeedBased()
        .setEase(rs::Ease::Linear)
        .setLink(p->gameObject())
        .onComplete([self] {
            if (!self) return;
            // The controller switched the engine sound off at the road's end already.
            LevelEnd::StopCar();
            self->engine().scheduler().after(self->gameObject(), kShowDelay, [self] {
                EndPlace* s = EndPlace::cur.get();
                if (!self || !s) return;
                s->RaiseTheGround([self] {
                    if (self)
                        self->engine().scheduler().after(self->gameObject(), kVictoryAfterShow,
                                                         [] { LevelEnd::OpenVictory(); });
                });
            });
        });
}
