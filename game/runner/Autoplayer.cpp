#include "game/runner/Autoplayer.h"

#include <cmath>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/PlayerCon.h"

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
    if (levelLimit_ > 0 && PlayerCon::roadEndsReached >= levelLimit_) {
        if (down_) release();
        engine_.requestQuit();
        return;
    }
    if (!playing_) return;
    PlayerCon* player = PlayerCon::ins.get();
    const double now = engine_.time().unscaledTime;
    if (player != player_) {
        // A new level (or none): lift the finger and look before the first tap.
        player_ = player;
        if (down_) release();
        waitUntil_ = now + kLookSeconds;
        return;
    }
    if (!player || now < waitUntil_) return;

    if (player->IsEndRunning) {
        if (down_) release();
        return;
    }
    const rs::Screen& screen = engine_.system<rs::Screen>();
    const rs::Vec2 centre{screen.width() * 0.5f, screen.height() * 0.72f};
    if (!down_) {
        // The tap that starts the run, and the hold that keeps the car going.
        press(centre);
        return;
    }
    if (player->isMovable) steer(*player, engine_.time().time);
}

void Autoplayer::steer(const PlayerCon& player, double time) {
    const rs::Screen& screen = engine_.system<rs::Screen>();
    const float width = static_cast<float>(screen.width());
    if (width <= 0) return;
    const float target = glm::clamp(chooseSide ? chooseSide(player, time) : GentleWeave(player, time),
                                     -player.MoveClmap, player.MoveClmap);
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
