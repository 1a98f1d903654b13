#include "game/runner/PlayerCon.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/core/AssetHolder.h"
#include "game/core/CanvasLoading.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/core/Variables.h"
#include "game/runner/MapInstance.h"
#include "game/runner/MapSoloQueue.h"
#include "game/runner/PlayerSeams.h"
#include "game/services/AnalyticsManager.h"

namespace {
using S = PlayerSeams;
constexpr const char* kInToGame = "InToGame";
}  // namespace

void PlayerCon::awake() {
    if (PlayerCon* old = ins.get(); old && old != this) engine().destroyImmediate(old->gameObject());
    ins = rs::Ref<PlayerCon>(this);
    if (carVAlueTextTrans) labelRestScale_ = carVAlueTextTrans->transform().localScale();
}

void PlayerCon::start() {
    rs::Engine& e = engine();
    S::call(S::hideCollapsibleBlock);
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlayMusic(MusicType::BGM_Gameplay);

    const int level = DataManager::ins ? DataManager::ins->gameData.level : 0;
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
            S::call(S::carCreated, car, *parentMoveTrans);
        }
    }
    S::call(S::openTopBar);
    S::call(S::setupDriver);
    if (map) map->SettingUp();
    // Without a main menu the first tap starts the run as the menu would.
    if (!(S::isMenuOpen && S::isMenuOpen()))
        S::call(S::assignOnFirstClickAction, [self = rs::Ref<PlayerCon>(this)] {
            if (!self || self->isMovable) return;
            self->StartRunning();
            S::call(S::resetInput);
            S::call(S::startLevelWithoutMenu);
        });
    CamFollowTrans = rs::Ref<rs::GameObject>(&gameObject());

    rs::Prefs& prefs = e.system<rs::Services>().prefs();
    if (level > 0 || prefs.has(kInToGame)) {
        CurSide = TarSide = sideOffset;
        SteeringStep(0.0f, 0.0f);
    }

    if (!prefs.has(Variables::PREF_KEY_LOAD_TIME_END)) {
        prefs.setInt(Variables::PREF_KEY_LOAD_TIME_END, 0);
        const float started = prefs.getFloat(Variables::PREF_KEY_LOAD_TIME_START, 0.0f);
        const double seconds = CanvasLoading::SecondsSince(started, CanvasLoading::NowLocalSeconds());
        if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->end_loading(seconds);
    }
}

void PlayerCon::update() {
    if (!isMovable) return;
    SteeringStep(S::sideDiff ? S::sideDiff() : 0.0f, static_cast<float>(engine().time().deltaTime));
    S::call(S::rotateCar, TarSide, CurSide);
    if (!IsLockFinger && curRunTween.isActive()) FingerStep(S::isFingerOnHold && S::isFingerOnHold());
}

void PlayerCon::SteeringStep(float sideDiff, float dt) {
    TarSide = glm::clamp(TarSide + sideDiff, -MoveClmap, MoveClmap);
    CurSide += (TarSide - CurSide) * glm::clamp(dt * moveSideSpeed, 0.0f, 1.0f);
    if (carObject) {
        rs::Transform& car = carObject->transform();
        car.setLocalPosition({CurSide, car.localPosition().y, 0.0f});
    }
    if (carVAlueTrans) {
        rs::Transform& t = carVAlueTrans->transform();
        t.setLocalPosition({CurSide, t.localPosition().y, t.localPosition().z});
    }
}

void PlayerCon::FingerStep(bool isFingerHeld) {
    if (!isRunNormal) {
        if (!isFingerHeld) return;
        slowDownTween.kill();
        curRunTween.setTimeScale(FullSpeed());
        S::call(S::pauseTire, false);
        S::call(S::enableCarTrail, true);
        isRunNormal = true;
        S::call(S::pitchUp);
        S::call(S::turnCarBackLight, false);
        return;
    }
    if (isFingerHeld) return;
    slowDownTween.kill();
    slowDownTween = engine()
                        .system<rs::TweenManager>()
                        .fromTo<float>(FullSpeed(), 0.0f, kBrakeSeconds,
                                       [this](float v) {
                                           curRunTween.setTimeScale(v);
                                           S::call(S::setTireSpeed, v);
                                       })
                        .setLink(gameObject());
    isRunNormal = false;
    S::call(S::pitchDown, false);
    S::call(S::turnCarBackLight, true);
}

void PlayerCon::StartRunning() {
    isMovable = true;
    IsLockFinger = false;
    S::call(S::pauseTire, false);
    S::call(S::enableCarTrail, true);
    S::call(S::setInputPause, false);
    S::call(S::pitchUp);
    S::call(S::countingStar, true);
    isRunNormal = true;

    curRunTween.kill();
    rs::Transform& self = transform();
    MapInstance* map = MapInstance::Cur.get();
    std::vector<rs::Vec3> waypoints = map ? map->RunWaypoints(self.position()) : std::vector<rs::Vec3>{self.position()};
    const float metre = 1.0f;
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

    if (auto* solo = dynamic_cast<MapSoloQueue*>(map)) solo->OpponentRun();
}

void PlayerCon::OnRoadEnd() {
    curRunTween = {};
    IsEndRunning = true;
    S::call(S::pitchDown, true);
    if (MapInstance* map = MapInstance::Cur.get()) map->EndRunning();
    S::call(S::offSurvival);
    S::call(S::offSoloQ);
    S::call(S::countingStar, false);
    ++roadEndsReached;
}

void PlayerCon::PauseRunning(bool isPause) {
    curRunTween.setTimeScale(isPause ? 0.0f : FullSpeed());
    isMovable = !isPause;
    S::call(S::pauseTire, isPause);
    S::call(S::enableCarTrail, !isPause);
    S::call(S::setInputPause, isPause);
    if (isPause)
        S::call(S::pitchDown, false);
    else
        S::call(S::pitchUp);
}

void PlayerCon::KeepOnGoing() {
    slowDownTween.kill();
    curRunTween.setTimeScale(FullSpeed());
    S::call(S::pauseTire, false);
    S::call(S::enableCarTrail, true);
    isRunNormal = true;
    S::call(S::pitchUp);
}

void PlayerCon::KnockBack() {
    isMovable = false;
    // A brake still running would overwrite the roll-back's speed.
    slowDownTween.kill();
    knockBackTween.kill();
    knockBackTween = engine()
                         .system<rs::TweenManager>()
                         .fromTo<float>(-1.0f, 0.0f, kKnockBackSeconds, [this](float v) { curRunTween.setTimeScale(v); })
                         .setEase(rs::Ease::Linear)
                         .setLink(gameObject())
                         .onComplete([this] {
                             isMovable = true;
                             isRunNormal = false;
                         });
}

void PlayerCon::SmoothStop(float tarX) {
    S::call(S::resetInput);
    S::call(S::setInputPause, true);
    TarSide = tarX;
}

void PlayerCon::SetTweenTimeScale(float value) { curRunTween.setTimeScale(value); }

void PlayerCon::ApplyLabelPop(float t, const rs::Vec4& popColor) {
    if (carVAlueTextTrans) carVAlueTextTrans->transform().setLocalScale(labelRestScale_ * (1.0f + (kLabelPopScale - 1.0f) * t));
    if (carValueText) carValueText->color = white + (popColor - white) * t;
}

void PlayerCon::AddCarValue(int value, int rootValue) {
    valueTween.kill();
    subValueTween.kill();
    const rs::Vec4 pop = value < rootValue ? red : green;
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    ApplyLabelPop(1.0f, pop);
    valueTween = tweens.sequence()
                     .appendInterval(kLabelHoldSeconds)
                     .append(tweens.fromTo<float>(1.0f, 0.0f, kLabelReturnSeconds,
                                                  [this, pop](float t) { ApplyLabelPop(t, pop); })
                                 .setEase(rs::Ease::InQuad))
                     .setLink(gameObject());
    subValueTween = tweens.fromTo<int>(rootValue, value, kLabelCountSeconds,
                                       [this](int v) {
                                           if (carValueText) carValueText->text = std::to_string(v) + "$";
                                       })
                        .setEase(rs::Ease::Linear)
                        .setLink(gameObject());
}
