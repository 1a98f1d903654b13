/*
 * Runs a two-car drag race as a screen: an opening built from timers, a race the player speeds up
 * by shifting gears, and a run-out that ends in the map's win. Each car is moved by a tween along
 * its lane, and its speed is that tween's time scale, so launch, shifts and run-out all work by
 * changing a scale. A shift is graded by how close the revving needle is to a marker, and the
 * grade sets how much scale the new gear adds. OnOpenCanvas resets the state and queues the steps
 * up to StartRacingBoy; from then on update() drives the dials and the tutorial, while
 * lateUpdate() holds the camera to the player. The player's tween reaching its end calls EndRace.
 */
#include "game/core/Reach.h"
#include "game/endings/CanvasRacing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "game/car/Car.h"
#include "game/core/DataManager.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/UIManager.h"
#include "game/endings/EndPlace.h"
#include "game/car/EnginePrime.h"
#include "game/runner/CameraCon.h"
#include "game/runner/MapTunning.h"
#include "game/runner/PlayerCon.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/services/AdsManager.h"

// Lists the tunables and scene references by name, on top of those of UICanvasPrime. Race state
// such as curGear stays out of the list, because ResetRace sets it for every opening.
void CanvasRacing::describe(rs::FieldList<CanvasRacing>& f) {
    f.inherit<UICanvasPrime>()
        .field("baseSpeed", &CanvasRacing::baseSpeed)
        .field("opponentMaxSpeedScale", &CanvasRacing::opponentMaxSpeedScale)
        .field("opponentMaxSpeedTime", &CanvasRacing::opponentMaxSpeedTime)
        .field("playerMaxSpeedTime", &CanvasRacing::playerMaxSpeedTime)
        .field("gearSpeed", &CanvasRacing::gearSpeed)
        .field("speedCapPerGear", &CanvasRacing::speedCapPerGear)
        .field("speedIncreaseSpeed", &CanvasRacing::speedIncreaseSpeed)
        .field("needleIncreaseSpeed", &CanvasRacing::needleIncreaseSpeed)
        .field("needlePerfectOffset", &CanvasRacing::needlePerfectOffset)
        .field("needleGoodOffset", &CanvasRacing::needleGoodOffset)
        .field("newbiePerfectOffset", &CanvasRacing::newbiePerfectOffset)
        .field("camAdjustSpeed", &CanvasRacing::camAdjustSpeed)
        .field("extraDist", &CanvasRacing::extraDist)
        .field("minMaxNeedleRotate", &CanvasRacing::minMaxNeedleRotate)
        .field("needleResetAngle", &CanvasRacing::needleResetAngle)
        .field("targetSpeedMinMaxAngle", &CanvasRacing::targetSpeedMinMaxAngle)
        .field("minPlayerPointerPos", &CanvasRacing::minPlayerPointerPos)
        .field("maxPlayerPointerPos", &CanvasRacing::maxPlayerPointerPos)
        .field("minOpponentPointerPos", &CanvasRacing::minOpponentPointerPos)
        .field("maxOpponentPointerPos", &CanvasRacing::maxOpponentPointerPos)
        .field("startRaceObject", &CanvasRacing::startRaceObject)
        .field("startRaceAnimation", &CanvasRacing::startRaceAnimation)
        .field("racingObject", &CanvasRacing::racingObject)
        .field("countDownAnimation", &CanvasRacing::countDownAnimation)
        .field("opponentPointerRect", &CanvasRacing::opponentPointerRect)
        .field("playerPointerRect", &CanvasRacing::playerPointerRect)
        .field("gearUpButtonObject", &CanvasRacing::gearUpButtonObject)
        .field("gearUpButton", &CanvasRacing::gearUpButton)
        .field("targetSpeedObject", &CanvasRacing::targetSpeedObject)
        .field("targetSpeedRect", &CanvasRacing::targetSpeedRect)
        .field("speedNeedleRect", &CanvasRacing::speedNeedleRect)
        .field("gearText", &CanvasRacing::gearText)
        .field("speedText", &CanvasRacing::speedText)
        .field("perfectTextTrans", &CanvasRacing::perfectTextTrans)
        .field("goodTextTrans", &CanvasRacing::goodTextTrans)
        .field("topBarRect", &CanvasRacing::topBarRect)
        .field("speedMeterObject", &CanvasRacing::speedMeterObject)
        .field("speedMeterText", &CanvasRacing::speedMeterText)
        .field("tutObject", &CanvasRacing::tutObject)
        .field("targetImage", &CanvasRacing::targetImage)
        .field("newbieSprite", &CanvasRacing::newbieSprite);
}

namespace {
// The level whose marker shows the beginner's sprite and a wider perfect window.
constexpr int kNewbieLevel = 2;
// The count-down's steps and the start lights that go with them.
constexpr float kCountStepSeconds = 0.76f;
constexpr int kCountSteps = 4;
constexpr float kCountPopScale = 1.7f;
// Shorter than kCountStepSeconds, so each pop has settled before the next number replaces it.
constexpr float kCountPopSeconds = 0.3f;
constexpr float kBannerPopSeconds = 0.36f;
const rs::Vec4 kLampOff{0.18f, 0.19f, 0.23f, 1};
const rs::Vec4 kLampRed{1.0f, 0.2f, 0.16f, 1};
const rs::Vec4 kLampGreen{0.2f, 1.0f, 0.36f, 1};

// These three are looked up afresh at each use and can be null, so callers test the result before
// using it.
EndPlace* stage() { return EndPlace::cur.get(); }
PlayerCon* player() { return PlayerCon::ins.get(); }
CameraCon* rig() { return CameraCon::ins.get(); }
// A missing object reads as the world origin. Code that moves something to the result therefore
// tests the reference first, or a car would be sent to the origin.
rs::Vec3 at(const rs::Ref<rs::GameObject>& o) { return o ? o->transform().position() : rs::Vec3(0); }
// fmod keeps the sign of its input, so a negative remainder needs one more turn: -390 gives -30,
// then 330.
float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}
// The cast drops the fraction, so 87.9 shows as "87/mph".
std::string perHour(float speed) { return std::to_string(static_cast<int>(speed)) + "/mph"; }
Car* opponentCar() {
    const EndPlace* s = stage();
    return s && s->raceOpponentCar ? s->raceOpponentCar->getComponent<Car>() : nullptr;
}
// The strip's start lights: lamps "Lamp0" ... under the racing root's "StartLights".
void setLamps(int red, bool green) {
    // The first `red` lamps light red and the others go dark, unless `green` is set, which
    // overrides the count. Without a stage or a "StartLights" child nothing happens.
    const EndPlace* s = stage();
    rs::Transform* lights = s && s->racingObject ? s->racingObject->transform().find("StartLights") : nullptr;
    if (!lights) return;
    int i = 0;
    for (rs::Transform* lamp : lights->children()) {
        if (auto* shape = lamp->gameObject().getComponent<rs::ShapeRenderer>(); shape && lamp->gameObject().name().starts_with("Lamp")) {
            shape->color = green ? kLampGreen : i < red ? kLampRed : kLampOff;
            shape->refresh();
            // Counts lamps only, so other children among the lights don't use up a place in the
            // red count.
            ++i;
        }
    }
}
}  // namespace

// Keeps the configured perfect window and marker sprite before any race runs. OnOpenCanvas
// overwrites both on the beginner's level, and ResetRace needs these copies to put them back.
void CanvasRacing::awake() {
    basePerfectOffset_ = needlePerfectOffset;
    if (targetImage) baseMarkerSprite_ = targetImage->sprite;
    if (topBarRect)
        if (const rs::Canvas* canvas = topBarRect->canvas()) ExtensionMethodUltimate::SafeAreaAdaption(*topBarRect, *canvas);
    if (gearUpButton) {
        // Callbacks that touch this screen capture a Ref and test it when they run, since they can
        // fire long after they were set up.
        rs::Ref<CanvasRacing> self(this);
        gearUpButton->onClick.subscribe([self] {
            if (self) self->OnClickGear();
        });
    }
}

// --- Opening ----------------------------------------------------------------------------------

void CanvasRacing::ResetRace() {
    // Timers and tweens left from an earlier race go first. A late callback could otherwise start
    // a race, change a car's scale or show the gear button in the middle of the new opening.
    engine().scheduler().cancelAll(gameObject());
    // A new tween member belongs in this list too, or it would run on into the next race.
    for (rs::Tween* t : {&opponentTween, &playerTween, &needleJiggleTween, &perfectTween, &goodTween, &glide_,
                         &playerLaunch_, &opponentLaunch_, &shiftStep_, &needleSwing_, &markerMove_, &knock_,
                         &camRise_, &opponentRunOut_, &playerRunOut_, &bannerPop_, &countDown_})
        t->kill();
    // Gears count from zero here, while the label shows curGear + 1.
    curGear = 0;
    curSpeed = 0.0f;
    // The scale the current gear aims for, as a multiple of baseSpeed. The scale actually applied
    // is playerScale_, which starts at 0 and catches up through tweens.
    curTimeScaleSpeed = 1.0f;
    isRace = isNeedleAdjust = false;
    rootCamOffset = camOffset = rs::Vec3(0);
    isCamFollow = isCamAdjust = false;
    curAdjustMul = 1.0f;
    isCountEnemyDist = true;
    isTut = isTapOnPause = false;
    finished_ = false;
    shiftShake_ = 0.0f;
    playerScale_ = opponentScale_ = 0.0f;
    needlePerfectOffset = basePerfectOffset_;
    if (targetImage) targetImage->sprite = baseMarkerSprite_;
}

void CanvasRacing::OnOpenCanvas() {
    // Each race starts from the defaults, though the screen is kept between levels.
    ResetRace();
    if (UIManager* ui = UIManager::ins.get()) ui->CloseUI<CanvasGamePlay>();
    AdsManager* ads = AdsManager::Ins.get();
    if (ads) ads->HideBanner();
    setShown(racingObject, false);
    setShown(gearUpButtonObject, false);
    setShown(startRaceObject, false);
    setShown(speedMeterObject, false);
    for (const auto& word : {perfectTextTrans, goodTextTrans})
        if (word) word->transform().setLocalScale(rs::Vec3(0));
    if (countDownAnimation) countDownAnimation->gameObject().setActive(false);
    setLamps(0, false);

    if (gearText) gearText->text = "1";
    if (speedText) speedText->text = perHour(0);
    // The x end of the range is the needle at rest and y is full revs. Revving lowers the angle,
    // so y has to be the smaller number.
    SetNeedle(minMaxNeedleRotate.x);

    const EndPlace* s = stage();
    // Measured on the player's lane and used for both progress pointers. It stays 0 without a
    // stage, and UpdatePointers then returns before dividing by it.
    roadLength = s ? glm::distance(at(s->racePlayerStartTrans), at(s->racePlayerEndTrans)) : 0.0f;
    PlayerCon* p = player();
    if (p && p->carValueObject) p->carValueObject->setActive(false);

    rs::Ref<CanvasRacing> self(this);
    // The opponent already stands at its start, so its tires stop at once. The player's car is
    // about to glide to the line, so its tires stop only after kTiresStopAfter.
    if (Car* c = opponentCar()) c->PauseTire(true);
    engine().scheduler().after(gameObject(), kTiresStopAfter, [] {
        if (Car* c = Car::cur.get()) c->PauseTire(true);
    });
    RaceTimeSequence();
    // update() does nothing until the race starts, so the distance label is brought up to date
    // once here.
    UpdateDistance();

    setShown(tutObject, false);
    rs::Prefs& prefs = engine().system<rs::Services>().prefs();
    // The key has to be tested before it is written, or the tutorial would be off from the start.
    // Writing it now means the tutorial counts as shown once this screen has opened, even if the
    // player never shifts.
    isTut = !prefs.has(RACING_TUT);
    prefs.setInt(RACING_TUT, kTutStored);

    // Has to come after ResetRace, which puts back the normal sprite and window that this level
    // replaces.
    if (DataManager::ins && DataManager::ins->gameData.level == kNewbieLevel) {
        if (targetImage && newbieSprite) targetImage->setSprite(newbieSprite.get());
        needlePerfectOffset = newbiePerfectOffset;
    }
    if (ads) ads->ShowBanner(false);
}

void CanvasRacing::OnCloseCanvas() {
    // The tremble at top gear loops without end, so it has to be killed rather than left to
    // finish.
    needleJiggleTween.kill();
    // This also drops the wait that would lift a tutorial freeze, as it is scheduled on the same
    // object. That is why the time scale is restored by hand just below.
    engine().scheduler().cancelAll(gameObject());
    // A tutorial freeze dies with the screen; the game must not stay stopped.
    if (frozen_) engine().time().timeScale = 1.0;
    frozen_ = false;
}

// Queues the whole opening at once. The delays all count from this call rather than from the step
// before, so moving kPreRaceAt shifts the camera move, the count-down and the HUD together, but
// not the banner or the start at kStartAt.
void CanvasRacing::RaceTimeSequence() {
    EndPlace* s = stage();
    PlayerCon* p = player();
    if (CameraCon* cam = rig(); cam && s && s->raceInitCamTrans) cam->MoveCam(s->raceInitCamTrans->transform(), kInitCamSeconds);
    if (p && s && s->racePlayerStartTrans)
        glide_ = engine()
                     .system<rs::TweenManager>()
                     .move(p->transform(), at(s->racePlayerStartTrans), kGlideSeconds)
                     .setEase(rs::Ease::OutSine)
                     .setLink(p->gameObject());

    rs::Ref<CanvasRacing> self(this);
    rs::Scheduler& later = engine().scheduler();
    later.after(gameObject(), kBannerAt, [self] {
        if (!self) return;
        setShown(self->startRaceObject, true);
        if (rs::GameObject* banner = self->startRaceAnimation.get()) {
            // The banner grows from nothing; OutBack takes it slightly past full size before it
            // settles.
            banner->transform().setLocalScale(rs::Vec3(0));
            self->bannerPop_ = self->engine()
                                   .system<rs::TweenManager>()
                                   .scale(banner->transform(), 1.0f, kBannerPopSeconds)
                                   .setEase(rs::Ease::OutBack)
                                   .setLink(*banner);
        }
    });
    later.after(gameObject(), kBannerAt + kBannerSeconds, [self] {
        if (self) setShown(self->startRaceObject, false);
    });
    later.after(gameObject(), kPreRaceAt, [self] {
        if (self) self->PreRace();
    });
    later.after(gameObject(), kPreRaceAt + kPreCamSeconds, [self] {
        if (self) self->PlayCountDown();
    });
    later.after(gameObject(), kPreRaceAt + kHudAfterPreRace, [self] {
        if (!self) return;
        setShown(self->racingObject, true);
        setShown(self->targetSpeedObject, true);
    });
    // The start has its own delay and does not wait for the count-down. "GO!" appears 3 x 0.76 =
    // 2.28 seconds after PlayCountDown begins, so a change to the count's timing needs kStartAt
    // checked against it.
    later.after(gameObject(), kStartAt, [self] {
        if (self) self->StartRacingBoy();
    });
}

void CanvasRacing::PreRace() {
    // The marker can jump straight to its random angle because the HUD only appears
    // kHudAfterPreRace later. Between shifts MoveMarker slides it instead.
    SetMarker(engine().random().range(targetSpeedMinMaxAngle.x, targetSpeedMinMaxAngle.y));
    EndPlace* s = stage();
    if (CameraCon* cam = rig(); cam && s && s->racePreCamTrans) cam->MoveCam(s->racePreCamTrans->transform(), kPreCamSeconds);
}

// "3", "2", "1" with the red lamps coming on one by one, then "GO!" with all of them green.
void CanvasRacing::PlayCountDown() {
    rs::Text* label = countDownAnimation.get();
    // Without the text the lamps are not run either, as the same callbacks drive both.
    if (!label) return;
    rs::Ref<CanvasRacing> self(this);
    // Queues every step up front, with `step` captured by value. Step 0 shows 4 - 1 - 0 = "3" with
    // one red lamp, step 2 shows "1" with three, step 3 shows "GO!" in green, and step 4, which
    // the <= lets in, hides the text.
    for (int step = 0; step <= kCountSteps; ++step) {
        engine().scheduler().after(gameObject(), kCountStepSeconds * static_cast<float>(step), [self, step] {
            if (!self || !self->countDownAnimation) return;
            rs::Text& text = *self->countDownAnimation;
            if (step == kCountSteps) {
                text.gameObject().setActive(false);
                return;
            }
            const bool go = step == kCountSteps - 1;
            text.gameObject().setActive(true);
            text.text = go ? "GO!" : std::to_string(kCountSteps - 1 - step);
            text.color = go ? kLampGreen : rs::Vec4(1, 1, 1, 1);
            setLamps(step + 1, go);
            rs::Transform& t = text.transform();
            t.setLocalScale(rs::Vec3(kCountPopScale));
            self->countDown_.kill();
            self->countDown_ = self->engine()
                                   .system<rs::TweenManager>()
                                   .scale(t, 1.0f, kCountPopSeconds)
                                   .setEase(rs::Ease::OutBack)
                                   .setLink(text.gameObject());
        });
    }
}

// --- The race ---------------------------------------------------------------------------------

void CanvasRacing::StartRacingBoy() {
    EndPlace* s = stage();
    PlayerCon* p = player();
    CameraCon* cam = rig();
    // Returning here leaves isRace false, so update() stays idle and taps on the gear button are
    // ignored.
    if (!s || !p) return;
    isCamFollow = isCamAdjust = true;
    // The camera keeps whatever offset it has from the player at this moment. rootCamOffset stays
    // fixed for the race, and camOffset is that vector times curAdjustMul.
    if (cam) rootCamOffset = camOffset = cam->transform().position() - p->transform().position();

    if (Car* c = Car::cur.get()) {
        c->PauseTire(false);
        c->EnableCarTrail(true);
    }
    if (Car* c = opponentCar()) c->PauseTire(false);
    if (EnginePrime* engineSound = EnginePrime::Cur.get()) engineSound->HardResetPitch();

    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    rs::Ref<CanvasRacing> self(this);
    // With setSpeedBased the last argument of move is units per second rather than a duration, and
    // the time scale multiplies it: baseSpeed 20 at scale 1.5 covers 30 units a second. Speed
    // changes therefore never need a new tween.
    if (s->raceOpponentTrans && s->raceOpponentEndTrans)
        opponentTween = tweens.move(s->raceOpponentTrans->transform(), at(s->raceOpponentEndTrans), baseSpeed)
                            .setSpeedBased()
                            .setEase(rs::Ease::Linear)
                            .setLink(*s->raceOpponentTrans)
                            .onComplete([self] {
                                if (self) self->OpponentFinish();
                            });
    if (s->racePlayerEndTrans)
        playerTween = tweens.move(p->transform(), at(s->racePlayerEndTrans), baseSpeed)
                          .setSpeedBased()
                          .setEase(rs::Ease::Linear)
                          .setLink(p->gameObject())
                          .onComplete([self] {
                              if (self) self->EndRace();
                          });
    // Holds both cars on the line until Launch ramps them up. It has to follow the creation of the
    // tweens, since the setters act on whichever tween the member holds at that moment.
    SetPlayerScale(0.0f);
    SetOpponentScale(0.0f);

    curTimeScaleSpeed = 1.0f;
    isRace = true;
    isNeedleAdjust = true;
    Launch();
}

// Ramps both cars up from standstill. The opponent heads for opponentMaxSpeedScale, so halfway
// with a maximum of 1.2 it runs at 0.6, and it keeps its top scale until the finish. The player
// heads for 1, the scale of first gear.
void CanvasRacing::Launch() {
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    rs::Ref<CanvasRacing> self(this);
    opponentLaunch_ = tweens.fromTo<float>(0.0f, 1.0f, opponentMaxSpeedTime,
                                           [self](float v) {
                                               if (self) self->SetOpponentScale(std::clamp(v, 0.0f, 1.0f) * self->opponentMaxSpeedScale);
                                           })
                          .setEase(rs::Ease::Linear)
                          .setLink(gameObject());
    playerLaunch_ = tweens.fromTo<float>(0.0f, 1.0f, playerMaxSpeedTime,
                                         [self](float v) {
                                             if (self) self->SetPlayerScale(v);
                                         })
                        .setEase(rs::Ease::Linear)
                        .setLink(gameObject())
                        .onComplete([self] {
                            // The button appears only when the ramp is over, so the first shift
                            // starts from a scale of 1 and playerLaunch_ and shiftStep_ don't
                            // write the scale at the same time.
                            if (self && !self->finished_) setShown(self->gearUpButtonObject, true);
                        });
}

// Every change to the player's speed goes through here, so that the tween and the tires stay in
// step. Only the tires' value is kept from going below 0.
void CanvasRacing::SetPlayerScale(float v) {
    playerScale_ = v;
    playerTween.setTimeScale(v);
    if (Car* c = Car::cur.get()) c->SetTireSpeed(std::max(v, 0.0f));
}

void CanvasRacing::SetOpponentScale(float v) {
    opponentScale_ = v;
    opponentTween.setTimeScale(v);
}

void CanvasRacing::update() {
    // EndRace leaves isRace set, so the steps below keep running through the run-out; finished_ is
    // what bars shifts and the tutorial by then.
    if (!isRace) return;
    const float dt = static_cast<float>(engine().time().deltaTime);
    UpdatePointers();
    UpdateSpeed(dt);
    if (isNeedleAdjust) UpdateNeedle(dt);
    UpdateDistance();
    // Comes after UpdateNeedle, so the tutorial judges this frame's needle angle.
    if (isTut) CheckTut();
}

void CanvasRacing::lateUpdate() {
    const float dt = static_cast<float>(engine().time().deltaTime);
    if (isCamAdjust) {
        // The multiplier grows with time up to kMaxCamPullBack, drawing the camera back along its
        // starting direction: an offset 10 long at 1.2 puts it 12 away.
        curAdjustMul = std::min(curAdjustMul + dt * camAdjustSpeed, kMaxCamPullBack);
        camOffset = rootCamOffset * curAdjustMul;
    }
    if (!isCamFollow) return;
    CameraCon* cam = rig();
    if (!cam || !player()) return;
    rs::Vec3 jolt(0);
    if (shiftShake_ > 0.0f) {
        // A well-timed shift rattles the camera for a moment, fading out.
        rs::Random& random = engine().random();
        // Fades in a straight line: with half of kShiftShakeSeconds left, the jolt has half its
        // strength. It is added to the position only and not to camOffset, so the shaking leaves
        // no drift behind.
        const float strength = shiftShakeStrength_ * shiftShake_ / kShiftShakeSeconds;
        jolt = rs::Vec3(random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), 0.0f) * strength;
        shiftShake_ = std::max(0.0f, shiftShake_ - dt);
    }
    cam->transform().setPosition(player()->transform().position() + camOffset + jolt);
}

void CanvasRacing::UpdatePointers() {
    const EndPlace* s = stage();
    const PlayerCon* p = player();
    if (!s || !p || roadLength <= 0.0f) return;
    // Progress is one minus the share of road still ahead: 50 left of 200 gives 0.75. The clamp
    // keeps the pointer on its bar when the car is further from the end than the start line is.
    const float mine = std::clamp(1.0f - glm::distance(p->transform().position(), at(s->racePlayerEndTrans)) / roadLength, 0.0f, 1.0f);
    if (playerPointerRect) playerPointerRect->anchoredPosition = glm::mix(minPlayerPointerPos, maxPlayerPointerPos, mine);
    // OpponentFinish clears isCountEnemyDist. Past the line the distance to the end grows again,
    // and the opponent's pointer would slide backwards.
    if (!isCountEnemyDist || !s->raceOpponentTrans) return;
    const float theirs =
        std::clamp(1.0f - glm::distance(at(s->raceOpponentTrans), at(s->raceOpponentEndTrans)) / roadLength, 0.0f, 1.0f);
    if (opponentPointerRect) opponentPointerRect->anchoredPosition = glm::mix(minOpponentPointerPos, maxOpponentPointerPos, theirs);
}

// Feeds the readout only; the car's real motion comes from the time scale of playerTween.
void CanvasRacing::UpdateSpeed(float dt) {
    curSpeed += dt * speedIncreaseSpeed;
    // A gear beyond the list uses the last cap, so with three entries gear 5 reads index 2. An
    // empty list means no cap, and it has to be tested first because size() - 1 would wrap around.
    if (!speedCapPerGear.empty())
        curSpeed = std::min(curSpeed, speedCapPerGear[std::min(static_cast<size_t>(curGear), speedCapPerGear.size() - 1)]);
    if (speedText) speedText->text = perHour(curSpeed);
}

void CanvasRacing::UpdateNeedle(float dt) {
    const float x = minMaxNeedleRotate.x, y = minMaxNeedleRotate.y;
    // Revs rise by lowering the angle, and the max stops it at y. The pitch is the share of the
    // range covered: with x at 120 and y at -120, an angle of 0 gives 0.5.
    curNeedleAngle = std::max(y, curNeedleAngle - dt * needleIncreaseSpeed);
    SetNeedle(curNeedleAngle);
    if (EnginePrime* engineSound = EnginePrime::Cur.get())
        engineSound->SetPitch(std::min(1.0f, std::abs((curNeedleAngle - x) / (y - x))));
    // The tremble starts only in top gear and within one degree of the stop. Clearing
    // isNeedleAdjust then keeps this method from starting it again each frame, and OnClickGear,
    // which could set the flag again, ignores taps in top gear.
    if (curGear != kTopGear || curNeedleAngle >= y + 1.0f) return;
    // Top gear at full revs: the needle pins and trembles against the stop.
    isNeedleAdjust = false;
    rs::Ref<CanvasRacing> self(this);
    needleJiggleTween = engine()
                            .system<rs::TweenManager>()
                            .fromTo<float>(curNeedleAngle, y + kJiggleDegrees, kJiggleSeconds,
                                           [self](float a) {
                                               if (self) self->SetNeedle(a);
                                           })
                            .setEase(rs::Ease::OutSine)
                            .setLoops(-1, rs::LoopType::Yoyo)
                            .setLink(gameObject());
    if (EnginePrime* engineSound = EnginePrime::Cur.get()) engineSound->MaxPitch();
}

void CanvasRacing::UpdateDistance() {
    const EndPlace* s = stage();
    const PlayerCon* p = player();
    const CameraCon* cam = rig();
    if (!s || !p || !cam || !cam->cam || !s->raceOpponentTrans) return setShown(speedMeterObject, false);
    const rs::Vec3 them = at(s->raceOpponentTrans), me = p->transform().position();
    const rs::Vec3 view = cam->cam->worldToViewportPoint(them);
    // The label is for an opponent out of sight in front: beyond the right edge of the view, where
    // viewport x passes 1, and further along z than the player.
    const bool ahead = view.x > 1.0f && them.z > me.z;
    setShown(speedMeterObject, ahead);
    if (ahead && speedMeterText) speedMeterText->text = std::to_string(static_cast<int>(glm::distance(them, me))) + " M";
}

// Stores the angle as well as turning the needle, because grading, pitch and the tutorial read
// curNeedleAngle rather than the transform.
void CanvasRacing::SetNeedle(float angle) {
    curNeedleAngle = angle;
    if (speedNeedleRect) speedNeedleRect->transform().setLocalEulerAngles({0, 0, angle});
}

void CanvasRacing::SetMarker(float angle) {
    markerAngle_ = angle;
    if (targetSpeedRect) targetSpeedRect->transform().setLocalEulerAngles({0, 0, angle});
}

// Slides the marker from wherever it is now. SetMarker stores every step, so a shift made during
// the slide is graded against the marker's position at that instant.
void CanvasRacing::MoveMarker() {
    const float to = engine().random().range(targetSpeedMinMaxAngle.x, targetSpeedMinMaxAngle.y);
    rs::Ref<CanvasRacing> self(this);
    markerMove_.kill();
    markerMove_ = engine()
                      .system<rs::TweenManager>()
                      .fromTo<float>(markerAngle_, to, kMarkerMoveSeconds,
                                     [self](float a) {
                                         if (self) self->SetMarker(a);
                                     })
                      .setLink(gameObject());
}

// --- The tutorial -----------------------------------------------------------------------------

void CanvasRacing::CheckTut() {
    // A race that is over has no shift to teach: a freeze now would wait for a tap that cannot come.
    if (finished_) return;
    rs::Engine& e = engine();
    // Leaves the game alone while something else has slowed or stopped time.
    if (e.time().timeScale < kTutMinTimeScale) return;
    // Aims at the end of the perfect window. If the marker less its offset is 100 and the window
    // 10, c is 100 - 20 + 1 = 81, so the falling needle first comes within 10 of it just under 91,
    // while the graded window runs down to 90.
    float c = markerAngle_ - kMarkerAngleOffset - 2.0f * needlePerfectOffset + 1.0f;
    if (c < 0) c += 360.0f;
    const float diff = curNeedleAngle - c;
    const float d = std::abs(diff);
    rs::log::info("CHECK NEEDLE " + std::to_string(d) + "  " + (diff < 0 ? "-" : "+") + "  " +
                  std::to_string(curNeedleAngle) + "  " + std::to_string(c));
    // Every shift sets this flag, so it is cleared before the wait below; an earlier tap would
    // otherwise end the freeze at once.
    isTapOnPause = false;
    // Frozen only while the button can be tapped, so a freeze can always be released.
    const bool tappable = !finished_ && gearUpButtonObject && gearUpButtonObject->activeInHierarchy();
    if (d >= needlePerfectOffset || !tappable) return setShown(tutObject, false);
    setShown(tutObject, true);
    e.time().timeScale = 0.0;
    frozen_ = true;
    // Stops further checks while frozen. The release callback arms it again for the next gear,
    // until top gear is reached or the race ends.
    isTut = false;
    rs::Ref<CanvasRacing> self(this);
    e.scheduler().when(gameObject(), [self] { return !self || self->isTapOnPause; },
                       [self] {
                           if (!self) return;
                           self->engine().time().timeScale = 1.0;
                           self->frozen_ = false;
                           setShown(self->tutObject, false);
                           if (self->curGear > kTopGear - 1) return;
                           self->engine().scheduler().after(self->gameObject(), kTutAgainAfter, [self] {
                               if (self && self->curGear <= kTopGear - 1 && !self->finished_) self->isTut = true;
                           });
                       });
}

// --- Shifting ---------------------------------------------------------------------------------

CanvasRacing::Shift CanvasRacing::CheckNeedlePerfect(float needleAngle, float markerAngle, float perfectOffset,
                                                     float goodOffset) {
    // Brings both angles into one turn before comparing them. With an offset of 90, for example, a
    // marker at 10 becomes -80 and then 280; a needle at -75 becomes 285, which is 5 away. The
    // limits are exclusive, and the perfect one is tested first, so Good covers only the band
    // between the two.
    float m = wrap360(markerAngle) - kMarkerAngleOffset;
    if (m < 0) m += 360.0f;
    const float d = std::abs(wrap360(needleAngle) - m);
    if (d < perfectOffset) return Shift::Perfect;
    if (d < goodOffset) return Shift::Good;
    return Shift::Miss;
}

CanvasRacing::Shift CanvasRacing::CheckNeedlePerfect() const {
    return CheckNeedlePerfect(curNeedleAngle, markerAngle_, needlePerfectOffset, needleGoodOffset);
}

// A missed shift still changes gear and has its own gain; the grade only scales what the gear
// adds.
float CanvasRacing::GainOf(Shift shift) {
    switch (shift) {
        case Shift::Perfect: return kPerfectGain;
        case Shift::Good: return kGoodGain;
        case Shift::Miss: break;
    }
    return kMissGain;
}

void CanvasRacing::OnClickGear() {
    if (!isRace || finished_ || curGear >= kTopGear) return;
    // Graded before anything else changes: UpGear sends the marker to a new place, and the
    // needle's stored angle is overwritten further down.
    const Shift grade = CheckNeedlePerfect();
    UpGear(GainOf(grade));
    switch (grade) {
        case Shift::Perfect:
            KnockCam(kPerfectKnock);
            PopPerfect();
            shiftShake_ = kShiftShakeSeconds;
            shiftShakeStrength_ = kPerfectShake;
            break;
        case Shift::Good:
            KnockCam(kGoodKnock);
            PopGood();
            shiftShake_ = kShiftShakeSeconds;
            shiftShakeStrength_ = kGoodShake;
            break;
        case Shift::Miss: KnockCam(kMissKnock); break;
    }
    isTapOnPause = true;
    isNeedleAdjust = false;
    const float from = curNeedleAngle;
    const float to = needleResetAngle;
    // The stored angle jumps to its reset value at once while the picture swings there. The swing
    // turns the transform directly instead of calling SetNeedle, so the stored value stays put,
    // and revving resumes from it when the swing ends.
    curNeedleAngle = to;
    rs::Ref<CanvasRacing> self(this);
    needleSwing_.kill();
    needleSwing_ = engine()
                       .system<rs::TweenManager>()
                       .fromTo<float>(0.0f, 1.0f, kShiftStepSeconds,
                                      [self, from, to](float v) {
                                          if (self && self->speedNeedleRect)
                                              self->speedNeedleRect->transform().setLocalEulerAngles({0, 0, from + (to - from) * v});
                                      })
                       .setLink(gameObject())
                       .onComplete([self] {
                           if (self) self->isNeedleAdjust = true;
                       });
}

void CanvasRacing::UpGear(float mul) {
    if (curGear >= kTopGear) return;
    ++curGear;
    const float from = curTimeScaleSpeed;
    const auto gear = static_cast<size_t>(curGear);
    // The list is indexed by the new gear, so its first entry goes unread here, and a gear beyond
    // the end adds nothing. With 0.2 for gear 1 and a gain of 0.5, the scale goes from 1.0 to 1.1.
    curTimeScaleSpeed += (gear < gearSpeed.size() ? gearSpeed[gear] : 0.0f) * mul;
    rs::Ref<CanvasRacing> self(this);
    // The target above is stored in full straight away and the tween only eases the car towards
    // it, so the next shift builds on the full value even if this step is cut short.
    shiftStep_.kill();
    shiftStep_ = engine()
                     .system<rs::TweenManager>()
                     .fromTo<float>(from, curTimeScaleSpeed, kShiftStepSeconds,
                                    [self](float v) {
                                        if (self) self->SetPlayerScale(v);
                                    })
                     .setLink(gameObject());
    if (EnginePrime* engineSound = EnginePrime::Cur.get()) engineSound->PitchUp();
    if (gearText) gearText->text = std::to_string(curGear + 1);

    // These thresholds use the zero-based gear: 3 is the gear labelled "4".
    if (curGear >= 3)
        if (CameraCon* cam = rig()) cam->ContinuesShakeCam(curGear);
    if (Car* c = Car::cur.get()) {
        if (curGear >= 4) c->SetBackRainBowOnly(true);
        if (curGear >= 5) c->SetRainbowTrail(true);
    }

    // Hidden between shifts so that one press gives one gear. In top gear it stays hidden, along
    // with the marker and the tutorial hint.
    setShown(gearUpButtonObject, false);
    if (curGear < kTopGear) {
        engine().scheduler().after(gameObject(), kGearButtonBackAfter, [self] {
            if (self && !self->finished_) setShown(self->gearUpButtonObject, true);
        });
        MoveMarker();
    } else {
        setShown(targetSpeedObject, false);
        setShown(tutObject, false);
        isTut = false;
    }
}

void CanvasRacing::KnockCam(float offKnock) {
    // lateUpdate() would otherwise raise curAdjustMul while the tween lowers it. A multiplier of
    // 1.3 with a knock of 0.1 ends at 1.2, nearer the car, and the slow pull-back resumes from
    // there unless the race has ended.
    isCamAdjust = false;
    rs::Ref<CanvasRacing> self(this);
    knock_.kill();
    // The offset follows the multiplier through the knock, so the camera visibly jolts in.
    knock_ = engine()
                 .system<rs::TweenManager>()
                 .fromTo<float>(curAdjustMul, curAdjustMul - offKnock, kKnockSeconds,
                                [self](float v) {
                                    if (!self) return;
                                    self->curAdjustMul = v;
                                    self->camOffset = self->rootCamOffset * v;
                                })
                 .setEase(rs::Ease::OutSine)
                 .setLink(gameObject())
                 .onComplete([self] {
                     if (self && !self->finished_) self->isCamAdjust = true;
                 });
}

// Takes the caller's tween by reference, so the next pop of the same word can kill this one. The
// word ends at scale 0, which hides it without deactivating it.
void CanvasRacing::Pop(rs::GameObject* word, rs::Tween& tween) {
    if (!word) return;
    rs::Transform& t = word->transform();
    t.setLocalEulerAngles({0, 0, engine().random().range(-kPopTilt, kPopTilt)});
    t.setLocalScale(rs::Vec3(0));
    tween.kill();
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    tween = tweens.sequence()
                .append(tweens.scale(t, 1.0f, kPopInSeconds).setEase(rs::Ease::Linear))
                .append(tweens.scale(t, 0.0f, kPopOutSeconds).setEase(rs::Ease::InQuad))
                .setLink(*word);
}

void CanvasRacing::PopPerfect() { Pop(perfectTextTrans.get(), perfectTween); }
void CanvasRacing::PopGood() { Pop(goodTextTrans.get(), goodTween); }

// --- The finish -------------------------------------------------------------------------------

void CanvasRacing::OpponentFinish() {
    isCountEnemyDist = false;
    EndPlace* s = stage();
    if (!s || !s->raceOpponentTrans || !s->raceOpponentEndTrans) return;
    const rs::Vec3 end = at(s->raceOpponentEndTrans) + s->raceOpponentEndTrans->transform().forward() * extraDist;
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    // The tween that ran to the line has completed, so a new one carries the car on. It has no
    // completion callback, so this method does not run again.
    opponentTween = tweens.move(s->raceOpponentTrans->transform(), end, baseSpeed)
                        .setSpeedBased()
                        .setEase(rs::Ease::Linear)
                        .setLink(*s->raceOpponentTrans);
    rs::Ref<CanvasRacing> self(this);
    // Brakes by lowering the new tween's scale to 0. InQuad sheds little speed at first, so the
    // car covers about two thirds of the distance it would at full speed; extraDist only limits
    // how far that can go.
    opponentRunOut_ = tweens.fromTo<float>(opponentMaxSpeedScale, 0.0f, kRunOutSeconds,
                                           [self](float v) {
                                               if (self) self->SetOpponentScale(v);
                                           })
                          .setEase(rs::Ease::InQuad)
                          .setLink(gameObject());
}

void CanvasRacing::EndRace() {
    // The flag makes the finish happen once, and the callbacks that would bring back the gear
    // button or the camera drift test it too.
    if (finished_) return;
    finished_ = true;
    // The camera has to be let go before its finishing flight, or lateUpdate() would put it back
    // behind the player every frame.
    isCamFollow = isCamAdjust = false;
    knock_.kill();
    // A shift still easing in would write the player's scale against the run-out below.
    shiftStep_.kill();
    EndPlace* s = stage();
    PlayerCon* p = player();
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    rs::Ref<CanvasRacing> self(this);
    if (CameraCon* cam = rig()) {
        cam->StopShakeCam();
        if (s && s->raceFinishCam) {
            rs::Tween flight = cam->MoveCamGetTween(s->raceFinishCam->transform(), kFinishCamSeconds, rs::Ease::Linear, rs::Ease::OutSine);
            rs::Ref<CameraCon> camRef(cam);
            // Once the flight lands, the camera keeps rising along its own up direction from
            // wherever it ended.
            flight.onComplete([self, camRef] {
                if (!self || !camRef) return;
                rs::Transform& t = camRef->transform();
                self->camRise_ = self->engine()
                                     .system<rs::TweenManager>()
                                     .move(t, t.position() + t.up() * kFinishCamRise, kFinishRiseSeconds)
                                     .setEase(rs::Ease::Linear)
                                     .setLink(camRef->gameObject());
            });
        }
    }
    setShown(racingObject, false);
    // The tutorial ends with the race: past the finish nothing can be tapped, so a freeze there
    // would hold the game before the win for good.
    isTut = false;
    setShown(tutObject, false);
    if (p && s && s->racePlayerEndTrans) {
        const rs::Vec3 end = at(s->racePlayerEndTrans) + s->racePlayerEndTrans->transform().forward() * extraDist;
        playerTween = tweens.move(p->transform(), end, baseSpeed)
                          .setSpeedBased()
                          .setEase(rs::Ease::Linear)
                          .setLink(p->gameObject());
        // Starts from the scale of the last gear reached, so a player who shifted well rolls
        // further past the line, up to extraDist.
        playerRunOut_ = tweens.fromTo<float>(curTimeScaleSpeed, 0.0f, kRunOutSeconds,
                                             [self](float v) {
                                                 if (self) self->SetPlayerScale(v);
                                             })
                            .setEase(rs::Ease::InQuad)
                            .setLink(gameObject());
    }
    // The win does not depend on who crossed first, as OpponentFinish records no result. The timer
    // belongs to this screen's object, so closing the screen before it fires cancels the win.
    engine().scheduler().after(gameObject(), kWinAfterFinish, [] {
        if (auto* map = dynamic_cast<MapTunning*>(MapInstance::Cur.get())) map->Win();
    });
}
