#include "game/runner/Autoplayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/PlayerCon.h"
#include "game/runner/SoloQueueBot.h"
#include "game/car/Car.h"
#include "game/core/DataManager.h"
#include "game/meta/CanvasMainMenu.h"
#include "game/meta/HouseBot.h"
#include "game/track/CarWash.h"
#include "game/core/UIManager.h"
#include "game/core/AnimString.h"
#include "game/endings/EndPlace.h"
#include "game/endings/RaceBot.h"
#include "game/runner/MapInstance.h"
#include "game/runner/MapTunning.h"
#include "game/screens/CanvasChest.h"
#include "game/screens/CanvasRating.h"
#include "game/screens/CanvasVictory.h"
#include "game/track/DualGates.h"
#include "game/track/Money.h"
#include "game/track/PaintTheFuckingCar.h"
#include "game/track/Pixie.h"
#include "game/track/SprayBottle.h"
#include "game/garage/GarageBot.h"
#include "game/track/GateRules.h"
#include "game/track/JumpsBot.h"
#include "game/track/Shield.h"
#include "game/track/Zombies.h"

namespace {
// How fast a thumb slides, in screen widths per second.
constexpr float kThumbWidthsPerSecond = 1.6f;
// A beat before the first tap of a level, as a person looks at the screen first.
constexpr double kLookSeconds = 1.2;
constexpr float kWeaveAmplitude = 0.55f;
constexpr double kWeavePeriod = 7.0;
}  // namespace

// The finger's systems exist before the first frame it plays.
Autoplayer::Autoplayer(rs::Engine& engine) : engine_(engine) {
    engine.system<rs::Input>();
    engine.system<rs::Screen>();
    chooseSide = [this](const PlayerCon& player, double time) { return ChooseGates(player, time); };
    // What the bot can do beyond the road and the end screens, asked in this order (addSkill).
    addSkill(MakeGarageBot());
    addSkill(MakeJumpsBot());
    addSkill(std::make_unique<HouseBot>());
    addSkill(std::make_unique<SoloQueueBot>());
    addSkill(std::make_unique<RaceBot>());
}

Autoplayer::~Autoplayer() = default;

// --- Choosing gates --------------------------------------------------------------------------

namespace {

// How far ahead the bot looks, and the half width of the car it lines up.
constexpr float kLookAhead = 22.0f;
constexpr float kCarHalfWidth = 0.6f;
constexpr float kSampleStep = 0.05f;

float worth(const Gate& g) {
    float score = g.isRedGate ? -2.0f : 2.0f;
    score += static_cast<float>(g.carValue) / 50.0f;
    const Car* car = Car::cur.get();
    if (const VehiclePart* part = g.vehiclePart.get(); part && car) {
        const auto& parts = car->CurrentParts();
        if (std::find(parts.begin(), parts.end(), part->vehiclePartType) == parts.end()) score += 1.0f;
    }
    return score;
}

float worth(const FormulaGate& g) {
    if (!GateRules::IsGoodFormula(g.formula)) return Shield::IsShield ? 0.0f : -2.0f;
    return 2.0f + (g.formula == Formula::Multiple ? g.value - 1.0f : g.value / 100.0f);
}

float worth(const CarFormulaGate& g) {
    const bool good = GateRules::IsGoodFormula(g.formula);
    if (!good && Shield::IsShield) return 0.0f;
    const int v = DataManager::ins ? DataManager::ins->gameData.curCarValue : 0;
    const int gain = GateRules::CarValueAfter(v, g.value, g.formula) - v;
    const float share = static_cast<float>(gain) / static_cast<float>(std::max(v, 20));
    if (gain > 0) return 2.0f + share;
    if (gain < 0) return -2.0f + share;
    return good ? 0.5f : -0.5f;
}

float worth(const ColorChangeGate& g) {
    if (g.isWrongColor) return Shield::IsShield ? 0.0f : -1.0f;
    return 1.0f;
}

// Pickups: the boosters are worth a video, coins and keys are taken, tolls and mud avoided.
float worth(const Money&) { return 0.6f; }
float worth(const Key&) { return 0.8f; }
float worth(const SprayBottle&) { return 0.5f; }
float worth(const Capitalism&) { return -1.0f; }
float worth(const Shield&) { return 4.0f; }
float worth(const FuckingMageCleanGate&) {
    const Car* car = Car::cur.get();
    return car && car->isTwinkle ? 0.0f : 4.0f;
}
float worth(const WashTheCar& w) {
    const Car* car = Car::cur.get();
    if (w.isFuckTheCar) return Shield::IsShield || (car && car->isTwinkle) ? 0.0f : -1.5f;
    return car && car->isDirty ? 1.0f : 0.2f;
}

bool fired(const Money& p) { return p.isTriiger; }
bool fired(const Key& p) { return p.isTriiger; }
bool fired(const SprayBottle& p) { return p.isTriiger; }
bool fired(const Capitalism& p) { return p.isTrigger; }
bool fired(const Shield& p) { return p.isActive || p.isTrigger; }
bool fired(const FuckingMageCleanGate& p) { return p.isTrigger; }
bool fired(const WashTheCar& p) { return p.istriiger; }
bool fired(const Gate& g) { return g.isTrigger; }
bool fired(const FormulaGate& g) { return g.isTriiger; }
bool fired(const CarFormulaGate& g) { return g.isTriiger; }
bool fired(const ColorChangeGate& g) { return g.istriiger; }

// One gate of the next row, seen from the runner: what it is worth where the car would meet it.
struct Candidate {
    float forward;
    std::function<float(float lateral)> scoreAt;
};

struct View {
    rs::Vec3 origin, right, forward;
    float lateral(const rs::Vec3& p) const { return glm::dot(p - origin, right); }
    float ahead(const rs::Vec3& p) const { return glm::dot(p - origin, forward); }
};

template <class G>
void addSingles(const std::vector<rs::Ref<G>>& all, const View& view, std::vector<Candidate>& out) {
    for (const rs::Ref<G>& ref : all) {
        const G* g = ref.get();
        if (!g || g->isDualGate || fired(*g) || !g->gameObject().activeInHierarchy()) continue;
        const rs::Vec3 p = g->transform().position();
        const float f = view.ahead(p);
        if (f < 0.3f || f > kLookAhead) continue;
        const float centre = view.lateral(p);
        const float reach = g->triggerSize.x * 0.5f + kCarHalfWidth;
        const float value = worth(*g);
        out.push_back({f, [centre, reach, value](float x) { return std::abs(x - centre) < reach ? value : 0.0f; }});
    }
}

template <class P>
void addPickups(const std::vector<rs::Ref<P>>& all, const View& view, std::vector<Candidate>& out) {
    for (const rs::Ref<P>& ref : all) {
        const P* p = ref.get();
        if (!p || fired(*p) || !p->gameObject().activeInHierarchy()) continue;
        const float value = worth(*p);
        if (value == 0.0f) continue;
        const rs::Vec3 at = p->transform().position();
        const float f = view.ahead(at);
        if (f < 0.3f || f > kLookAhead) continue;
        const float centre = view.lateral(at);
        const float reach = p->triggerSize.x * 0.5f + kCarHalfWidth;
        out.push_back({f, [centre, reach, value](float x) { return std::abs(x - centre) < reach ? value : 0.0f; }});
    }
}

template <class D>
void addDuals(const std::vector<rs::Ref<D>>& all, const View& view, std::vector<Candidate>& out) {
    for (const rs::Ref<D>& ref : all) {
        const D* d = ref.get();
        if (!d || d->isTriiger || !d->gameObject().activeInHierarchy()) continue;
        const rs::Vec3 p = d->transform().position();
        const float f = view.ahead(p);
        if (f < 0.3f || f > kLookAhead) continue;
        const float middle = view.lateral(p);
        const float left = d->leftGAte ? worth(*d->leftGAte) : 0.0f;
        const float right = d->rightGate ? worth(*d->rightGate) : 0.0f;
        out.push_back({f, [middle, left, right](float x) { return x < middle ? left : right; }});
    }
}

template <class T>
void gather(const rs::Engine& e, std::vector<rs::Ref<T>>& out) {
    out.clear();
    for (T* t : e.findObjectsOfType<T>(true)) out.emplace_back(t);
}

}  // namespace

// The level's gates, looked up once per level: a scan of the whole scene every frame would cost
// more than the rest of the frame's logic.
struct Autoplayer::GateIndex {
    rs::Ref<PlayerCon> player;
    std::vector<rs::Ref<Gate>> parts;
    std::vector<rs::Ref<FormulaGate>> formulas;
    std::vector<rs::Ref<CarFormulaGate>> money;
    std::vector<rs::Ref<ColorChangeGate>> paints;
    std::vector<rs::Ref<DualGate>> dualParts;
    std::vector<rs::Ref<DualFormulaGate>> dualFormulas;
    std::vector<rs::Ref<DualCarFormulaGate>> dualMoney;
    std::vector<rs::Ref<ColorChangeDualGate>> dualPaints;
    std::vector<rs::Ref<Money>> coins;
    std::vector<rs::Ref<Key>> keys;
    std::vector<rs::Ref<SprayBottle>> bottles;
    std::vector<rs::Ref<Capitalism>> tolls;
    std::vector<rs::Ref<Shield>> shields;
    std::vector<rs::Ref<FuckingMageCleanGate>> magics;
    std::vector<rs::Ref<WashTheCar>> washes;

    void refreshFor(const PlayerCon& p) {
        if (player.get() == &p) return;
        player = const_cast<PlayerCon*>(&p);
        const rs::Engine& e = p.engine();
        gather(e, parts);
        gather(e, formulas);
        gather(e, money);
        gather(e, paints);
        gather(e, dualParts);
        gather(e, dualFormulas);
        gather(e, dualMoney);
        gather(e, dualPaints);
        gather(e, coins);
        gather(e, keys);
        gather(e, bottles);
        gather(e, tolls);
        gather(e, shields);
        gather(e, magics);
        gather(e, washes);
    }
};

float Autoplayer::ChooseGates(const PlayerCon& player, double time) {
    if (!gates_) gates_ = std::make_unique<GateIndex>();
    GateIndex& index = *gates_;
    index.refreshFor(player);
    const rs::Transform& t = player.transform();
    const View view{t.position(), t.right(), t.forward()};
    std::vector<Candidate> gates;
    addSingles(index.parts, view, gates);
    addSingles(index.formulas, view, gates);
    addSingles(index.money, view, gates);
    addSingles(index.paints, view, gates);
    addDuals(index.dualParts, view, gates);
    addDuals(index.dualFormulas, view, gates);
    addDuals(index.dualMoney, view, gates);
    addDuals(index.dualPaints, view, gates);
    addPickups(index.coins, view, gates);
    addPickups(index.keys, view, gates);
    addPickups(index.bottles, view, gates);
    addPickups(index.tolls, view, gates);
    addPickups(index.shields, view, gates);
    addPickups(index.magics, view, gates);
    addPickups(index.washes, view, gates);
    if (gates.empty()) return GentleWeave(player, time);

    // Only the next row counts: gates within a couple of metres of the nearest one.
    float nearest = kLookAhead;
    for (const Candidate& c : gates) nearest = std::min(nearest, c.forward);
    const float limit = player.MoveClmap - 0.1f;
    const int samples = static_cast<int>(std::floor(2.0f * limit / kSampleStep)) + 1;
    std::vector<float> score(static_cast<size_t>(samples), 0.0f);
    for (int i = 0; i < samples; ++i) {
        const float x = -limit + static_cast<float>(i) * kSampleStep;
        for (const Candidate& c : gates)
            if (c.forward < nearest + 2.0f) score[static_cast<size_t>(i)] += c.scoreAt(x);
    }
    // Of the stretches that score best, the one nearest the car; aim at its middle, away from
    // the edges of the gate it wants.
    const float best = *std::max_element(score.begin(), score.end());
    float target = player.TarSide, bestDistance = 1e9f;
    for (int i = 0; i < samples;) {
        if (score[static_cast<size_t>(i)] < best - 1e-4f) {
            ++i;
            continue;
        }
        int end = i;
        while (end + 1 < samples && score[static_cast<size_t>(end + 1)] >= best - 1e-4f) ++end;
        const float a = -limit + static_cast<float>(i) * kSampleStep, b = -limit + static_cast<float>(end) * kSampleStep;
        const float distance = player.TarSide < a ? a - player.TarSide : player.TarSide > b ? player.TarSide - b : 0.0f;
        if (distance < bestDistance) {
            bestDistance = distance;
            target = (a + b) * 0.5f;
        }
        i = end + 1;
    }
    return target;
}

float Autoplayer::GentleWeave(const PlayerCon&, double time) {
    return kWeaveAmplitude * static_cast<float>(std::sin(time * 2.0 * M_PI / kWeavePeriod));
}

void Autoplayer::press(const rs::Vec2& at) {
    finger_ = at;
    down_ = true;
    engine_.system<rs::Input>().push({rs::PointerEvent::Type::Down, 0, at});
}

void Autoplayer::moveTo(const rs::Vec2& at) {
    finger_ = at;
    engine_.system<rs::Input>().push({rs::PointerEvent::Type::Move, 0, at});
}

void Autoplayer::release() {
    down_ = false;
    engine_.system<rs::Input>().push({rs::PointerEvent::Type::Up, 0, finger_});
}

void Autoplayer::onStage(rs::FrameStage stage) {
    // After the frame's updates: the bot sees what a player would see on the screen.
    if (stage != rs::FrameStage::PreRender) return;
    if (levelLimit_ > 0 && PlayerCon::roadEndsReached >= levelLimit_ && !MapInstance::endingInProgress) {
        if (down_) release();
        engine_.requestQuit();
        return;
    }
    if (!playing_ || watchAd()) return;
    PlayerCon* player = PlayerCon::ins.get();
    const double now = engine_.time().unscaledTime;
    if (tapUp_) {
        tapUp_ = false;
        release();
        return;
    }
    for (const auto& skill : skills_)
        if (skill->act(*this, now)) return;
    if (endScreens(now)) return;
    if (player != player_.get()) {
        // A new level (or none): lift the finger and look before the first tap.
        player_ = rs::Ref<PlayerCon>(player);
        if (down_) release();
        waitUntil_ = now + kLookSeconds;
        return;
    }
    if (!player || now < waitUntil_) return;

    if (player->IsEndRunning) {
        // Through a fat-man street the car still steers: the bot drives at the men ahead.
        if (const auto aim = fatManAhead(*player); aim && player->isMovable) {
            if (!down_) press({static_cast<float>(engine_.system<rs::Screen>().width()) * 0.5f,
                               static_cast<float>(engine_.system<rs::Screen>().height()) * 0.72f});
            else
                steerTo(*player, *aim);
            return;
        }
        if (down_) release();
        return;
    }
    const rs::Screen& screen = engine_.system<rs::Screen>();
    const rs::Vec2 centre{screen.width() * 0.5f, screen.height() * 0.72f};
    if (tapping_) {
        release();
        tapping_ = false;
        return;
    }
    if (!down_ && !player->isMovable && takePixie()) return;
    if (!down_) {
        // The tap that starts the run, and the hold that keeps the car going.
        press(centre);
        return;
    }
    if (player->isMovable) steer(*player, engine_.time().time);
}

// The main menu's pixie button, when it shows: tapped once, before the run starts.
bool Autoplayer::takePixie() {
    if (pixieTapped_ == player_.get()) return false;
    const CanvasMainMenu* menu = engine_.findObjectOfType<CanvasMainMenu>();
    const rs::Button* button = menu ? menu->pixieButton.get() : nullptr;
    if (!usable(button)) return false;
    const rs::RectTransform* rect = button->gameObject().getComponent<rs::RectTransform>();
    if (!rect) return false;
    const rs::Vec4 r = rect->screenRect();
    pixieTapped_ = player_.get();
    press({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
    tapping_ = true;
    return true;
}

// A test ad on screen: lift the thumb off the road, wait for the close button, tap it.
bool Autoplayer::watchAd() {
    rs::Services& services = engine_.system<rs::Services>();
    const rs::LocalAdNetwork* showing = nullptr;
    std::optional<rs::Vec4> collapse;
    for (rs::AdNetwork* network : {&services.primaryAds(), &services.secondaryAds()})
        if (const auto* local = dynamic_cast<const rs::LocalAdNetwork*>(network)) {
            if (local->showing()) showing = local;
            if (!collapse) collapse = local->collapseButtonRect();
        }
    // An expanded banner covers the screen's lowest buttons: collapse it while the finger is free.
    if (!showing && !down_ && !tapUp_ && collapse) {
        tap({collapse->x + collapse->z * 0.5f, collapse->y + collapse->w * 0.5f});
        return true;
    }
    if (!showing) return false;
    if (down_) {
        release();
    } else if (const std::optional<rs::Vec4> close = showing->closeButtonRect()) {
        press({close->x + close->z * 0.5f, close->y + close->w * 0.5f});
    }
    return true;
}

void Autoplayer::steer(const PlayerCon& player, double time) {
    steerTo(player, chooseSide ? chooseSide(player, time) : GentleWeave(player, time));
}

std::optional<float> Autoplayer::fatManAhead(const PlayerCon& player) {
    const auto* map = dynamic_cast<const MapTunning*>(MapInstance::Cur.get());
    const EndPlace* stage = EndPlace::cur.get();
    if (!map || !stage || map->ChosenEnding() != MapTunning::EndingKind::FatMan || !stage->fatManObject ||
        !stage->fatManObject->activeInHierarchy())
        return std::nullopt;
    const rs::Vec3 at = player.transform().position();
    std::optional<float> best;
    float nearest = 1e9f;
    for (const auto& man : stage->fatManTransList) {
        const FatMan* hazard = man ? man->getComponent<FatMan>() : nullptr;
        const rs::Animator* anim = hazard ? hazard->anim.get() : nullptr;
        if (!anim || anim->IsInState("Die") || anim->IsTriggerSet(AnimString::DIE)) continue;
        const rs::Vec3 p = man->transform().position();
        if (p.z < at.z || p.z - at.z > nearest) continue;
        nearest = p.z - at.z;
        best = p.x - at.x;
    }
    return best;
}

void Autoplayer::steerTo(const PlayerCon& player, float wish) {
    const rs::Screen& screen = engine_.system<rs::Screen>();
    const float width = static_cast<float>(screen.width());
    if (width <= 0) return;
    const float target = glm::clamp(wish, -player.MoveClmap, player.MoveClmap);
    const float maxStep = kThumbWidthsPerSecond * width * static_cast<float>(engine_.time().unscaledDeltaTime);
    const float wanted = glm::clamp(InputSupreme::PixelsFor(target - player.TarSide), -maxStep, maxStep);
    if (std::abs(wanted) < 0.5f) return;
    float x = finger_.x + wanted;
    // Out of room at the screen's edge: lift and put the thumb down again nearer the middle.
    if (x < width * 0.05f || x > width * 0.95f) {
        release();
        press({width * 0.5f, finger_.y});
        return;
    }
    moveTo({x, finger_.y});
}

// --- The screens at a level's end ------------------------------------------------------------

namespace {
// A beat between taps, as a person reads what changed.
constexpr double kTapPause = 0.45;

const rs::RectTransform* rectOf(const rs::Component* c) {
    return c && c->gameObject().activeInHierarchy() ? c->gameObject().getComponent<rs::RectTransform>() : nullptr;
}
rs::Vec2 centre(const rs::RectTransform& r) {
    const rs::Vec4 s = r.screenRect();
    return {s.x + s.z * 0.5f, s.y + s.w * 0.5f};
}
}  // namespace

bool Autoplayer::usable(const rs::Button* b) {
    if (!b || !b->interactable || !b->gameObject().activeInHierarchy()) return false;
    for (const rs::Transform* t = &b->transform(); t; t = t->parent())
        if (const auto* g = t->gameObject().getComponent<rs::CanvasGroup>(); g && !g->interactable) return false;
    return true;
}

bool Autoplayer::tapButton(const rs::Button* button, double now) {
    if (!usable(button) || now < waitUntil_) return false;
    const rs::RectTransform* r = rectOf(button);
    if (!r) return false;
    tap(centre(*r));
    waitUntil_ = now + kTapPause;
    return true;
}

PlayerCon* Autoplayer::player() const { return PlayerCon::ins.get(); }

void Autoplayer::tap(const rs::Vec2& at) {
    if (down_) release();
    press(at);
    tapUp_ = true;
}

bool Autoplayer::endScreens(double now) {
    UIManager* ui = UIManager::ins.get();
    if (!ui) return false;
    const rs::Button* target = nullptr;
    bool up = false;
    if (ui->IsUICanvasOpened<CanvasRating>()) {
        up = true;
        const CanvasRating* rating = ui->GetUICanvas<CanvasRating>();
        if (rating && !rating->starButtons.empty() && usable(rating->starButtons.back().get()))
            target = rating->starButtons.back().get();
    } else if (ui->IsUICanvasOpened<CanvasChest>()) {
        up = true;
        const CanvasChest* chest = ui->GetUICanvas<CanvasChest>();
        const int keys = DataManager::ins ? DataManager::ins->gameData.key : 0;
        for (size_t i = 0; chest && keys > 0 && i < chest->chestButtons.size() && i < chest->miniChestList.size(); ++i)
            if (chest->miniChestList[i] && !chest->miniChestList[i]->IsOpened && usable(chest->chestButtons[i].get())) {
                target = chest->chestButtons[i].get();
                break;
            }
        if (!target && chest && keys <= 0 && usable(chest->noThanksButton.get())) target = chest->noThanksButton.get();
    } else if (ui->IsUICanvasOpened<CanvasVictory>()) {
        up = true;
        const CanvasVictory* victory = ui->GetUICanvas<CanvasVictory>();
        if (victory && usable(victory->nothanksButton.get()))
            target = victory->nothanksButton.get();
        else if (victory && usable(victory->okayButton.get()))
            target = victory->okayButton.get();
    }
    if (!up) return false;
    if (target && now >= waitUntil_) {
        if (const rs::RectTransform* r = rectOf(target)) {
            tap(centre(*r));
            waitUntil_ = now + kTapPause;
        }
    }
    return true;
}
