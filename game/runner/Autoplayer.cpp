#include "game/runner/Autoplayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/core/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/PlayerCon.h"
#include "game/runner/SoloQueueBot.h"
#include "game/car/Car.h"
#include "game/core/DataManager.h"
#include "game/core/GrandManager.h"
#include "game/meta/CanvasMainMenu.h"
#include "game/meta/HouseBot.h"
#include "game/track/CarWash.h"
#include "game/screens/CanvasChest.h"
#include "game/screens/CanvasRating.h"
#include "game/screens/CanvasVictory.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasMainMenu.h"
#include "game/runner/MapInstance.h"
#include "game/track/BotOffer.h"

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
}

Autoplayer::~Autoplayer() = default;

// --- Choosing gates --------------------------------------------------------------------------

namespace {

// How far ahead the bot looks, and the half width of the car it lines up.
constexpr float kLookAhead = 22.0f;
constexpr float kCarHalfWidth = 0.6f;
constexpr float kSampleStep = 0.05f;

// One offer of the next row, seen from the runner: where it stands and what it is worth.
struct Candidate {
    float forward;
    float centre;
    BotOffer offer;

    float scoreAt(float x) const {
        if (offer.split) return x < centre ? offer.value : offer.rightValue;
        return std::abs(x - centre) < offer.halfWidth + kCarHalfWidth ? offer.value : 0.0f;
    }
};

// The runner's own axes. Projecting on them gives offsets to the side and ahead whatever direction
// the runner faces in the world.
struct View {
    rs::Vec3 origin, right, forward;
    float lateral(const rs::Vec3& p) const { return glm::dot(p - origin, right); }
    float ahead(const rs::Vec3& p) const { return glm::dot(p - origin, forward); }
};

}  // namespace

// The level's gates and pickups, gathered in one walk of the scene per level: a walk every frame
// would cost more than the rest of the frame's logic.
struct Autoplayer::GateIndex {
    struct Target {
        rs::Ref<rs::Component> component;
        const BotTarget* target;
    };
    rs::Ref<PlayerCon> player;
    std::vector<Target> targets;
    std::vector<Candidate> candidates;  // this frame's, kept to reuse their room
    std::vector<float> score;

    void refreshFor(const PlayerCon& p) {
        if (player.get() == &p) return;
        player = const_cast<PlayerCon*>(&p);
        targets.clear();
        for (BotTarget* t : p.engine().findObjectsOfType<BotTarget>(true))
            targets.push_back({rs::Ref<rs::Component>(dynamic_cast<rs::Component*>(t)), t});
    }
};

float Autoplayer::ChooseGates(const PlayerCon& player, double time) {
    if (!gates_) gates_ = std::make_unique<GateIndex>();
    GateIndex& index = *gates_;
    index.refreshFor(player);
    const rs::Transform& t = player.transform();
    const View view{t.position(), t.right(), t.forward()};
    std::vector<Candidate>& gates = index.candidates;
    gates.clear();
    for (const GateIndex::Target& target : index.targets) {
        const rs::Component* c = target.component.get();
        if (!c || !c->gameObject().activeInHierarchy()) continue;
        const std::optional<BotOffer> offer = target.target->botOffer();
        if (!offer) continue;
        const rs::Vec3 p = c->transform().position();
        const float f = view.ahead(p);
        if (f < 0.3f || f > kLookAhead) continue;
        gates.push_back({f, view.lateral(p), *offer});
    }
    if (gates.empty()) return GentleWeave(player, time);

    // Only the next row counts: gates within a couple of metres of the nearest one.
    float nearest = kLookAhead;
    for (const Candidate& c : gates) nearest = std::min(nearest, c.forward);
    const float limit = player.MoveClmap - 0.1f;
    const int samples = static_cast<int>(std::floor(2.0f * limit / kSampleStep)) + 1;
    std::vector<float>& score = index.score;
    score.assign(static_cast<size_t>(samples), 0.0f);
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

// A sine that swings 0.55 to either side and repeats every 7 seconds of the time passed in.
float Autoplayer::GentleWeave(const PlayerCon&, double time) {
    return kWeaveAmplitude * static_cast<float>(std::sin(time * 2.0 * M_PI / kWeavePeriod));
}

// down_ and finger_ mirror what the input has been told, so every touch has to go through press,
// moveTo and release to keep them true.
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
    // The lift happens where the finger last was, so it adds no movement of its own.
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
    if (player != player_.get()) {
        // A new level (or none): lift the finger and look before the first tap.
        player_ = rs::Ref<PlayerCon>(player);
        if (down_) release();
        waitUntil_ = now + kLookSeconds;
        return;
    }
    if (!player || now < waitUntil_) return;

    if (player->IsEndRunning) {
        // The road is over; an ending that still steers has its own skill.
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
    if (!InputSupreme::IsFingerOnHold && player->isMovable && !player->isRunNormal && !player->IsLockFinger) {
        // A hold the road never felt (it began on a screen that has gone since): lift, press again.
        release();
        return;
    }
    if (player->isMovable) steer(*player, engine_.time().time);
}

// The main menu's pixie button, when it shows: tapped once, before the run starts.
bool Autoplayer::takePixie() {
    if (pixieTapped_ && pixieTapped_.get() == player_.get()) return false;
    UIManager* ui = UIManager::ins.get();
    const CanvasMainMenu* menu = ui && ui->IsUICanvasOpened<CanvasMainMenu>() ? ui->GetUICanvas<CanvasMainMenu>() : nullptr;
    const rs::Button* button = menu ? menu->pixieButton.get() : nullptr;
    if (!usable(button)) return false;
    const rs::RectTransform* rect = button->gameObject().getComponent<rs::RectTransform>();
    if (!rect) return false;
    const rs::Vec4 r = rect->screenRect();
    pixieTapped_ = player_;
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

// Moves the thumb part of the way towards the wished position, and repeated calls close the rest.
// The gap is measured from TarSide, the side already asked for.
void Autoplayer::steerTo(const PlayerCon& player, float wish) {
    const rs::Screen& screen = engine_.system<rs::Screen>();
    const float width = static_cast<float>(screen.width());
    if (width <= 0) return;
    const float target = glm::clamp(wish, -player.MoveClmap, player.MoveClmap);
    // At 1080 pixels of width and a frame of 1/60 second, the thumb may slide at most 1.6 * 1080 /
    // 60 = 28.8 pixels.
    const float maxStep = kThumbWidthsPerSecond * width * static_cast<float>(engine_.time().unscaledDeltaTime);
    const float wanted = glm::clamp(InputSupreme::PixelsFor(target - player.TarSide), -maxStep, maxStep);
    // Less than half a pixel counts as arrived and sends no event.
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

// A button can look enabled while a CanvasGroup above it blocks input, so every ancestor is asked,
// starting with the button's own object.
bool Autoplayer::usable(const rs::Button* b) {
    if (!b || !b->interactable || !b->gameObject().activeInHierarchy()) return false;
    for (const rs::Transform* t = &b->transform(); t; t = t->parent())
        if (const auto* g = t->gameObject().getComponent<rs::CanvasGroup>(); g && !g->interactable) return false;
    return true;
}

// False means nothing was tapped, and the caller can simply try again on a later frame. A tap
// starts a pause that also holds back endScreens and the road.
bool Autoplayer::tapButton(const rs::Button* button, double now) {
    if (!usable(button) || now < waitUntil_) return false;
    const rs::RectTransform* r = rectOf(button);
    if (!r) return false;
    tap(centre(*r));
    waitUntil_ = now + kTapPause;
    return true;
}

PlayerCon* Autoplayer::player() const { return PlayerCon::ins.get(); }

bool Autoplayer::ready(double now) const { return player_.get() == PlayerCon::ins.get() && now >= waitUntil_; }

void Autoplayer::tap(const rs::Vec2& at) {
    // A finger still down from steering is lifted first, so the input never gets two presses in a
    // row.
    if (down_) release();
    press(at);
    tapUp_ = true;
}

// --- What the bot waits for ------------------------------------------------------------------

std::string Autoplayer::WaitingFor() const {
    if (!playing_) return "nothing (no bot plays: the run has no --autoplay)";
    if (rs::Services& ads = engine_.system<rs::Services>(); ads.primaryAds().fullScreenShowing() || ads.secondaryAds().fullScreenShowing())
        return "the test ad's close button";
    if (engine_.time().timeScale <= 0.0) {
        if (const GrandManager* flow = GrandManager::ins.get(); flow && !flow->IsInternetConnected)
            return "the network to come back";
        return "the game to resume (its time scale is 0)";
    }
    if (UIManager* ui = UIManager::ins.get();
        ui && (ui->IsUICanvasOpened<CanvasRating>() || ui->IsUICanvasOpened<CanvasChest>() || ui->IsUICanvasOpened<CanvasVictory>()))
        return "a button it can tap on the level's end screens";
    const PlayerCon* player = PlayerCon::ins.get();
    if (!player) return "the next level to load";
    if (player->IsEndRunning) return "the level's ending to finish";
    if (!player->isMovable) return "the run to start";
    return "the car to reach the road's end";
}
