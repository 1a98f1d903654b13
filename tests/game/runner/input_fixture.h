/*
 * Base fixture for UI input tests: it builds canvases and rects in an engine of its own and plays
 * a single finger into the input system. Each finger call pushes one event and then ticks, so a
 * test sees the state right after that event's frame.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

// A canvas on a device of the given size, and a finger that acts one frame at a time.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override { useScreen(1080, 1920); }

    void useScreen(int width, int height) {
        engine.system<rs::Screen>().setSize(width, height);
        // The returned system is not used; the call matters only for its effect on the engine,
        // once the screen has its size.
        engine.system<rs::UiSystem>();
    }
    rs::Canvas& makeCanvas() {
        rs::RectTransform& rt = rs::createRect(engine, "Canvas");
        return rt.gameObject().addComponent<rs::Canvas>();
    }
    // A raycast target; `size` zero stretches it over its parent.
    rs::RectTransform& rect(rs::Transform& parent, const std::string& name, rs::Vec2 position = {0, 0},
                            rs::Vec2 size = {0, 0}, bool target = true) {
        rs::RectTransform& rt = rs::createRect(engine, name, &parent);
        // Zero size is a marker, not a size: `position` is then ignored.
        if (size == rs::Vec2(0, 0)) {
            rt.stretchToParent();
        } else {
            rt.anchoredPosition = position;
            rt.sizeDelta = size;
        }
        if (target) rt.gameObject().addComponent<rs::UiImage>();
        return rt;
    }

    void finger(rs::PointerEvent::Type type, rs::Vec2 p) {
        // Pointer id 0 throughout, so these calls cannot express a second finger.
        engine.system<rs::Input>().push(rs::PointerEvent{type, 0, p});
        frame();
    }
    void down(rs::Vec2 p) { finger(rs::PointerEvent::Type::Down, p); }
    void move(rs::Vec2 p) { finger(rs::PointerEvent::Type::Move, p); }
    void up(rs::Vec2 p) { finger(rs::PointerEvent::Type::Up, p); }
    void frame(double delta = 1.0 / 60.0) { engine.tick(delta); }
    void frames(int n, double delta = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) frame(delta);
    }
    // Adding 0.5 rounds to the nearest frame, so a quotient of 59.9999 still gives 60.
    void seconds(double s, double delta = 1.0 / 60.0) { frames(static_cast<int>(s / delta + 0.5), delta); }

    rs::Engine engine;
};
