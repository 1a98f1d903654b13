/*
 * Runs the walkable house: swaps the road for the room, lets the character walk on joystick input,
 * and keeps the camera on him. EnterDecorMode and ExitDecorMode form a pair that shares the saved
 * road light and the entry time. On entry the chosen character and the owned cars are built or
 * reused; then update turns the joystick direction into velocity and animation, and lateUpdate
 * moves the camera. awake must settle the single instance before start loads the items. DecorItem
 * calls back for coin flights, and DecorBound to put the character back at his start.
 */
#include "game/meta/DecorManager.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/car/Car.h"
#include "game/core/AssetHolder.h"
#include "game/core/DataManager.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/GameContent.h"
#include "game/core/GrandManager.h"
#include "game/core/UIManager.h"
#include "game/core/Variables.h"
#include "game/meta/CanvasShowroom.h"
#include "game/meta/DecorAdsObject.h"
#include "game/meta/RoadView.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/JoystickInput.h"
#include "game/services/AdsManager.h"
#include "game/track/ManMan.h"

void DecorManager::describe(rs::FieldList<DecorManager>& f) {
    f.field("roomObject", &DecorManager::roomObject)
        .field("decorList", &DecorManager::decorList)
        .field("decorCamObject", &DecorManager::decorCamObject)
        .field("cam", &DecorManager::cam)
        .field("moneyRushSecond", &DecorManager::moneyRushSecond)
        .field("camPositionMinMax", &DecorManager::camPositionMinMax)
        .field("camPosRefMinMax", &DecorManager::camPosRefMinMax)
        .field("camPosZAxisMinMax", &DecorManager::camPosZAxisMinMax)
        .field("zAxisOffset", &DecorManager::zAxisOffset)
        .field("humanRootTrans", &DecorManager::humanRootTrans)
        .field("humanModelTrans", &DecorManager::humanModelTrans)
        .field("humanMoveSpeed", &DecorManager::humanMoveSpeed)
        .field("carList", &DecorManager::carList)
        .field("roomAmbient", &DecorManager::roomAmbient);
}

namespace {
// The figure under the model node faces the other way, so the model's forward axis can be the
// negated walking direction and the figure still looks where it walks.
constexpr const char* kFigureHolder = "Turn";
}  // namespace

// --- Life cycle ------------------------------------------------------------------------------

void DecorManager::awake() {
    // The room survives level loads, so a second copy that wakes later must remove itself and
    // leave the first in place.
    if (DecorManager* old = cur.get(); old && old != this) {
        engine().destroy(gameObject());
        return;
    }
    cur = rs::Ref<DecorManager>(this);
    engine().dontDestroyOnLoad(gameObject());
    // The default curve overshoots to 1.12 at 0.7 of the time before settling at 1, which gives
    // the pop its bounce.
    if (popupCurve.empty()) popupCurve = rs::AnimationCurve({{0, 0, 0, 3.2f}, {0.7f, 1.12f, 0, 0}, {1, 1, 0, 0}});
    if (camMoveCurve.empty()) camMoveCurve = rs::AnimationCurve::linear(0, 0, 1, 1);
    if (decorCamObject && !cam) cam = rs::Ref<rs::Camera>(decorCamObject->getComponent<rs::Camera>());
    if (rs::GameObject* human = humanRootTrans.get()) {
        // The circles and walls react to this tag alone, so without it the character could neither
        // pay nor be sent back.
        human->setTag(Variables::TAG_HUMAN_DECOR);
        if (!human->getComponent<rs::Rigidbody>()) {
            auto& body = human->addComponent<rs::Rigidbody>();
            body.useGravity = false;
        }
        humanRigid = rs::Ref<rs::Rigidbody>(human->getComponent<rs::Rigidbody>());
        if (!human->getComponent<rs::CapsuleCollider>()) {
            auto& capsule = human->addComponent<rs::CapsuleCollider>();
            capsule.radius = 0.35f;
            capsule.height = 1.6f;
            capsule.center = rs::Vec3(0, 0.8f, 0);
        }
    }
}

void DecorManager::start() {
    // A duplicate may still reach start before its removal takes effect; it must not initialise
    // anything.
    if (cur.get() != this) return;
    for (const auto& item : decorList)
        if (item) item->Initialize();
    if (humanRootTrans) humanRootPos = humanRootTrans->transform().localPosition();
    if (roomObject) roomObject->setActive(false);  // content may build it awake
    // Shifts both ends of the camera's travel by an amount that depends on the screen shape. The
    // range is changed in place, so this must run only once.
    camPositionMinMax.x -= ExtensionMethodUltimate::GetNewScreenRatioToRootScreenOffset(kRatioOffsetMin);
    camPositionMinMax.y += ExtensionMethodUltimate::GetNewScreenRatioToRootScreenOffset(kRatioOffsetMax);
}

void DecorManager::onDestroy() {
    if (cur.get() == this) cur.reset();
}

// --- Entering and leaving --------------------------------------------------------------------

void DecorManager::EnableRoad(bool on) {
    RoadView::Enable(on);
    rs::Renderer& renderer = engine().system<rs::Renderer>();
    if (on) {
        renderer.ambientColor = roadAmbient_;
    } else {
        // The road's light is saved on the way in and restored on the way out. Switching off twice
        // in a row would save the room's light over it; the guards in EnterDecorMode and
        // ExitDecorMode prevent that.
        roadAmbient_ = renderer.ambientColor;
        renderer.ambientColor = roomAmbient;
    }
}

void DecorManager::EnterDecorMode() {
    if (!roomObject || IsInDecorMode()) return;
    roomObject->setActive(true);
    EnableRoad(false);
    if (UIManager* ui = UIManager::ins.get()) ui->OpenUI<CanvasShowroom>();
    // Fetched after the screen opens, because the joystick belongs to that screen.
    joystickInput = JoystickInput::ins;
    if (GrandManager* grand = GrandManager::ins.get()) grand->IsInstaShowroom = false;
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlayMusic(MusicType::BGM_House);
    InputSupreme::IsFingerOnHold = false;
    LoadHuman();
    ResetHumanPosition();
    if (DecorAdsObject* ads = DecorAdsObject::cur.get()) ads->Reset();
    ShowCars();
    timeEnter = engine().time().time;
}

void DecorManager::ExitDecorMode() {
    if (!IsInDecorMode()) return;
    if (humanRigid) humanRigid->velocity = rs::Vec3(0.0f);
    // Its joystick covers the screen: the room's screen never outstays the room.
    if (UIManager* ui = UIManager::ins.get()) ui->CloseUI<CanvasShowroom>();
    roomObject->setActive(false);
    EnableRoad(true);
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlayMusic(MusicType::BGM_Gameplay);
    AdsManager* ads = AdsManager::Ins.get();
    // A short visit shows no ad: with a cap of 30, leaving after 30 s or less skips it.
    if (ads && engine().time().time - timeEnter > ads->Ads_Showroom_Capping) ads->ShowInterstitial(kInterstitial, nullptr);
    if (onCloseHome) {
        // The callback is moved out and cleared before it runs, so it fires once and can set a new
        // onCloseHome without having it wiped afterwards.
        std::function<void()> once = std::move(onCloseHome);
        onCloseHome = nullptr;
        once();
    }
}

void DecorManager::LoadHuman() {
    const HumanType type = DataManager::ins ? DataManager::ins->gameData.curHumanType : HumanType::Dapperman;
    if (curMan && curMan->humanType == type) return;
    // Removed at once so the old and new figures never share the holder, even for a frame.
    if (ManMan* old = curMan.get()) engine().destroyImmediate(old->gameObject());
    curMan.reset();
    humanAnim.reset();
    // Forgetting the last trigger lets SetAnim(kIdle) below reach the new animator; otherwise an
    // equal name would be skipped.
    curAnim.clear();
    const AssetHolder* assets = AssetHolder::ins.get();
    const GameContent* content = engine().findSystem<GameContent>();
    const auto index = static_cast<size_t>(type);
    // Leaving here keeps curMan empty, so the next entry tries again.
    if (!assets || !content || index >= assets->theBoys.size() || !humanModelTrans) return;
    rs::Transform* holder = humanModelTrans->transform().find(kFigureHolder);
    rs::GameObject& figure = content->instantiate(assets->theBoys[index], holder ? holder : &humanModelTrans->transform());
    figure.transform().setLocalPosition(rs::Vec3(0.0f));
    figure.transform().setLocalRotation(rs::Quat(1, 0, 0, 0));
    curMan = rs::Ref<ManMan>(figure.getComponent<ManMan>());
    if (curMan) humanAnim = curMan->anim;
    SetAnim(kIdle);
}

void DecorManager::ResetHumanPosition() {
    if (!humanRootTrans) return;
    humanRootTrans->transform().setLocalPosition(humanRootPos);
    if (humanRigid) humanRigid->velocity = rs::Vec3(0.0f);
}

rs::GameObject* DecorManager::ShownCar(int carType) const {
    return carType >= 0 && carType < static_cast<int>(cars_.size()) ? cars_[carType].get() : nullptr;
}

rs::GameObject* DecorManager::ShowroomCar(int carType) {
    if (carType < 0 || carType >= static_cast<int>(carList.size()) || !carList[carType]) return nullptr;
    // cars_ runs parallel to carList, both indexed by car type; a built car is kept here and
    // returned on later calls.
    if (cars_.size() < carList.size()) cars_.resize(carList.size());
    if (rs::GameObject* made = cars_[carType].get()) return made;
    const AssetHolder* assets = AssetHolder::ins.get();
    const GameContent* content = engine().findSystem<GameContent>();
    if (!assets || !content || carType >= static_cast<int>(assets->cars.size())) return nullptr;
    rs::GameObject& car = content->instantiate(assets->cars[carType], &carList[carType]->transform());
    car.transform().setLocalPosition(rs::Vec3(0.0f));
    car.transform().setLocalRotation(rs::Quat(1, 0, 0, 0));
    cars_[carType] = rs::Ref<rs::GameObject>(&car);
    if (Car* model = car.getComponent<Car>()) model->StopTire();
    return &car;
}

void DecorManager::ShowCars() {
    const GameData* d = DataManager::ins ? &DataManager::ins->gameData : nullptr;
    for (int i = 0; i < static_cast<int>(carList.size()); ++i) {
        // A type past the end of the save list counts as not owned.
        const bool owned = d && i < static_cast<int>(d->carUnlockStatus.size()) && d->carUnlockStatus[i];
        if (owned) {
            if (rs::GameObject* car = ShowroomCar(i)) {
                car->setActive(true);
                if (Car* model = car->getComponent<Car>()) {
                    model->FuckingClean();
                    // The clean paint starts blank; a showroom car wears its own colour.
                    for (const auto& m : model->materials)
                        if (m) m->setColor(Variables::GLB_COLOR, model->curColor);
                }
            }
        } else if (i < static_cast<int>(cars_.size()) && cars_[i]) {
            // An unowned car is hidden only if it exists; none is built just to hide it.
            cars_[i]->setActive(false);
        }
    }
}

DecorItem* DecorManager::NearestLockedItem() const {
    if (!humanRootTrans) return nullptr;
    const rs::Vec3 at = humanRootTrans->transform().position();
    DecorItem* best = nullptr;
    float bestDistance = 0;
    for (const auto& item : decorList) {
        if (!item || item->isUnlock) continue;
        const rs::Vec3 d = item->TagPosition() - at;
        // Height is ignored: an offset of 3 in x and 4 in z is 5 away whatever its y. On a tie the
        // earlier item wins, and null comes back when everything is unlocked.
        const float distance = glm::length(rs::Vec2(d.x, d.z));
        if (!best || distance < bestDistance) {
            best = item.get();
            bestDistance = distance;
        }
    }
    return best;
}

void DecorManager::FlyCoin(const DecorItem& item) {
    const double now = engine().time().time;
    // Payments arrive every frame, so this thins the coins to one per kCoinInterval.
    if (!roomObject || !humanRootTrans || now < nextCoin_) return;
    nextCoin_ = now + kCoinInterval;
    // The pool grows by one coin per launch until full; after that the index wraps and coins are
    // reused in turn.
    if (coins_.size() < kCoinPool) {
        rs::GameObject& coin = engine().createGameObject("Coin", &roomObject->transform());
        auto& shape = coin.addComponent<rs::ShapeRenderer>();
        shape.shape = rs::ShapeRenderer::Kind::Cylinder;
        shape.size = rs::Vec3(0.56f, 0.1f, 0.56f);
        shape.color = rs::Vec4(1.0f, 0.78f, 0.16f, 1.0f);
        shape.refresh();
        coins_.emplace_back(&coin);
    }
    // Each coin lands somewhere else on the circle's rim, so they spread around the character.
    const float angle = glm::radians(137.5f * static_cast<float>(nextCoinIndex_));
    rs::GameObject* coin = coins_[nextCoinIndex_++ % coins_.size()].get();
    if (!coin) return;
    coin->setActive(true);
    const rs::Vec3 from = humanRootTrans->transform().position() + rs::Vec3(0, 1.3f, 0);
    const rs::Vec3 to = item.TagPosition() + rs::Vec3(std::cos(angle) * kCoinLanding, 0.1f, std::sin(angle) * kCoinLanding);
    rs::Ref<rs::GameObject> ref(coin);
    engine().system<rs::TweenManager>()
        .fromTo<float>(0.0f, 1.0f, kCoinSeconds,
                       [ref, from, to](float t) {
                           if (!ref) return;
                           // A parabola that is zero at both ends: t = 0.25 gives 0.75 of
                           // kCoinHop, and t = 0.5 the full height.
                           const float hop = 4.0f * t * (1.0f - t) * kCoinHop;
                           ref->transform().setPosition(glm::mix(from, to, t) + rs::Vec3(0, hop, 0));
                           ref->transform().setEulerAngles({90.0f, t * 540.0f, 0});
                       })
        .setEase(rs::Ease::Linear)
        .setLink(*coin)
        .onComplete([ref] {
            if (ref) ref->setActive(false);
        });
}

// --- Walking and the camera ------------------------------------------------------------------

void DecorManager::update() {
    if (IsInDecorMode()) Walk();
}

void DecorManager::Walk() {
    const rs::Vec3 dir = joystickInput ? joystickInput->moveDir : rs::Vec3(0.0f);
    if (humanRigid) humanRigid->velocity = dir * humanMoveSpeed;
    // Below the threshold the model keeps its last facing, since a near-zero direction has no
    // usable rotation.
    if (glm::length(dir) > kWalkThreshold) {
        if (humanModelTrans) humanModelTrans->transform().setRotation(rs::lookRotation(-dir));
        SetAnim(kWalk);
    } else {
        SetAnim(kIdle);
    }
}

void DecorManager::SetAnim(const std::string& trigger) {
    if (trigger == curAnim) return;
    if (rs::Animator* anim = humanAnim.get()) {
        // Clears a trigger the animator may not have consumed yet, so an old walk or idle cannot
        // fire after the new one.
        if (!curAnim.empty()) anim->ResetTrigger(curAnim);
        anim->SetTrigger(trigger);
    }
    curAnim = trigger;
}

void DecorManager::lateUpdate() {
    if (IsInDecorMode()) FollowCamera(static_cast<float>(engine().time().deltaTime));
}

void DecorManager::FollowCamera(float dt) {
    if (!decorCamObject || !humanRootTrans) return;
    const rs::Vec3 human = humanRootTrans->transform().localPosition();
    const float span = camPosRefMinMax.y - camPosRefMinMax.x;
    // Maps the character's x onto 0 to 1: a reference range of -4 to 4 and x = 2 give 6/8 = 0.75.
    // With a linear curve and a camera range of -1 to 3, the target is 2.
    const float along = span != 0 ? std::clamp((human.x - camPosRefMinMax.x) / span, 0.0f, 1.0f) : 0.0f;
    const float t = std::clamp(camMoveCurve.evaluate(along), 0.0f, 1.0f);
    rs::Transform& camera = decorCamObject->transform();
    rs::Vec3 p = camera.localPosition();
    const float targetX = camPositionMinMax.x + (camPositionMinMax.y - camPositionMinMax.x) * t;
    // Eases toward the target; the cap at 1 keeps a long frame from overshooting. z has no easing
    // and follows the character directly within its limits.
    p.x += (targetX - p.x) * std::min(1.0f, dt * kCamFollowRate);
    p.z = std::clamp(human.z + zAxisOffset, camPosZAxisMinMax.x, camPosZAxisMinMax.y);
    camera.setLocalPosition(p);
}

// --- The wall --------------------------------------------------------------------------------

void DecorBound::awake() {
    if (gameObject().getComponent<rs::BoxCollider>()) return;
    auto& box = gameObject().addComponent<rs::BoxCollider>();
    box.size = size;
    // Lifts the box by half its height so its bottom rests at the object's origin: a height of 3
    // puts the centre at 1.5.
    box.center = rs::Vec3(0, size.y / 2, 0);
    box.isTrigger = true;
}

void DecorBound::onTriggerEnter(rs::Component& other) {
    if (!other.gameObject().compareTag(Variables::TAG_HUMAN_DECOR)) return;
    // The box made in awake is a trigger and cannot block, so a character who touches it is sent
    // back to his starting place.
    if (DecorManager* house = DecorManager::cur.get()) house->ResetHumanPosition();
}
