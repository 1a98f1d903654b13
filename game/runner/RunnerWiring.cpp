/*
 * Connects the run's hooks to the touch input, the current car and the camera rig. The car hooks
 * act on Car::cur, which carCreated sets, and do nothing while it is empty. The camera pulls its
 * target through followedRun instead of holding a player of its own.
 */
#include <utility>

#include "engine/core/Transform.h"
#include "game/car/Car.h"
#include "game/core/DataManager.h"
#include "game/runner/CameraCon.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/PlayerCon.h"
#include "game/runner/PlayerSeams.h"

namespace {
PlayerCon* player() { return PlayerCon::ins.get(); }
Car* car() { return Car::cur.get(); }
}  // namespace

// The run's links to the touch surface, the camera rig and the car.
void wireRunnerSeams() {
    using S = PlayerSeams;
    S::sideDiff = [] { return InputSupreme::sideDiff; };
    S::isFingerOnHold = [] { return InputSupreme::IsFingerOnHold; };
    S::setInputPause = [](bool isPause) { InputSupreme::LockInput(isPause); };
    S::resetInput = [] { InputSupreme::ResetInput(); };
    // With no input object the action is dropped, not kept for later.
    S::assignOnFirstClickAction = [](std::function<void()> action) {
        if (InputSupreme* input = InputSupreme::cur.get()) input->AssignOnFirstClickAction(std::move(action));
    };

    S::carCreated = [](rs::GameObject& object, rs::GameObject& parentMoveTrans) {
        Car* c = object.getComponent<Car>();
        // Set even when the object has no Car: that empties Car::cur, so later car calls do
        // nothing instead of reaching the previous car.
        Car::cur = rs::Ref<Car>(c);
        if (c) c->parentMoveTrans = rs::Ref<rs::GameObject>(&parentMoveTrans);
    };
    S::rotateCar = [](float tarSide, float curSide) {
        if (Car* c = car()) c->RotateCar(tarSide, curSide);
    };
    S::pauseTire = [](bool isPause) {
        if (Car* c = car()) c->PauseTire(isPause);
    };
    S::setTireSpeed = [](float speed) {
        if (Car* c = car()) c->SetTireSpeed(speed);
    };
    S::enableCarTrail = [](bool isOn) {
        if (Car* c = car()) c->EnableCarTrail(isOn);
    };
    S::turnCarBackLight = [](bool isOn) {
        if (Car* c = car()) c->TurnCarBackLight(isOn);
    };

    S::startLevelWithoutMenu = [] {
        if (CameraCon* cam = CameraCon::ins.get()) cam->StartFollow();
        if (DataManager* data = DataManager::ins.get()) data->LogStart();
    };

    // The camera follows the controller's chosen node and drifts with the car.
    CameraCon::followedRun = [] {
        // A missing CamFollowTrans falls back to the player's own node, and with no player at all
        // the run is returned with its default values.
        CameraCon::FollowedRun run;
        if (PlayerCon* p = player()) {
            run.node = p->CamFollowTrans ? &p->CamFollowTrans->transform() : &p->transform();
            run.side = p->CurSide;
        }
        return run;
    };
}
