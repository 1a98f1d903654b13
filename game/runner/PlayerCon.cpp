/*
 * Builds the level and the player's car, then drives the run. One path tween carries this object
 * along the road while finger travel shifts the car sideways inside it. Braking, pausing and
 * knock-back leave that tween in place and change its time scale, so the position along the road
 * is kept. Because several of them write the same scale, the order in which competing tweens are
 * killed matters. When the path completes, control passes to the current map's ending.
 */
#include "game/runner/PlayerCon.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/car/Car.h"
#include "game/core/AssetHolder.h"
#include "game/core/CanvasLoading.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/core/UIManager.h"
#include "game/core/Variables.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/meta/CanvasMainMenu.h"
#include "game/runner/CameraCon.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/MapInstance.h"
#include "game/runner/MapSoloQueue.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/track/FuckingHuman.h"

namespace {
constexpr const char* kInToGame = "InToGame";
Car* car() { return Car::cur.get(); }


// The top bar at the level start: money only, with its settings button.
void openTopBar() {
    // The static display calls below are made only once the bar has opened.
    if (!UIManager::ins || !UIManager::ins->OpenUI<CanvasFloatingCurrency>()) return;
    CanvasFloatingCurrency::SetDisplayState(CurrencyDisplayState::OnlyMoney);
    CanvasFloatingCurrency::SetSettingButton(true);
}
bool isMenuOpen() { return UIManager::ins && UIManager::ins->IsUICanvasOpened<CanvasMainMenu>(); }
}  // namespace

void PlayerCon::awake() {
    // An earlier player is destroyed at once, so ins and the scene don't hold two.
    if (PlayerCon* old = ins.get(); old && old != this) engine().destroyImmediate(old->gameObject());
    ins = rs::Ref<PlayerCon>(this);
    // The label's own scale is recorded before any pop, since ApplyLabelPop multiplies this value
    // and would otherwise build on an already enlarged label.
    if (carVAlueTextTrans) labelRestScale_ = carVAlueTextTrans->transform().localScale();
}

void PlayerCon::start() {
    rs::Engine& e = engine();
    if (AdsManager* ads = AdsManager::Ins.get()) ads->SetBlockPanel(false);
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlayMusic(MusicType::BGM_Gameplay);

    const int level = DataManager::ins ? DataManager::ins->gameData.level : 0;
    rs::Prefs& prefs = e.system<rs::Services>().prefs();
    // Read before the map's set-up: the main menu it opens marks the first launch as seen.
    const bool veryFirstRun = level == 0 && !prefs.has(kInToGame);
    GameContent* content = e.findSystem<GameContent>();
    MapInstance* map = nullptr;
    if (const AssetHolder* assets = AssetHolder::ins.get(); assets && content) {
        if (const std::string& name = assets->LevelFor(level); !name.empty())
            map = content->instantiate(name).getComponent<MapInstance>();
        const auto carType = static_cast<size_t>(DataManager::ins ? DataManager::ins->gameData.curCarType : CarType::Sedan);
        if (carType < assets->cars.size() && parentMoveTrans) {
            rs::GameObject& car = content->instantiate(assets->cars[carType], &parentMoveTrans->transform());
            car.transform().setPositionAndRotation(rs::Vec3(0.0f), rs::Quat(1, 0, 0, 0));
            carObject = rs::Ref<rs::GameObject>(&car);
            if (Car* c = car.getComponent<Car>()) {
                // Car::cur is set before the driver's Setup and the map's SettingUp below, so both
                // can find the player's car.
                Car::cur = rs::Ref<Car>(c);
                c->parentMoveTrans = parentMoveTrans;
            }
        }
    }
    openTopBar();
    if (FuckingHuman* driver = FuckingHuman::cur.get()) driver->Setup();
    if (map) map->SettingUp();
    // Without a main menu the first tap starts the run as the menu would. A menu that already
    // started the run (a first launch) has handed the first tap to the steering hint.
    InputSupreme* input = InputSupreme::cur.get();
    if (input && !isMenuOpen() && !isMovable)
        input->AssignOnFirstClickAction([self = rs::Ref<PlayerCon>(this)] {
            // The run may have been started another way between arming this tap and receiving it;
            // starting twice would build the path anew.
            if (!self || self->isMovable) return;
            self->StartRunning();
            InputSupreme::ResetInput();
            if (CameraCon* cam = CameraCon::ins.get()) cam->StartFollow();
            if (DataManager* data = DataManager::ins.get()) data->LogStart();
        });
    CamFollowTrans = rs::Ref<rs::GameObject>(&gameObject());

    if (!veryFirstRun) {
        // Current and target offset are set equal, so the car starts at sideOffset without sliding
        // there. The call with dt 0 has a smoothing share of 0 and just writes the position to the
        // car and its label.
        CurSide = TarSide = sideOffset;
        SteeringStep(0.0f, 0.0f);
    }

    if (!prefs.has(Variables::PREF_KEY_LOAD_TIME_END)) {
        // Writing the key makes the loading time a one-off report: later starts find it and skip
        // this block.
        prefs.setInt(Variables::PREF_KEY_LOAD_TIME_END, 0);
        const float started = prefs.getFloat(Variables::PREF_KEY_LOAD_TIME_START, 0.0f);
        const double seconds = CanvasLoading::SecondsSince(started, CanvasLoading::NowLocalSeconds());
        if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->end_loading(seconds);
    }
}

void PlayerCon::update() {
    if (!isMovable) return;
    SteeringStep(InputSupreme::sideDiff, static_cast<float>(engine().time().deltaTime));
    if (Car* c = car()) c->RotateCar(TarSide, CurSide);
    // The finger brakes or resumes only while it isn't locked and the road tween is live. After
    // the road's end the handle is empty, so lifting the finger no longer starts a brake.
    if (!IsLockFinger && curRunTween.isActive()) FingerStep(InputSupreme::IsFingerOnHold);
}

void PlayerCon::SteeringStep(float sideDiff, float dt) {
    // The target is clamped rather than the input, so pushing against the edge stores no surplus
    // and the car answers at once when the finger turns back.
    TarSide = glm::clamp(TarSide + sideDiff, -MoveClmap, MoveClmap);
    // The car closes a share of the gap: with dt × moveSideSpeed at 0.25, a gap of 2 units shrinks
    // by 0.5 in this frame. The clamp at 1 prevents overshooting on a long frame.
    CurSide += (TarSide - CurSide) * glm::clamp(dt * moveSideSpeed, 0.0f, 1.0f);
    if (carObject) {
        rs::Transform& car = carObject->transform();
        car.setLocalPosition({CurSide, car.localPosition().y, 0.0f});
    }
    // The value label follows the same offset but keeps its own height and depth, while the car's
    // local z is held at 0.
    if (carVAlueTrans) {
        rs::Transform& t = carVAlueTrans->transform();
        t.setLocalPosition({CurSide, t.localPosition().y, t.localPosition().z});
    }
}

void PlayerCon::FingerStep(bool isFingerHeld) {
    // isRunNormal remembers which side of the change we are on, so each change acts once. Without
    // it a lifted finger would restart the brake on every frame.
    if (!isRunNormal) {
        if (!isFingerHeld) return;
        KeepOnGoing();
        if (Car* c = car()) c->TurnCarBackLight(false);
        return;
    }
    if (isFingerHeld) return;
    slowDownTween.kill();
    // One falling value drives both the path's time scale and the wheels, so they slow down
    // together and reach 0 after kBrakeSeconds.
    slowDownTween = engine()
                        .system<rs::TweenManager>()
                        .fromTo<float>(FullSpeed(), 0.0f, kBrakeSeconds,
                                       [this](float v) {
                                           curRunTween.setTimeScale(v);
                                           if (Car* c = car()) c->SetTireSpeed(v);
                                       })
                        .setLink(gameObject());
    isRunNormal = false;
    if (enginePrime) enginePrime->PitchDown(false);
    if (Car* c = car()) c->TurnCarBackLight(true);
}

void PlayerCon::StartRunning() {
    isMovable = true;
    IsLockFinger = false;
    InputSupreme::LockInput(false);
    CanvasGamePlay::CountingStar(true);
    KeepOnGoing();

    curRunTween.kill();
    rs::Transform& self = transform();
    MapInstance* map = MapInstance::Cur.get();
    // Without a map the sole waypoint is the present position, which gives a path of no length.
    std::vector<rs::Vec3> waypoints = map ? map->RunWaypoints(self.position()) : std::vector<rs::Vec3>{self.position()};
    const float metre = 1.0f;
    // This copy exists to measure the length and must be built before the waypoints are moved into
    // the tween below. The look-ahead is a fraction of the path: 2 units on a road of 100 is 0.02.
    // Very short paths get none, which also avoids dividing by zero.
    rs::TweenPath path(self.position(), waypoints, rs::PathType::Linear);
    curRunTween = engine()
                      .system<rs::TweenManager>()
                      .path(self, std::move(waypoints), moveForwardSpeed, rs::PathType::Linear)
                      .setSpeedBased()
                      .setEase(rs::Ease::Linear)
                      .setLink(gameObject())
                      .onComplete([this] { OnRoadEnd(); });
    // Face along curves: look a couple of metres ahead.
    if (path.length() > metre) curRunTween.setLookAhead(2.0f * metre / path.length());

    // The cast yields null for a missing map or another kind of level, so just the duel starts an
    // opponent here.
    if (auto* solo = dynamic_cast<MapSoloQueue*>(map)) solo->OpponentRun();
}

void PlayerCon::OnRoadEnd() {
    // Dropping the finished tween makes FingerStep's activity test in update fail from now on.
    curRunTween = {};
    // Must be set before the map's EndRunning: the duel clears isMovable there, and its update
    // would otherwise take that for a pause and hold the opponent short of its end.
    IsEndRunning = true;
    if (enginePrime) enginePrime->PitchDown(true);
    if (MapInstance* map = MapInstance::Cur.get()) map->EndRunning();
    if (CanvasGamePlay* hud = CanvasGamePlay::cur.get()) {
        hud->OffSurvival();
        hud->OffSoloQ();
    }
    CanvasGamePlay::CountingStar(false);
    ++roadEndsReached;
}

void PlayerCon::PauseRunning(bool isPause) {
    isMovable = !isPause;
    InputSupreme::LockInput(isPause);
    // Resuming goes through KeepOnGoing, which returns to full speed even if the car was braking
    // when the pause began.
    if (!isPause) return KeepOnGoing();
    curRunTween.setTimeScale(0.0f);
    if (Car* c = car()) {
        c->PauseTire(true);
        c->EnableCarTrail(false);
    }
    if (enginePrime) enginePrime->PitchDown(false);
}

void PlayerCon::KeepOnGoing() {
    // The brake writes the same time scale on its updates, so it has to go before full speed is
    // set.
    slowDownTween.kill();
    curRunTween.setTimeScale(FullSpeed());
    if (Car* c = car()) {
        c->PauseTire(false);
        c->EnableCarTrail(true);
    }
    isRunNormal = true;
    if (enginePrime) enginePrime->PitchUp();
}

void PlayerCon::KnockBack() {
    isMovable = false;
    // A brake still running would overwrite the roll-back's speed.
    slowDownTween.kill();
    knockBackTween.kill();
    // The scale climbs from -1 to 0, so the car rolls backwards along the road and slows to a
    // halt. Its average is -0.5, so at 3 units per second a one-second knock-back would return 1.5
    // units.
    knockBackTween = engine()
                         .system<rs::TweenManager>()
                         .fromTo<float>(-1.0f, 0.0f, kKnockBackSeconds, [this](float v) { curRunTween.setTimeScale(v); })
                         .setEase(rs::Ease::Linear)
                         .setLink(gameObject())
                         .onComplete([this] {
                             // Leaves the car standing in the braked state: FingerStep sets it
                             // going again when a finger is held, and without one it stays put.
                             isMovable = true;
                             isRunNormal = false;
                         });
}

void PlayerCon::SmoothStop(float tarX) {
    InputSupreme::ResetInput();
    InputSupreme::LockInput(true);
    // This sets just the target. The car eases there in later updates, which steer only while
    // isMovable is set.
    TarSide = tarX;
}

void PlayerCon::SetTweenTimeScale(float value) { curRunTween.setTimeScale(value); }

void PlayerCon::ApplyLabelPop(float t, const rs::Vec4& popColor) {
    // t is the strength of the pop, 1 at full and 0 at rest. With a pop scale of 1.2, t = 0.5
    // gives 1.1 times the rest scale and a colour halfway between white and popColor.
    if (carVAlueTextTrans) carVAlueTextTrans->transform().setLocalScale(labelRestScale_ * (1.0f + (kLabelPopScale - 1.0f) * t));
    if (carValueText) carValueText->color = white + (popColor - white) * t;
}

void PlayerCon::AddCarValue(int value, int rootValue) {
    // Both animations are stopped first, so a quick second change doesn't have two tweens writing
    // the same label.
    valueTween.kill();
    subValueTween.kill();
    // An unchanged value counts as a gain and pops green.
    const rs::Vec4 pop = value < rootValue ? red : green;
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    // Applied straight away because the sequence begins with a wait that draws nothing; the wait
    // then holds this full pop before it fades.
    ApplyLabelPop(1.0f, pop);
    valueTween = tweens.sequence()
                     .appendInterval(kLabelHoldSeconds)
                     .append(tweens.fromTo<float>(1.0f, 0.0f, kLabelReturnSeconds,
                                                  [this, pop](float t) { ApplyLabelPop(t, pop); })
                                 .setEase(rs::Ease::InQuad))
                     .setLink(gameObject());
    // Counting starts from rootValue, not from the number on show, so a call that interrupts a
    // running count jumps to its own start value.
    subValueTween = tweens.fromTo<int>(rootValue, value, kLabelCountSeconds,
                                       [this](int v) {
                                           if (carValueText) carValueText->text = std::to_string(v) + "$";
                                       })
                        .setEase(rs::Ease::Linear)
                        .setLink(gameObject());
}
