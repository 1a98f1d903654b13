/*
 * Plays the duel level from set-up to the victory screen. Set-up draws the opponent's plan and
 * builds its car, the run start launches a straight tween for that car, and the per-frame step
 * steers it sideways toward the part planned for the current row. The row counter links these
 * stages: retargeting reads it, and each pickup advances it and retargets. At the road's end both
 * cars' parts are lined up with the rows and graded one row at a time through delayed calls. Those
 * calls hold a reference to the map and test it first, so one that fires after the map is gone
 * does nothing.
 */
#include "game/runner/MapSoloQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/tween/TweenManager.h"
#include "game/car/VehiclePart.h"
#include "game/core/AssetHolder.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/core/UIManager.h"
#include "game/endings/EndPlace.h"
#include "game/runner/CameraCon.h"
#include "game/runner/PlayerCon.h"
#include "game/runner/TargetBuild.h"
#include "game/screens/CanvasEvaluateSolo.h"
#include "game/screens/CanvasVictory.h"

void MapSoloQueue::describe(rs::FieldList<MapSoloQueue>& f) {
    f.inherit<MapInstance>()
        .field("opponentRoadOffSet", &MapSoloQueue::opponentRoadOffSet)
        .field("correctParts", &MapSoloQueue::correctParts)
        .field("rivalParts", &MapSoloQueue::rivalParts)
        .field("partType", &MapSoloQueue::partType)
        .field("providerList", &MapSoloQueue::providerList)
        .field("opponentProviderList", &MapSoloQueue::opponentProviderList)
        .field("opponentStartTrans", &MapSoloQueue::opponentStartTrans)
        .field("opponentEndTrans", &MapSoloQueue::opponentEndTrans)
        .field("opponentColor", &MapSoloQueue::opponentColor);
}

// --- The rules ----------------------------------------------------------------------------------

int MapSoloQueue::OpponentCorrectLimit(float r, int rows) {
    // An exact half goes to the even neighbour: r = 0.5 over 5 rows is 2.5 and gives 2, while over
    // 7 rows it is 3.5 and gives 4.
    return static_cast<int>(rs::roundHalfEvenToInt(static_cast<double>(r * static_cast<float>(rows))));
}

std::vector<VehiclePartType> MapSoloQueue::PlanOpponent(int limit, const std::vector<VehiclePartType>& correct,
                                                        const std::vector<VehiclePartType>& rival,
                                                        const std::function<bool()>& coin) {
    // The plan follows row order and ends with the shorter list. With a limit of 1 and flips
    // heads, tails, heads it becomes correct, rival, rival: the last heads comes after the limit
    // is used up.
    std::vector<VehiclePartType> plan;
    for (size_t i = 0; i < correct.size() && i < rival.size(); ++i) {
        // The coin is flipped before the limit is looked at, so a row uses one flip even when the
        // limit is spent, and the number of random draws depends on the row count alone.
        const bool heads = coin();
        if (limit > 0 && heads) {
            plan.push_back(correct[i]);
            --limit;
        } else {
            plan.push_back(rival[i]);
        }
    }
    return plan;
}

int MapSoloQueue::Percent(int count, int rows) {
    // A map without rows reports 0 instead of dividing by zero.
    if (rows <= 0) return 0;
    // For example 2 of 3 is 66.67 and shows 67, while 1 of 8 is exactly 12.5 and shows 12.
    const float share = static_cast<float>(count) / static_cast<float>(rows) * 100.0f;
    return static_cast<int>(rs::roundHalfEvenToInt(static_cast<double>(share)));
}

void MapSoloQueue::AlignToRows(std::vector<VehiclePartType>& list, const std::vector<VehiclePartType>& correct,
                               const std::vector<VehiclePartType>& rival, int rows) {
    // A part that belongs to no row (from a gate) would push every later row out of place.
    std::erase_if(list, [&](VehiclePartType t) {
        return std::find(correct.begin(), correct.end(), t) == correct.end() &&
               std::find(rival.begin(), rival.end(), t) == rival.end();
    });
    // Before step i, the entries ahead of i already hold their row's correct part, its rival or
    // the NULL type. With correct A, B, C and rival D, E, F, a car holding A, F keeps A, gets NULL
    // at row 1 because F is neither B nor E, and then F matches row 2. This relies on the car's
    // parts being listed in row order.
    for (size_t i = 0; static_cast<int>(i) < rows && i < correct.size() && i < rival.size(); ++i) {
        // The car ran out of parts, so the remaining rows are filled with the NULL type.
        if (i >= list.size()) {
            list.push_back(VehiclePartType::NULLLLLLLLLLLLLLLLLLLLLLLLL);
            continue;
        }
        // Inserting pushes the unmatched part one place on, where the next pass tests it against
        // the next row.
        if (list[i] != correct[i] && list[i] != rival[i])
            list.insert(list.begin() + static_cast<long>(i), VehiclePartType::NULLLLLLLLLLLLLLLLLLLLLLLLL);
    }
}

// --- Set-up -------------------------------------------------------------------------------------

void MapSoloQueue::SettingUp() {
    // An authored picture is kept; otherwise the level's correct parts are drawn on the car.
    if (!targetBuild.image) {
        // Without saved data the picture is drawn on a Sedan, the same fallback InitOpponent uses
        // for the opponent's car.
        const CarType carType = DataManager::ins ? DataManager::ins->gameData.curCarType : CarType::Sedan;
        targetBuild = rs::Sprite{TargetBuild::Make(engine(), carType, correctParts).get(), {0, 0, 0, 0}, {0, 0, 0, 0}};
    }
    if (EndPlace* stage = EndPlace::cur.get()) stage->SetupSoloQueue();
    OpenLevelScreens();
    InitOpponent();
    // The same index names a row in both lists, and the row number is written before Initialize so
    // that it is already there when Initialize runs. Empty entries and a shorter opponent list are
    // tolerated; opponent entries past the player's count are not set up.
    for (size_t i = 0; i < providerList.size(); ++i) {
        if (Provider* p = providerList[i].get()) {
            p->rowIndex = static_cast<int>(i);
            p->Initialize();
        }
        if (i < opponentProviderList.size())
            if (Provider* p = opponentProviderList[i].get()) {
                p->rowIndex = static_cast<int>(i);
                p->Initialize();
            }
    }
}

void MapSoloQueue::InitOpponent() {
    rs::Random& random = engine().random();
    const int limit = OpponentCorrectLimit(random.range(kOpponentRMin, kOpponentRMax), ProviderNum());
    opponentParts = PlanOpponent(limit, correctParts, rivalParts, [&random] { return random.coinFlip(); });
    // The plan is as long as the shorter part list, which may exceed the provider count. The min
    // makes this a pure cut: six planned parts with five providers leave five, while three stay
    // three rather than being filled up with default values.
    opponentParts.resize(std::min(opponentParts.size(), static_cast<size_t>(ProviderNum())));

    const AssetHolder* assets = AssetHolder::ins.get();
    GameContent* content = engine().findSystem<GameContent>();
    const auto type = static_cast<size_t>(DataManager::ins ? DataManager::ins->gameData.curCarType : CarType::Sedan);
    if (assets && content && opponentStartTrans && type < assets->cars.size()) {
        // The car becomes a child of the start object. The drive tween moves that parent forward,
        // which leaves the car's local x free for steering.
        rs::GameObject& car = content->instantiate(assets->cars[type], &opponentStartTrans->transform());
        car.transform().setLocalPosition(rs::Vec3(0));
        car.transform().setLocalRotation(rs::Quat(1, 0, 0, 0));
        if (Car* c = car.getComponent<Car>()) {
            c->Refresh();
            c->ChangeColor(opponentColor, false);
            // The wheels stand still until OpponentRun releases them.
            c->PauseTire(true);
            opponentCar = rs::Ref<Car>(c);
        }
    }
    rs::log::info("SASASASASA " + std::to_string(opponentParts.size()) + "  " + std::to_string(ProviderNum()));
}

// --- The opponent's drive -----------------------------------------------------------------------

void MapSoloQueue::OpponentRun() {
    const PlayerCon* player = PlayerCon::ins.get();
    // The drive is optional: without both anchors no tween is made, but the pickup state below is
    // still reset.
    if (opponentStartTrans && opponentEndTrans) {
        rs::Ref<MapSoloQueue> self(this);
        // Being speed based, the third argument is units per second, so at the fallback of 3.42 a
        // lane of 34.2 units takes 10 seconds. Using the player's own speed is what keeps the cars
        // level. The end position is read once, here.
        opponentTween_ = engine()
                             .system<rs::TweenManager>()
                             .move(opponentStartTrans->transform(), opponentEndTrans->transform().position(),
                                   player ? player->moveForwardSpeed : 3.42f)
                             .setSpeedBased()
                             .setEase(rs::Ease::Linear)
                             .setLink(opponentStartTrans.get()->transform().gameObject())
                             .onComplete([self] {
                                 if (!self) return;
                                 // Arriving ends both steering and pickups, because update returns
                                 // at once from then on.
                                 self->driving_ = false;
                                 if (Car* c = self->opponentCar.get()) c->StopTire();
                             });
    }
    if (Car* c = opponentCar.get()) c->PauseTire(false);
    rs::Ref<MapSoloQueue> self(this);
    // The callback is static, so setting it replaces whatever was there; onDestroy clears it
    // again.
    Provider::onGetPArt = [self] {
        if (self) self->OnAccquirePart();
    };
    curSide = tarSide = 0;
    providerIndex = 0;
    driving_ = true;
    // Must follow the reset of providerIndex, which Retarget reads to find the row.
    Retarget();
}

void MapSoloQueue::Retarget() {
    // Cleared first so that each early return below leaves no target. OpponentStep then steers to
    // the lane's middle and skips its pickup test.
    targetPart = {};
    targetPArtTrans = {};
    const auto i = static_cast<size_t>(providerIndex);
    if (i >= opponentProviderList.size() || i >= opponentParts.size() || !opponentProviderList[i]) return;
    VehiclePart* part = opponentProviderList[i]->GetTargetPArt(opponentParts[i]);
    if (!part) return;
    targetPart = rs::Ref<VehiclePart>(part);
    // Steering and the pickup test use the part's parent, not the part. A part without a parent
    // leaves this empty and counts as no target.
    if (rs::Transform* holder = part->transform().parent()) targetPArtTrans = rs::Ref<rs::GameObject>(&holder->gameObject());
}

void MapSoloQueue::OnAccquirePart() {
    // After the last row the index equals the provider count. The old target is then left in
    // place, and OpponentStep ignores it because no rows remain.
    ++providerIndex;
    if (providerIndex < ProviderNum()) Retarget();
}

void MapSoloQueue::update() {
    if (!driving_) return;
    // The opponent waits while the player's run is held (the target card, a garage): the two
    // cars keep level.
    const PlayerCon* player = PlayerCon::ins.get();
    // The IsEndRunning test matters at the road's end: the player stops being movable there too,
    // yet the opponent must go on to its own end point. A knock-back also clears isMovable, so it
    // holds the opponent as well.
    const bool held = player && !player->isMovable && !player->IsEndRunning;
    // A time scale of zero freezes the tween without losing its place. The steering step is
    // skipped with it, so the waiting car doesn't slide sideways.
    opponentTween_.setTimeScale(held ? 0.0 : 1.0);
    if (!held) OpponentStep(static_cast<float>(engine().time().deltaTime));
}

void MapSoloQueue::OpponentStep(float dt) {
    const PlayerCon* player = PlayerCon::ins.get();
    const float clampSide = player ? player->MoveClmap : 2.34f;
    const float sideSpeed = player ? player->moveSideSpeed : 11.84f;
    const bool rowsRemain = providerIndex < ProviderNum();
    // Subtracting the lane offset turns the holder's world x into the car's local x: a holder at
    // 9.5 with an offset of 8 gives 1.5. With no row or target left, the car returns to the lane's
    // middle at 0.
    tarSide = rowsRemain && targetPArtTrans ? targetPArtTrans->transform().position().x - opponentRoadOffSet : 0.0f;
    tarSide = glm::clamp(tarSide, -clampSide, clampSide);
    // Closes a share of the remaining gap. With the fallback speed and a frame of 0.02 s the share
    // is 0.02 × 11.84 × 0.72, about 0.17. The upper clamp stops a long frame from overshooting the
    // target.
    curSide += (tarSide - curSide) * glm::clamp(dt * sideSpeed * kSteerShare, 0.0f, 1.0f);
    Car* car = opponentCar.get();
    if (car) {
        car->transform().setLocalPosition({curSide, 0, 0});
        car->RotateCar(tarSide, curSide);
    }
    if (!rowsRemain || !car || !targetPArtTrans) return;
    // The test compares world z alone, so it expects a lane running toward +z and takes no account
    // of how far the car has steered.
    if (car->transform().position().z > targetPArtTrans->transform().position().z) {
        const auto i = static_cast<size_t>(providerIndex);
        if (i < opponentProviderList.size() && opponentProviderList[i]) {
            Provider& p = *opponentProviderList[i];
            // Already handed out through its trigger: move on without a second notification.
            if (p.istriiger)
                OnAccquirePart();
            else
                p.SetupPart(p.isCorrectOnLEft);
        }
    }
}

void MapSoloQueue::onDestroy() {
    // The notification outlives no map: the next duel sets its own.
    Provider::onGetPArt = nullptr;
}

// --- The end of the run and the grading ---------------------------------------------------------

void MapSoloQueue::EndRunning() {
    // Stays set until the next map's awake clears it, unless other code does so sooner.
    endingInProgress = true;
    PlayerCon* player = PlayerCon::ins.get();
    if (player) {
        player->SmoothStop();
        player->isMovable = false;
    }
    Car* car = Car::cur.get();
    if (car) car->StopTire();
    EndPlace* stage = EndPlace::cur.get();
    if (stage && car && opponentCar) stage->SoloEvaluate(opponentCar->transform(), car->transform());
    if (CameraCon* cam = CameraCon::ins.get(); cam && stage && stage->camEvaluatePos) {
        // Following is stopped before the camera is sent to the stage, so that the two don't both
        // move it.
        cam->StopFollow();
        rs::Transform& anchor = stage->camEvaluatePos->transform();
        const rs::Screen& screen = engine().system<rs::Screen>();
        // A width of zero gives ratio 0, which counts as not tall and avoids the division.
        const float ratio = screen.width() > 0 ? static_cast<float>(screen.height()) / static_cast<float>(screen.width()) : 0.0f;
        // Screens up to 16:9 get no pull-back. A 1080 by 2400 screen has ratio 2.222 and moves
        // back 2.222 × 1.48 / 1.778 = 1.85 units along the anchor's view.
        const float back = ratio > kTallRatio ? ratio * kTallPullBack / kTallRatio : 0.0f;
        cam->MoveCam(anchor.position() - anchor.forward() * back, anchor.eulerAngles(), kCamSeconds);
    }
    rs::Ref<MapSoloQueue> self(this);
    engine().scheduler().after(gameObject(), kEvaluateDelay, [self] {
        if (!self) return;
        // The screen opens before grading because OnGrade reports to it. Without a UI manager the
        // reference stays empty and the grading runs unseen.
        if (UIManager* ui = UIManager::ins.get())
            self->canvasEvaluateSolo = rs::Ref<CanvasEvaluateSolo>(ui->OpenUI<CanvasEvaluateSolo>());
        self->GradingTHeFuckingCar();
    });
}

void MapSoloQueue::GradingTHeFuckingCar() {
    if (const Car* car = Car::cur.get()) playerParts = car->CurrentParts();
    // Has to come before the first GradeRow, which compares the lists by index.
    CheckingIfMissingPArts();
    rs::Ref<MapSoloQueue> self(this);
    engine().scheduler().nextFrame(gameObject(), [self] {
        if (!self) return;
        self->engine().scheduler().after(self->gameObject(), kGradeLead, [self] {
            if (self) self->GradeRow(0);
        });
    });
}

void MapSoloQueue::GradeRow(int row) {
    // The method schedules itself until the rows run out. Five rows are graded at 0, 1.02, 2.04,
    // 3.06 and 4.08 s, the sixth call comes at 5.10 s, and the result follows 1.32 s later at 6.42
    // s.
    if (row >= ProviderNum()) {
        rs::Ref<MapSoloQueue> self(this);
        engine().scheduler().after(gameObject(), kGradeTail, [self] {
            if (self) self->HandleResult(false);
        });
        return;
    }
    const auto i = static_cast<size_t>(row);
    BlinkingPart(row);
    const VehiclePartType correct = i < correctParts.size() ? correctParts[i] : VehiclePartType::NULLLLLLLLLLLLLLLLLLLLLLLLL;
    const bool playerRight = i < playerParts.size() && playerParts[i] == correct;
    const bool opponentRight = i < opponentParts.size() && opponentParts[i] == correct;
    // A row without an authored name is still graded and passes an empty one.
    OnGrade(playerRight, opponentRight, i < partType.size() ? partType[i] : std::string());
    rs::Ref<MapSoloQueue> self(this);
    engine().scheduler().after(gameObject(), kGradeStep, [self, row] {
        if (self) self->GradeRow(row + 1);
    });
}

void MapSoloQueue::CheckingIfMissingPArts() {
    // The player may have skipped rows, so that list needs aligning. The opponent's plan is
    // already in row order and only needs its end filled up.
    AlignToRows(playerParts, correctParts, rivalParts, ProviderNum());
    while (static_cast<int>(opponentParts.size()) < ProviderNum()) opponentParts.push_back(VehiclePartType::NULLLLLLLLLLLLLLLLLLLLLLLLL);
}

void MapSoloQueue::OnGrade(bool playerCorrect, bool opponentCorrect, const std::string& rowName) {
    // The counts accumulate over the rows, so the percentages are running totals: two right
    // answers in the first two of four rows show 50.
    if (playerCorrect) ++playerCorrectNum;
    if (opponentCorrect) ++opponentCorrectNum;
    const int playerPercent = Percent(playerCorrectNum, ProviderNum());
    const int opponentPercent = Percent(opponentCorrectNum, ProviderNum());
    if (CanvasEvaluateSolo* screen = canvasEvaluateSolo.get())
        screen->GrowEffectOnEvaluate(playerCorrect, opponentCorrect, playerPercent, opponentPercent, rowName);
}

void MapSoloQueue::BlinkingPart(int index) {
    const auto i = static_cast<size_t>(index);
    // A row lacking either authored part can't be matched and flashes nothing.
    if (i >= correctParts.size() || i >= rivalParts.size()) return;
    // Either part of the row counts, so a wrong choice flashes too. The search stops at the first
    // match, and a car that skipped the row shows no flash.
    auto blink = [&](const Car* car) {
        if (!car) return;
        for (const rs::Ref<VehiclePart>& p : car->CurrentPartList())
            if (p && (p->vehiclePartType == correctParts[i] || p->vehiclePartType == rivalParts[i])) {
                p->Flashy();
                return;
            }
    };
    blink(Car::cur.get());
    blink(opponentCar.get());
}

void MapSoloQueue::HandleResult(bool isForceWin) {
    // Set for a loss as well, so Graded without Won means the duel was lost.
    graded_ = true;
    // A tie such as 3 to 3 wins. The counts are kept after a loss, so a later call with isForceWin
    // set goes straight down the winning path.
    if (playerCorrectNum < opponentCorrectNum && !isForceWin) {
        if (CanvasEvaluateSolo* screen = canvasEvaluateSolo.get()) screen->ShowRuinBanner();
        return;
    }
    won_ = true;
    EndPlace* stage = EndPlace::cur.get();
    if (CameraCon* cam = CameraCon::ins.get(); cam && stage && stage->camPrizePos) cam->MoveCam(stage->camPrizePos->transform(), kCamSeconds);
    if (stage) stage->PlayerSoloWin();
    if (CanvasEvaluateSolo* screen = canvasEvaluateSolo.get()) screen->ShowWin();
    rs::Ref<MapSoloQueue> self(this);
    engine().scheduler().after(gameObject(), kWinToVictory, [self] {
        if (!self) return;
        // The grading screen is closed before the victory screen opens, and its reference is
        // dropped afterwards.
        if (CanvasEvaluateSolo* screen = self->canvasEvaluateSolo.get()) screen->Close();
        if (UIManager* ui = UIManager::ins.get()) ui->OpenUI<CanvasVictory>();
        self->canvasEvaluateSolo = {};
    });
}
