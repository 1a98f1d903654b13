/*
 * Takes the car through a garage stop: Enter pauses the run, sends the camera to a close-up and
 * prepares the mask or the sticker choice, and openStation shows the screen after a delay.
 * ExitGarage undoes this in reverse, with resume as its delayed last step. Both delays outlast the
 * camera flight, and the flags isBrushing and exited_ tell a late callback or a second exit that
 * the station is over.
 */
#include "game/garage/Garage.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/car/Car.h"
#include "game/core/AssetHolder.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/Timer.h"
#include "game/core/UIManager.h"
#include "game/garage/CanvasBrush.h"
#include "game/garage/CanvasSticker.h"
#include "game/garage/Cloth.h"
#include "game/garage/DrawableSurface.h"
#include "game/garage/StickerArt.h"
#include "game/runner/CameraCon.h"
#include "game/runner/PlayerCon.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/track/PickupRules.h"
#include "game/track/Pixie.h"

void Garage::describe(rs::FieldList<Garage>& f) {
    f.field("isBrush", &Garage::isBrush)
        .field("isGlassCleaning", &Garage::isGlassCleaning)
        .field("triggerCenter", &Garage::triggerCenter)
        .field("triggerSize", &Garage::triggerSize);
}

// Prefers the body's position and falls back to the car's own; without a car the focus is the
// world origin.
rs::Vec3 Garage::CarFocus() {
    const Car* car = Car::cur.get();
    if (!car) return rs::Vec3(0.0f);
    return car->bodyTrans ? car->bodyTrans->transform().position() : car->transform().position();
}

void Garage::awake() {
    cur = rs::Ref<Garage>(this);
    PickupRules::EnsureTrigger(gameObject(), triggerCenter, triggerSize);
}

// A bike has no windows worth the name.
void Garage::start() {
    if (const Car* car = Car::cur.get(); car && car->carType == CarType::Bike) isGlassCleaning = false;
    Cloth::Ensure(engine());
}

void Garage::onDestroy() {
    if (cur.get() == this) cur.reset();
}

void Garage::onTriggerEnter(rs::Component& other) {
    // isTriiger stays set after the first entry, so a car with several colliders, or one touching
    // the trigger again, does not start the stop twice.
    if (isTriiger || !PickupRules::IsCar(other)) return;
    Enter();
}

namespace {
void showPixie(bool isOn) {
    if (Pixie* p = Pixie::cur.get()) p->gameObject().setActive(isOn);
}
void enableCarValue(bool isOn) {
    if (CanvasGamePlay* hud = CanvasGamePlay::cur.get()) hud->EnableCarValue(isOn);
}
}  // namespace

// A level may hold several garages: the one the car is in is the one the screens talk to.
void Garage::Enter() {
    cur = rs::Ref<Garage>(this);
    isTriiger = true;
    // Checked again because start skips it when no car exists yet.
    if (const Car* car = Car::cur.get(); car && car->carType == CarType::Bike) isGlassCleaning = false;
    PlayerCon* player = PlayerCon::ins.get();
    CameraCon* cam = CameraCon::ins.get();
    if (player) player->PauseRunning(true);
    if (cam) cam->PauseFollow(true);
    enableCarValue(false);
    shrink();
    if (player) player->isRunNormal = false;
    showPixie(false);
    if (cam) {
        // Taken after PauseFollow and before any flight starts, since ExitGarage sends the camera
        // back to exactly this pose.
        originPos = cam->transform().position();
        originRot = cam->transform().eulerAngles();
    }
    Car* car = Car::cur.get();
    int moneyIndex = 0, adsIndex = 0;
    if (isBrush) {
        isBrushing = true;
        rs::GameObject* rest = car ? (isGlassCleaning ? car->camGlassCleanRestTrans.get() : car->camBrushRestTrans.get()) : nullptr;
        if (cam && rest) cam->MoveCamAround(rest->transform(), CarFocus(), kFlightSeconds);
        const AssetHolder* assets = AssetHolder::ins.get();
        if (assets && assets->dirtMask && assets->dirtMask->image()) {
            // Each entry gets a fresh render texture filled from the dirt image, so strokes erase
            // this copy and not the shared asset. The same mask goes to the car here and to the
            // brush screen in openStation.
            mask = std::make_shared<rs::RenderTexture>(assets->dirtMask->width(), assets->dirtMask->height(), false);
            mask->upload(*assets->dirtMask->image());
            if (car) {
                car->Setup(mask, isGlassCleaning);
                if (rs::GameObject* overlay = isGlassCleaning ? car->glassObject.get() : car->needToBrushObject.get())
                    DrawableSurface::MakeDrawable(*overlay);
            }
        }
    } else {
        if (cam && car && car->camStickerRest) cam->MoveCamAround(car->camStickerRest->transform(), CarFocus(), kFlightSeconds);
        if (AssetHolder* a = AssetHolder::ins.get()) {
            FillStickerLists(*a, engine());
            // The choice is made now and carried through the delay. One index selects both the
            // sprite and its texture, so those lists must run in parallel.
            if (!a->moneySprites.empty()) moneyIndex = engine().random().range(0, static_cast<int>(a->moneySprites.size()));
            if (!a->adsSpirtes.empty()) adsIndex = engine().random().range(0, static_cast<int>(a->adsSpirtes.size()));
        }
    }
    // The garage is shrinking away, so the delay runs on the timer's own host.
    rs::Ref<Garage> self(this);
    // At 1.112 s this fires just after the 1.0 s flight, so the screen opens once the camera has
    // arrived.
    Timer::ScheduleSupreme(kOpenDelay, [self, moneyIndex, adsIndex] {
        if (self) self->openStation(moneyIndex, adsIndex);
    });
}

void Garage::openStation(int moneyIndex, int adsIndex) {
    UIManager* ui = UIManager::ins.get();
    Car* car = Car::cur.get();
    CameraCon* cam = CameraCon::ins.get();
    if (isBrush) {
        // ExitGarage clears isBrushing, so an exit during the delay keeps the screen from opening
        // afterwards.
        if (!isBrushing) return;
        if (cam && car) {
            rs::GameObject* rest = isGlassCleaning ? car->camGlassCleanRestTrans.get() : car->camBrushRestTrans.get();
            if (rest) cam->SetRestPoint(rest->transform());
        }
        if (CanvasBrush* brush = ui ? ui->OpenUI<CanvasBrush>() : nullptr) {
            const AssetHolder* assets = AssetHolder::ins.get();
            brush->Bake(mask, assets ? assets->dirtMask : nullptr);
        }
        return;
    }
    if (exited_) return;
    if (CanvasSticker* sticker = ui ? ui->OpenUI<CanvasSticker>() : nullptr) {
        const AssetHolder* a = AssetHolder::ins.get();
        // Gives a default value when the index is out of range: index 0 into an empty list yields
        // an empty sprite or a null texture instead of a bad read.
        auto at = [](const auto& list, int i) { return i < static_cast<int>(list.size()) ? list[i] : typename std::decay_t<decltype(list)>::value_type{}; };
        if (a) sticker->Setup(at(a->moneySprites, moneyIndex), at(a->adsSpirtes, adsIndex), at(a->moneyTex, moneyIndex), at(a->adsTex, adsIndex));
    }
    if (cam && car && car->camStickerRest) cam->SetRestPoint(car->camStickerRest->transform());
}

// Safe to call twice: the brush station is guarded by isBrushing and the sticker station by
// exited_, so a second call neither closes the screen nor starts the flight again.
void Garage::ExitGarage() {
    UIManager* ui = UIManager::ins.get();
    if (isBrush) {
        if (!isBrushing) return;
        isBrushing = false;
        if (ui) ui->CloseUI<CanvasBrush>();
        // The body overlay is hidden after either kind of cleaning, the glass one only when the
        // windows were the job.
        if (Car* car = Car::cur.get(); car && car->needToBrushObject) car->needToBrushObject->setActive(false);
        if (Car* car = Car::cur.get(); car && car->glassObject && isGlassCleaning) car->glassObject->setActive(false);
    } else {
        if (exited_) return;
        if (ui) ui->CloseUI<CanvasSticker>();
    }
    exited_ = true;
    if (CameraCon* cam = CameraCon::ins.get()) cam->MoveCamAround(originPos, originRot, CarFocus(), kFlightSeconds);
    rs::Ref<Garage> self(this);
    // Waits 1.12 s against a flight of 1.0 s; if following resumed sooner, it would compete with
    // the flight for the camera.
    Timer::ScheduleSupreme(kResumeDelay, [self] {
        if (self) self->resume();
    });
    shrink();
    if (PlayerCon* player = PlayerCon::ins.get()) player->isRunNormal = true;
    // Uses the stored flag rather than true, so a pixie that was not active does not appear on
    // leaving.
    showPixie(Pixie::IsPixieActive);
}

// Lifts the two pauses and shows the car value again. isRunNormal and the pixie are restored
// earlier, as the flight back begins.
void Garage::resume() {
    if (PlayerCon* player = PlayerCon::ins.get()) player->PauseRunning(false);
    if (CameraCon* cam = CameraCon::ins.get()) cam->PauseFollow(false);
    enableCarValue(true);
}

void Garage::shrink() { ExtensionMethodUltimate::Shrink(transform(), kShrinkSeconds, 0.0f); }
