#pragma once
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/runner/InputSupreme.h"

namespace touch {

// The surface's statics outlive every surface, as they do in the game; each fixture starts as a
// fresh process does.
inline void freshProcessState() {
    InputSupreme::p2u = InputSupreme::kReferenceP2u;
    InputSupreme::isChange = false;
    InputSupreme::isPAuse = false;
    InputSupreme::sideDiff = 0.0f;
    InputSupreme::IsFingerOnHold = false;
    InputSupreme::curPos = InputSupreme::lastPos = rs::Vec2(0, 0);
    InputSupreme::cur = {};
}

// The run's touch surface as the gameplay scene has it: a full-screen raycast target on its own
// canvas, on a 1080 x 1920 device unless the screen was sized already.
inline InputSupreme& makeSurface(rs::Engine& e) {
    freshProcessState();
    if (e.system<rs::Screen>().width() <= 0) e.system<rs::Screen>().setSize(1080, 1920);
    e.system<rs::UiSystem>();
    rs::RectTransform& canvas = rs::createRect(e, "TouchCanvas");
    canvas.gameObject().addComponent<rs::Canvas>();
    rs::RectTransform& panel = rs::createRect(e, "Touch", &canvas.transform());
    panel.stretchToParent();
    panel.gameObject().addComponent<rs::UiImage>();
    return panel.gameObject().addComponent<InputSupreme>();
}

// A finger on the device: each call queues one event for the next frame.
struct Finger {
    rs::Engine& e;
    rs::Vec2 at{540, 1300};
    void down() { e.system<rs::Input>().push({rs::PointerEvent::Type::Down, 0, at}); }
    void up() { e.system<rs::Input>().push({rs::PointerEvent::Type::Up, 0, at}); }
    // Slides sideways by the finger travel that steers `units` world units.
    void slide(float units) {
        at.x += InputSupreme::PixelsFor(units);
        e.system<rs::Input>().push({rs::PointerEvent::Type::Move, 0, at});
    }
};

}  // namespace touch
