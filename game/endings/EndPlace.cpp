/*
 * Runs the finale stages at the end of a map: a formula show with dancers, a solo contest, a car
 * purchase, a drag strip, an emoji row, a fat-man street and a row of walls. One instance survives
 * level loads, so awake records rest poses and the setup methods use them, or reset what play
 * changed, before a stage is shown again. Most setups first call Recreation to hide everything,
 * then Placement to move this object to the map's end point and show one root. The caller then
 * drives the crash, evaluation or congratulation methods, which start tweens and return at once.
 * LoadHuman fills the human fields that the jump and win methods share, and HandleWall must queue
 * the car's weapons before walls are crashed.
 */
#include "game/core/Reach.h"
#include "game/endings/EndPlace.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/core/AnimString.h"
#include "game/car/Car.h"
#include "game/car/VehiclePart.h"
#include "game/core/AssetHolder.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"
#include "game/track/BlockText.h"
#include "game/track/EffectParticles.h"
#include "game/track/ProjectileManager.h"
#include "game/track/ProjectileVariation.h"
#include "game/track/Wallllllllllllllll.h"
#include "game/track/Zombies.h"

// Lists the members that content fills in. State worked out at run time, such as the chosen
// dancers, the recorded rest poses and the weapon queue, is not listed; awake and the setup
// methods fill it instead.
void EndPlace::describe(rs::FieldList<EndPlace>& f) {
    f.field("girlInfoList", &EndPlace::girlInfoList)
        .field("humanInfoList", &EndPlace::humanInfoList)
        .field("opponentInfoList", &EndPlace::opponentInfoList)
        .field("formulaObject", &EndPlace::formulaObject)
        .field("carFormulaPos", &EndPlace::carFormulaPos)
        .field("humanFormulaStandPos", &EndPlace::humanFormulaStandPos)
        .field("camFormulaPos", &EndPlace::camFormulaPos)
        .field("girlFormulaStandPos", &EndPlace::girlFormulaStandPos)
        .field("girlFormulaPostJumpPos", &EndPlace::girlFormulaPostJumpPos)
        .field("firework", &EndPlace::firework)
        .field("formulaLights", &EndPlace::formulaLights)
        .field("formulaLightSwing", &EndPlace::formulaLightSwing)
        .field("formulaLightSeconds", &EndPlace::formulaLightSeconds)
        .field("soloQueueObject", &EndPlace::soloQueueObject)
        .field("playerEvalPos", &EndPlace::playerEvalPos)
        .field("opponentEvalPos", &EndPlace::opponentEvalPos)
        .field("girlStandPos", &EndPlace::girlStandPos)
        .field("firstPrizePos", &EndPlace::firstPrizePos)
        .field("camEvaluatePos", &EndPlace::camEvaluatePos)
        .field("camPrizePos", &EndPlace::camPrizePos)
        .field("soloQFireWork", &EndPlace::soloQFireWork)
        .field("buyCarObject", &EndPlace::buyCarObject)
        .field("carPosition", &EndPlace::carPosition)
        .field("camBuyCarPos", &EndPlace::camBuyCarPos)
        .field("racingObject", &EndPlace::racingObject)
        .field("raceInitCamTrans", &EndPlace::raceInitCamTrans)
        .field("racePreCamTrans", &EndPlace::racePreCamTrans)
        .field("raceFinishCam", &EndPlace::raceFinishCam)
        .field("raceOpponentStartTrans", &EndPlace::raceOpponentStartTrans)
        .field("racePlayerStartTrans", &EndPlace::racePlayerStartTrans)
        .field("raceOpponentEndTrans", &EndPlace::raceOpponentEndTrans)
        .field("racePlayerEndTrans", &EndPlace::racePlayerEndTrans)
        .field("raceOpponentTrans", &EndPlace::raceOpponentTrans)
        .field("racePlayerStartOffset", &EndPlace::racePlayerStartOffset)
        .field("raceColorList", &EndPlace::raceColorList)
        .field("emojiObject", &EndPlace::emojiObject)
        .field("emojiTransList", &EndPlace::emojiTransList)
        .field("emojiTextList", &EndPlace::emojiTextList)
        .field("emojiTextObject", &EndPlace::emojiTextObject)
        .field("emojiDamage", &EndPlace::emojiDamage)
        .field("green", &EndPlace::green)
        .field("red", &EndPlace::red)
        .field("hitDistanceOffset", &EndPlace::hitDistanceOffset)
        .field("emojiFireWork", &EndPlace::emojiFireWork)
        .field("fatManObject", &EndPlace::fatManObject)
        .field("fatManTransList", &EndPlace::fatManTransList)
        .field("fatManStopTrans", &EndPlace::fatManStopTrans)
        .field("fatManFireWork", &EndPlace::fatManFireWork)
        .field("wallObject", &EndPlace::wallObject)
        .field("wallTransList", &EndPlace::wallTransList)
        .field("wallAnimList", &EndPlace::wallAnimList)
        .field("wallFireWork", &EndPlace::wallFireWork)
        .field("meleeNum", &EndPlace::meleeNum)
        .field("rangeNum", &EndPlace::rangeNum)
        .field("meleeRange", &EndPlace::meleeRange)
        .field("gunRange", &EndPlace::gunRange);
}

namespace {
// These are world axes, not the stage's own. The pass tests and the throws measure along world z
// and x whichever way Placement has turned the stage.
constexpr rs::Vec3 kForward{0, 0, 1};
constexpr rs::Vec3 kUp{0, 1, 0};
constexpr rs::Vec3 kRight{1, 0, 0};

// Does nothing while no AudioManager exists, so callers need no check of their own.
void sound(SoundType type) {
    if (AudioManager* a = AudioManager::ins.get()) a->PlaySound(type);
}
void vibrate(rs::HapticKind kind) {
    if (AudioManager* a = AudioManager::ins.get()) a->MakeVibrate(kind);
}
void hideAll(const std::vector<GirlInfo>& list) {
    for (const GirlInfo& g : list) setShown(g.gameObject, false);
}
// Prefers the figure's separate transform object and falls back to its game object. The result is
// null when the entry has neither, so callers test it before use.
rs::Transform* trans(const GirlInfo& g) {
    if (g.transform) return &g.transform->transform();
    return g.gameObject ? &g.gameObject->transform() : nullptr;
}
void copyPose(rs::Transform& to, const rs::Transform& from) { to.setPositionAndRotation(from.position(), from.rotation()); }
// Reads as 0 without a DataManager, in which case any emoji block with a positive damage value
// counts as too strong for the car.
int carValue() { return DataManager::ins ? DataManager::ins->gameData.curCarValue : 0; }
}  // namespace

// --- Creation ---------------------------------------------------------------------------------

void EndPlace::awake() {
    // Keeps a single stage across levels: a later copy destroys itself and returns before it can
    // touch cur or record any poses.
    if (EndPlace* old = cur.get(); old && old != this) {
        engine().destroyImmediate(gameObject());
        return;
    }
    cur = rs::Ref<EndPlace>(this);
    engine().dontDestroyOnLoad(gameObject());
    emojiRootPostList.clear();
    // A missing block still gets a placeholder, so index i here matches index i in emojiTransList.
    // SetupEmoji depends on that to put the blocks back.
    for (const auto& block : emojiTransList)
        emojiRootPostList.push_back(block ? block->transform().localPosition() : rs::Vec3(0));
    formulaLightAngles.clear();
    // Recorded once, before any sweep has turned the lights, with a placeholder for a missing
    // light so that the indexes stay in step.
    for (const auto& light : formulaLights)
        formulaLightAngles.push_back(light ? light->transform().localEulerAngles() : rs::Vec3(0));
}

void EndPlace::onDestroy() {
    // The check matters for the extra copy that awake destroys: its onDestroy must not clear the
    // reference to the stage that stays.
    if (cur.get() == this) cur = {};
}

// --- Placement --------------------------------------------------------------------------------

void EndPlace::Recreation() {
    // Roots and figures are only hidden here. Moved blocks, broken walls and similar changes are
    // undone by the setup method of the stage concerned.
    for (auto* root : {&formulaObject, &soloQueueObject, &buyCarObject, &emojiObject, &fatManObject, &wallObject,
                       &racingObject})
        setShown(*root, false);
    hideAll(girlInfoList);
    hideAll(humanInfoList);
    hideAll(opponentInfoList);
    // Without this, the dancers of an earlier show would stay at the front of the list and be
    // paired with this show's landing places.
    currentFormulaGirl.clear();
}

// Call it after Recreation, which would otherwise hide the root again. Without a map or a start
// point the stage keeps its old pose, but the root is still shown.
void EndPlace::Placement(rs::GameObject* root) {
    if (const MapInstance* map = MapInstance::Cur.get(); map && map->endStartPoint) {
        rs::Transform& t = transform();
        t.setPosition(map->endStartPoint->transform().position());
        // The position has to be set first, because the direction to the end point is measured
        // from where the stage now stands.
        if (map->endEndPoint) t.lookAt(map->endEndPoint->transform().position());
    }
    if (root) root->setActive(true);
}

std::string EndPlace::GetRandomDance() {
    // The upper bound is left out, as the list picks in this file also need, so n runs from 0 to
    // 5. The names are then Dance for 0 and Dance1 to Dance5 for the rest, and the animators need
    // triggers with exactly these names.
    const int n = engine().random().range(0, 6);
    return n == 0 ? std::string("Dance") : "Dance" + std::to_string(n);
}

// Points the shared human fields at the figure for the player's current human type and sets it
// idle, without showing it. A type beyond the list leaves the fields as they were.
void EndPlace::LoadHuman() {
    const auto type = static_cast<size_t>(DataManager::ins ? DataManager::ins->gameData.curHumanType : HumanType::Dapperman);
    if (type >= humanInfoList.size()) return;
    const GirlInfo& human = humanInfoList[type];
    humanAnim = human.animator;
    humanTrans = human.transform ? human.transform : human.gameObject;
    humanObject = human.gameObject;
    if (humanAnim) humanAnim->SetTrigger(AnimString::IDLE);
}

// --- Formula show -----------------------------------------------------------------------------

void EndPlace::SetupFormula() {
    Recreation();
    // Drawing from a copy and erasing each pick means no list entry is chosen twice in one show.
    // With fewer girls than places, the remaining places stay empty.
    std::vector<GirlInfo> pool = girlInfoList;
    for (const auto& place : girlFormulaStandPos) {
        if (pool.empty()) break;
        const int pick = engine().random().range(0, static_cast<int>(pool.size()));
        GirlInfo girl = pool[static_cast<size_t>(pick)];
        pool.erase(pool.begin() + pick);
        setShown(girl.gameObject, true);
        if (girl.animator) girl.animator->SetTrigger(GetRandomDance());
        if (rs::Transform* t = trans(girl); t && place) copyPose(*t, place->transform());
        // Added even when the place is null, so the girl's index stays equal to her place's index.
        // FormulaGirlTwerking pairs girls with landing places by that index.
        currentFormulaGirl.push_back(girl);
    }
    Placement(formulaObject.get());

    // Every show starts each light's sweep from the pose it had when the stage was made.
    for (rs::Tween& t : lightTweens_) t.kill();
    lightTweens_.clear();
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    for (size_t i = 0; i < formulaLights.size(); ++i) {
        if (!formulaLights[i]) continue;
        rs::Transform& light = formulaLights[i]->transform();
        const rs::Vec3 rest = i < formulaLightAngles.size() ? formulaLightAngles[i] : rs::Vec3(0);
        light.setLocalEulerAngles(rest);
        // Neighbouring lights sweep opposite ways. With a swing of 30 and a rest angle of 10,
        // light 0 moves between 10 and 40 degrees and light 1 between 10 and -20.
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        lightTweens_.push_back(tweens.rotate(light, rest + rs::Vec3(0, side * formulaLightSwing, 0), formulaLightSeconds,
                                             rs::RotateMode::Beyond360, rs::TweenSpace::Local)
                                   .setEase(rs::Ease::InOutSine)
                                   .setLoops(-1, rs::LoopType::Yoyo)
                                   .setLink(*formulaLights[i]));
    }
}

// Starts the turntable and the human's jump together, then sets off the fireworks and the girls'
// jumps after kFireworkDelay. onDone runs kShowTail seconds after that, whether or not the
// turntable has finished, and may be empty.
void EndPlace::RaiseTheGround(std::function<void()> onDone) {
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    if (Car* car = Car::cur.get(); car && car->rotatePivot) {
        rs::Transform& pivot = car->rotatePivot->transform();
        // The pivot is detached before the car is hung under it. If the pivot belongs to the car,
        // the opposite order would make the car a child of its own descendant.
        pivot.setParent(nullptr, true);
        car->transform().setParent(&pivot, true);
        const rs::Vec3 e = pivot.eulerAngles();
        // Beyond360 lets the tween cover the whole angle; a shortest-way turn would drop full
        // circles from it.
        turntable_ = tweens.rotate(pivot, {e.x, e.y + kTurntableDegrees, e.z}, kTurntableSeconds, rs::RotateMode::Beyond360)
                         .setEase(rs::Ease::Linear)
                         .setLink(pivot.gameObject());
    }
    HumanFormulaJump();
    rs::Ref<EndPlace> self(this);
    tweens.sequence()
        .appendInterval(kFireworkDelay)
        .appendCallback([self] {
            if (!self) return;
            for (const auto& f : self->firework) self->PlayFireworks(f.get());
            sound(SoundType::FireWork);
            self->FormulaGirlTwerking();
        })
        .appendInterval(kShowTail)
        .appendCallback([done = std::move(onDone)] {
            if (done) done();
        })
        .setLink(gameObject());
}

// Sends a figure to a place in one linear jump and turns it to the place's angles at the same
// time. The turn lasts kTurnToPlaceSeconds whatever the jump's length. A random dance starts on
// landing.
void EndPlace::JumpFigure(GirlInfo& figure, rs::Transform& place, float seconds) {
    rs::Transform* t = trans(figure);
    if (!t) return;
    if (figure.animator) figure.animator->SetTrigger(AnimString::JUMP);
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    // The callback holds the animator itself and not the figure, because HumanFormulaJump passes a
    // local GirlInfo that is gone by the time the jump ends.
    rs::Ref<rs::Animator> anim = figure.animator;
    rs::Ref<EndPlace> self(this);
    tweens.jump(*t, place.position(), kFigureJumpPower, 1, seconds)
        .setEase(rs::Ease::Linear)
        .setLink(t->gameObject())
        .onComplete([anim, self] {
            if (anim && self) anim->SetTrigger(self->GetRandomDance());
        });
    tweens.rotate(*t, place.eulerAngles(), kTurnToPlaceSeconds, rs::RotateMode::Fast)
        .setEase(rs::Ease::OutSine)
        .setLink(t->gameObject());
}

void EndPlace::HumanFormulaJump() {
    LoadHuman();
    if (!humanObject || !humanFormulaStandPos) return;
    humanObject->setActive(true);
    rs::Transform& human = humanTrans ? humanTrans->transform() : humanObject->transform();
    // Starts the human at the car's pivot, so that he seems to leap out of the car. Without a car
    // he jumps from wherever he last stood.
    if (Car* car = Car::cur.get(); car && car->rotatePivot) copyPose(human, car->rotatePivot->transform());
    GirlInfo figure{humanObject, humanTrans, humanAnim};
    JumpFigure(figure, humanFormulaStandPos->transform(), kHumanJumpSeconds);
}

// Sends the girls off together but gives each later one a longer jump, so they land in turn: girl
// 0 after kGirlJumpSeconds, girl 2 after two staggers more. It stops at the shorter of the two
// lists.
void EndPlace::FormulaGirlTwerking() {
    for (size_t i = 0; i < currentFormulaGirl.size() && i < girlFormulaPostJumpPos.size(); ++i) {
        if (!girlFormulaPostJumpPos[i]) continue;
        JumpFigure(currentFormulaGirl[i], girlFormulaPostJumpPos[i]->transform(),
                   kGirlJumpSeconds + kGirlJumpStagger * static_cast<float>(i));
    }
}

void EndPlace::PlayFireworks(rs::GameObject* effect) {
    if (!effect) return;
    // The effect is switched on first, since its root may still be inactive when the particle
    // systems are told to play.
    effect->setActive(true);
    for (EffectParticles* p : effect->getComponentsInChildren<EffectParticles>(true))
        if (rs::ParticleSystem* s = p->particles()) s->play();
}

// --- Solo queue, buy car, drag strip ----------------------------------------------------------

void EndPlace::SetupSoloQueue() {
    Recreation();
    Placement(soloQueueObject.get());
    if (girlInfoList.empty() || !girlStandPos) return;
    // Taken by reference from the full list, since a single girl is needed and nothing has to be
    // removed from it.
    GirlInfo& girl = girlInfoList[static_cast<size_t>(engine().random().range(0, static_cast<int>(girlInfoList.size())))];
    setShown(girl.gameObject, true);
    if (rs::Transform* t = trans(girl)) copyPose(*t, girlStandPos->transform());
    if (girl.animator) girl.animator->SetTrigger(GetRandomDance());
}

// Stands the human where the player is, then hops both cars onto their evaluation places while
// shrinking them. The human fields loaded here are the ones PlayerSoloWin uses later.
void EndPlace::SoloEvaluate(rs::Transform& opponentCarTrans, rs::Transform& playerCarTrans) {
    LoadHuman();
    if (humanTrans && PlayerCon::ins) copyPose(humanTrans->transform(), PlayerCon::ins->transform());
    setShown(humanObject, true);
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    auto onto = [&tweens](rs::Transform& car, const rs::Ref<rs::GameObject>& place) {
        if (!place) return;
        rs::Transform* target = &place->transform();
        rs::Ref<rs::GameObject> carObject(&car.gameObject());
        // The turn to the place's angles starts only on landing, so a car takes 0.52 seconds to
        // jump and 0.32 more to turn. Both references are tested again then, because either object
        // may be gone.
        tweens.jump(car, target->position(), 4.12f, 1, 0.52).setLink(car.gameObject()).onComplete([carObject, place] {
            if (carObject && place)
                carObject->engine()
                    .system<rs::TweenManager>()
                    .rotate(carObject->transform(), place->transform().eulerAngles(), 0.32)
                    .setLink(*carObject);
        });
        // The factor applies to the car's present scale, not to a fixed size: a car at 1 ends at
        // 0.52, and a second call would bring it to about 0.27.
        tweens.scale(car, car.localScale() * 0.52f, 0.52).setLink(car.gameObject());
    };
    onto(playerCarTrans, playerEvalPos);
    onto(opponentCarTrans, opponentEvalPos);
}

// Jumps the human onto the first-prize place and celebrates there. It needs the human fields from
// an earlier LoadHuman, as in SoloEvaluate, and does nothing without them.
void EndPlace::PlayerSoloWin() {
    if (!humanTrans || !firstPrizePos) return;
    if (humanAnim) humanAnim->SetTrigger(AnimString::JUMP);
    rs::Transform& human = humanTrans->transform();
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    rs::Ref<EndPlace> self(this);
    tweens.jump(human, firstPrizePos->transform().position(), 5.24f, 1, 0.52)
        .setLink(human.gameObject())
        .onComplete([self] {
            if (!self) return;
            if (self->humanAnim) self->humanAnim->SetTrigger(self->GetRandomDance());
            sound(SoundType::Tadaaaaaa);
            // The fireworks follow the landing by 0.24 seconds, about 0.76 after the jump began.
            // The stage is tested again inside, as it may have been destroyed in between.
            self->engine().scheduler().after(self->gameObject(), 0.24, [self] {
                if (!self) return;
                self->PlayFireworks(self->soloQFireWork.get());
                sound(SoundType::FireWork);
            });
        });
    tweens.rotate(human, firstPrizePos->transform().eulerAngles(), 0.28, rs::RotateMode::Fast).setLink(human.gameObject());
}

// Differs from the other setups in that it neither hides the other stages nor moves this one. The
// map puts the new car at carPosition.
void EndPlace::SetupBuyCar() {
    setShown(buyCarObject, true);
    if (MapInstance* map = MapInstance::Cur.get(); map && carPosition) map->SetupNewCar(carPosition->transform());
}

void EndPlace::SetupRace() {
    Recreation();
    Placement(racingObject.get());
    if (!raceOpponentTrans) return;
    rs::Transform& holder = raceOpponentTrans->transform();
    if (raceOpponentStartTrans) holder.setPosition(raceOpponentStartTrans->transform().position());
    // Loops over a copy of the child list, because destroying a child at once changes the list
    // being walked.
    for (rs::Transform* child : std::vector<rs::Transform*>(holder.children())) engine().destroyImmediate(child->gameObject());
    // Cleared before the early returns below, so that a race without a new opponent does not keep
    // a reference to the car just destroyed.
    raceOpponentCar = {};
    const AssetHolder* assets = AssetHolder::ins.get();
    GameContent* content = engine().findSystem<GameContent>();
    // The opponent drives the same car type as the player. raceColorList is indexed by that type
    // too, and a type beyond it keeps the car's own colour.
    const auto type = static_cast<size_t>(DataManager::ins ? DataManager::ins->gameData.curCarType : CarType::Sedan);
    if (!assets || !content || type >= assets->cars.size()) return;
    rs::GameObject& car = content->instantiate(assets->cars[type], &holder);
    car.transform().setLocalPosition(rs::Vec3(0));
    car.transform().setLocalRotation(rs::Quat(1, 0, 0, 0));
    if (Car* c = car.getComponent<Car>()) {
        c->Refresh();
        if (type < raceColorList.size()) c->ChangeColor(raceColorList[type], false);
    }
    raceOpponentCar = rs::Ref<rs::GameObject>(&car);
}

// --- Emoji row --------------------------------------------------------------------------------

void EndPlace::SetupEmoji() {
    Recreation();
    Placement(emojiObject.get());
    for (size_t i = 0; i < emojiTransList.size(); ++i) {
        // CrashEmoji throws blocks aside and hides their labels, so both are put back here before
        // the row is used again.
        if (emojiTransList[i] && i < emojiRootPostList.size())
            emojiTransList[i]->transform().setLocalPosition(emojiRootPostList[i]);
        if (i < emojiTextObject.size()) setShown(emojiTextObject[i], true);
    }
    UpdateEmojiColor();
}

// Uses the same comparison as IsStopEmoji, so a red label marks a block that stops the car. For a
// damage of 100, a car value of 99 gives red and 100 gives green. Call it again whenever the car's
// value changes.
void EndPlace::UpdateEmojiColor() {
    const int value = carValue();
    for (size_t i = 0; i < emojiTextList.size() && i < emojiDamage.size(); ++i)
        if (BlockText* label = emojiTextList[i].get()) label->SetColor(value < emojiDamage[i] ? red : green);
}

void EndPlace::CrashEmoji(int index) {
    // A negative index turns into a huge unsigned number, so the single upper-bound test rejects
    // it as well.
    const auto i = static_cast<size_t>(index);
    if (i >= emojiTransList.size() || !emojiTransList[i]) return;
    rs::Transform& block = emojiTransList[i]->transform();
    // Even blocks fly to the right and odd ones to the left. The jump runs in local space, like
    // the rest positions that SetupEmoji restores.
    const rs::Vec3 side = (index % 2 == 0 ? 7.42f : -7.42f) * kRight;
    engine()
        .system<rs::TweenManager>()
        .jump(block, block.localPosition() - 3.8f * kUp + side, 2.24f, 1, 0.38, rs::TweenSpace::Local)
        .setEase(rs::Ease::OutSine)
        .setLink(block.gameObject());
    if (i < emojiTextObject.size()) setShown(emojiTextObject[i], false);
    const rs::Vec3 at = block.position();
    if (ProjectileManager* fx = ProjectileManager::ins.get()) fx->Pop(ProjectileType::SphereBlast, at);
    sound(SoundType::CollectMoney);
    vibrate(rs::HapticKind::MediumImpact);
    if (DataManager* data = DataManager::ins.get()) data->AddMoney(kCrashMoney, false);
    CanvasFloatingCurrency::SingleMoneyPop(at);
}

bool EndPlace::IsPassEmoji(int index, const rs::Vec3& pos) const {
    const auto i = static_cast<size_t>(index);
    if (i >= emojiTransList.size() || !emojiTransList[i]) return false;
    // The dot product with world forward leaves only the z distance. With an offset of 2 and a
    // block at z 50, a position at z 48 has not passed yet, while one at 48.5 has.
    return glm::dot(pos + hitDistanceOffset * kForward - emojiTransList[i]->transform().position(), kForward) > 0.0f;
}

// An index without a damage value does not stop the car.
bool EndPlace::IsStopEmoji(int index) const {
    const auto i = static_cast<size_t>(index);
    return i < emojiDamage.size() && carValue() < emojiDamage[i];
}

// Moves the fireworks ahead of the player on the centre line, keeping their height, and plays
// them. Only a completed row also tosses its last block up and forward.
void EndPlace::EmojiCongrats(bool isComplete) {
    const float playerZ = PlayerCon::ins ? PlayerCon::ins->transform().position().z : 0.0f;
    if (emojiFireWork) {
        rs::Transform& f = emojiFireWork->transform();
        f.setPosition({0.0f, f.position().y, playerZ + kCongratsAhead});
    }
    if (isComplete && !emojiTransList.empty() && emojiTransList.back()) {
        rs::Transform& last = emojiTransList.back()->transform();
        engine()
            .system<rs::TweenManager>()
            .jump(last, last.position() + 5.8f * kUp + 3.42f * kForward, 1.42f, 1, 0.58)
            .setEase(rs::Ease::Linear)
            .setLink(last.gameObject());
    }
    PlayFireworks(emojiFireWork.get());
    sound(SoundType::FireWork);
}

// --- Fat-man street ---------------------------------------------------------------------------

void EndPlace::SetupFatMan() {
    Recreation();
    Placement(fatManObject.get());
    for (const auto& man : fatManTransList) {
        if (!man) continue;
        rs::Transform& t = man->transform();
        const rs::Vec3 p = t.position();
        // Puts each man at random on one side of the world's centre line, keeping his height and
        // his distance along the street.
        t.setPosition({engine().random().coinFlip() ? 2.42f : -2.42f, p.y, p.z});
        // The stage outlives the level: a man knocked over on an earlier street stands again.
        if (FatMan* hazard = man->getComponent<FatMan>()) hazard->isTriifger = false;
    }
}

void EndPlace::FatManCongrats() { PlayFireworks(fatManFireWork.get()); }

// --- Walls ------------------------------------------------------------------------------------

void EndPlace::SetupWall(int wallNum) {
    Recreation();
    Placement(wallObject.get());
    for (size_t i = 0; i < wallAnimList.size(); ++i) {
        // Returns the wall to its whole state, since CrashWall may have left it broken in an
        // earlier level.
        if (wallAnimList[i]) wallAnimList[i]->PlayId(Wallllllllllllllll::WALL_NORM);
        // Unused walls are scaled to nothing and stay active. With wallNum 3, walls 0 to 2 get
        // full size and the rest zero.
        if (i < wallTransList.size() && wallTransList[i])
            wallTransList[i]->transform().setLocalScale(rs::Vec3(static_cast<int>(i) < wallNum ? 1.0f : 0.0f));
    }
}

// Loads the wall count and reach of the weapon at the front of the queue. With no weapon left,
// both values stay as they were, so IsPassWall goes on using the last reach.
void EndPlace::ArmWeapon() {
    if (destructiblePartList.empty() || !destructiblePartList.front()) return;
    const bool gun = destructiblePartList.front()->isGun;
    collisionNum = gun ? rangeNum : meleeNum;
    detectOffset = gun ? gunRange : meleeRange;
}

// Builds the weapon queue from the car's current parts in two passes, so that guns are spent
// before melee parts. Call it before the first wall, and again if the parts change.
void EndPlace::HandleWall() {
    destructiblePartList.clear();
    if (const Car* car = Car::cur.get()) {
        for (const auto& part : car->CurrentPartList())
            if (part && part->isGun) destructiblePartList.push_back(part);
        for (const auto& part : car->CurrentPartList())
            if (part && part->isWallDestructible) destructiblePartList.push_back(part);
    }
    ArmWeapon();
}

bool EndPlace::IsPassWall(int index, const rs::Vec3& pos) const {
    const auto i = static_cast<size_t>(index);
    if (i >= wallTransList.size() || !wallTransList[i]) return false;
    // The reach decides how early a wall breaks. With a gun range of 20 and a melee range of 4, a
    // wall at z 100 is passed beyond z 80 with a gun and beyond z 96 with a melee part.
    return glm::dot(pos + detectOffset * kForward - wallTransList[i]->transform().position(), kForward) > 0.0f;
}

// Breaks one wall, pays its money and wears down the front weapon. The reward comes before the
// weapon check, so a wall crashed with an empty queue still breaks and pays.
void EndPlace::CrashWall(int index) {
    const auto i = static_cast<size_t>(index);
    if (i >= wallTransList.size() || !wallTransList[i]) return;
    if (i < wallAnimList.size() && wallAnimList[i]) wallAnimList[i]->PlayId(Wallllllllllllllll::WALL_BREAK);
    const rs::Vec3 at = wallTransList[i]->transform().position();
    if (ProjectileManager* fx = ProjectileManager::ins.get()) fx->Pop(ProjectileType::Hit, at + 0.72f * kUp);
    sound(SoundType::WallBreak);
    vibrate(rs::HapticKind::HeavyImpact);
    if (DataManager* data = DataManager::ins.get()) data->AddMoney(kCrashMoney, false);
    CanvasFloatingCurrency::SingleMoneyPop(at);
    if (destructiblePartList.empty()) return;
    if (VehiclePart* weapon = destructiblePartList.front().get(); weapon && weapon->isGun) {
        for (const auto& muzzle : weapon->gunRoots)
            if (muzzle) GangShooter(muzzle->transform(), index);
        sound(SoundType::GunFire);
    }
    // Counted after the shots, so a gun still fires at the last wall it is good for. With a count
    // of 2, the first wall leaves 1 and the second reaches 0, which brings up the next weapon.
    if (--collisionNum <= 0) SwitchWeapon();
}

// Flies one bullet from a muzzle to a point 1.83 above the wall's origin and pops a hit effect
// where it arrives.
void EndPlace::GangShooter(rs::Transform& trans, int index) {
    ProjectileManager* fx = ProjectileManager::ins.get();
    const auto i = static_cast<size_t>(index);
    if (!fx || i >= wallTransList.size() || !wallTransList[i]) return;
    ProjectileVariation* shot = fx->Pop(ProjectileType::BulletTrail, trans.position());
    if (!shot) return;
    rs::Ref<ProjectileVariation> bullet(shot);
    engine()
        .system<rs::TweenManager>()
        .move(shot->transform(), wallTransList[i]->transform().position() + 1.83f * kUp, 0.28)
        .setEase(rs::Ease::OutSine)
        .setLink(shot->gameObject())
        .onComplete([bullet] {
            if (bullet && ProjectileManager::ins) ProjectileManager::ins->Pop(ProjectileType::Hit, bullet->transform().position());
        });
    // Returns the bullet to the manager just after its 0.28 second flight. An earlier return would
    // take it away before the hit effect had read its position.
    engine().scheduler().after(gameObject(), 0.3012, [bullet] {
        if (bullet && ProjectileManager::ins) ProjectileManager::ins->Push(*bullet);
    });
}

void EndPlace::SwitchWeapon() {
    if (destructiblePartList.empty()) return;
    // Copied before the erase, which removes the queue's own reference while the part is still
    // needed for the throw below.
    rs::Ref<VehiclePart> weapon = destructiblePartList.front();
    destructiblePartList.erase(destructiblePartList.begin());
    if (VehiclePart* part = weapon.get()) {
        rs::Transform& t = part->transform();
        // Detached so that the car no longer carries the part along while the jump tween moves it.
        t.setParent(nullptr, true);
        const float side = engine().random().coinFlip() ? 2.92f : -2.92f;
        rs::TweenManager& tweens = engine().system<rs::TweenManager>();
        tweens.jump(t, t.position() + 4.82f * kForward + side * kRight, 2.14f, 1, 1.28)
            .setEase(rs::Ease::OutSine)
            .setLink(t.gameObject());
        tweens.punch(t, rs::TransformProperty::Rotation, rs::Vec3(1.84f), 3.0, 10.0f, 1.0f).setLink(t.gameObject());
    }
    // Gives the next weapon a fresh count and reach. If the queue is now empty this changes
    // nothing, and CrashWall returns before it counts again.
    ArmWeapon();
}

void EndPlace::WallCongrats() {
    sound(SoundType::FireWork);
    PlayFireworks(wallFireWork.get());
    if (wallFireWork) {
        const float playerZ = PlayerCon::ins ? PlayerCon::ins->transform().position().z : 0.0f;
        rs::Transform& f = wallFireWork->transform();
        // Like the emoji fireworks, these go to the centre line, kCongratsAhead beyond the player,
        // or beyond z 0 when there is no player.
        f.setPosition({0.0f, f.position().y, playerZ + kCongratsAhead});
    }
}
