/*
 * Halts the run for the paint screen and takes it up again. Touching the station saves the
 * camera's pose, pauses the player and sends the camera to the car's sticker view; a timer then
 * opens the screen. ExitPaint must be called to go back: it closes the screen, flies the camera to
 * the saved pose and resumes the run by a second timer.
 */
#include "game/track/PaintTheFuckingCar.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/car/Car.h"
#include "game/core/Timer.h"
#include "game/core/UIManager.h"
#include "game/garage/CanvasPaintColor.h"
#include "game/garage/Garage.h"
#include "game/runner/CameraCon.h"
#include "game/runner/PlayerCon.h"
#include "game/track/PickupRules.h"

void PaintTheFuckingCar::describe(rs::FieldList<PaintTheFuckingCar>& f) {
    f.field("triggerCenter", &PaintTheFuckingCar::triggerCenter)
        .field("triggerSize", &PaintTheFuckingCar::triggerSize);
}

void PaintTheFuckingCar::awake() {
    cur = rs::Ref<PaintTheFuckingCar>(this);
    PickupRules::EnsureTrigger(gameObject(), triggerCenter, triggerSize);
}

void PaintTheFuckingCar::onDestroy() {
    // Cleared only while it still points here, so a station that has registered since is not lost.
    if (cur.get() == this) cur.reset();
}

void PaintTheFuckingCar::onTriggerEnter(rs::Component& other) {
    if (isTriiger || !PickupRules::IsCar(other)) return;
    isTriiger = true;
    EnterPaint();
}

void PaintTheFuckingCar::EnterPaint() {
    isPainting = true;
    gameObject().setActive(false);
    CameraCon* cam = CameraCon::ins.get();
    // The pose is read before following stops and the flight begins, since ExitPaint flies back to
    // it.
    if (cam) {
        originPos = cam->transform().position();
        originRot = cam->transform().eulerAngles();
    }
    if (PlayerCon* player = PlayerCon::ins.get()) player->PauseRunning(true);
    if (cam) {
        cam->StopFollow();
        Car* car = Car::cur.get();
        // Without a car or its sticker view the camera stays where it is, but the screen still
        // opens.
        if (car && car->camStickerRest)
            cam->MoveCamAround(car->camStickerRest->transform(), Garage::CarFocus(), kFlightSeconds, rs::Ease::OutSine);
    }
    // The station is hidden now, so the delay runs on the timer's own host.
    rs::Ref<PaintTheFuckingCar> self(this);
    // The delay equals the flight time, 1.0 s, so the screen opens as the camera arrives.
    Timer::ScheduleSupreme(kOpenDelay, [self] {
        if (self) self->OpenPaintScreen();
    });
}

void PaintTheFuckingCar::OpenPaintScreen() {
    if (UIManager* ui = UIManager::ins.get()) ui->OpenUI<CanvasPaintColor>();
}

void PaintTheFuckingCar::ExitPaint() {
    // A repeated call would start another flight and another resume timer.
    if (!isPainting) return;
    isPainting = false;
    if (UIManager* ui = UIManager::ins.get()) ui->CloseUI<CanvasPaintColor>();
    if (CameraCon* cam = CameraCon::ins.get())
        cam->MoveCamAround(originPos, originRot, Garage::CarFocus(), kFlightSeconds);
    rs::Ref<PaintTheFuckingCar> self(this);
    // The run resumes 0.12 s after the 1.0 s flight back, so following does not start while the
    // camera is still flying.
    Timer::ScheduleSupreme(kResumeDelay, [self] {
        if (self) self->UnPause();
    });
}

void PaintTheFuckingCar::UnPause() {
    if (PlayerCon* player = PlayerCon::ins.get()) player->PauseRunning(false);
    if (CameraCon* cam = CameraCon::ins.get()) cam->PauseFollow(false);
}
