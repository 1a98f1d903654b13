/*
 * Gives UI tests a small scene to work with: it builds canvases and image boxes in an engine of
 * its own, feeds pointer events in and hands back the resulting draw list. Each pointer call and
 * each call to frame advances the engine by one tick of 1/60 second, so a test steps time itself.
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

namespace rs::test {

// A device of 1080 x 1920 pixels, which is the reference resolution: one canvas unit per pixel.
class UiFixture : public ::testing::Test {
protected:
    // A derived fixture that overrides SetUp has to call this one first, or the screen keeps
    // another size.
    void SetUp() override { screen().setSize(1080, 1920); }

    Screen& screen() { return engine.system<Screen>(); }
    Input& input() { return engine.system<Input>(); }
    UiSystem& ui() { return engine.system<UiSystem>(); }

    Canvas& makeCanvas(const std::string& name, int sortingOrder = 0, Transform* parent = nullptr) {
        RectTransform& rt = createRect(engine, name, parent);
        Canvas& c = rt.gameObject().addComponent<Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }
    // A centred box of `size` at `position` from its parent's centre.
    UiImage& box(Component& parent, const std::string& name, Vec2 position, Vec2 size, Vec4 color = {1, 1, 1, 1}) {
        RectTransform& rt = createRect(engine, name, &parent.transform());
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        UiImage& image = rt.gameObject().addComponent<UiImage>();
        image.color = color;
        return image;
    }
    // The event is queued before the tick so that this tick handles it. A down followed by an up
    // therefore takes two frames.
    void pointer(PointerEvent::Type type, Vec2 position, int id = 0) {
        input().push(PointerEvent{type, id, position});
        engine.tick(1.0 / 60.0);
    }
    void down(Vec2 p, int id = 0) { pointer(PointerEvent::Type::Down, p, id); }
    void move(Vec2 p, int id = 0) { pointer(PointerEvent::Type::Move, p, id); }
    void up(Vec2 p, int id = 0) { pointer(PointerEvent::Type::Up, p, id); }

    // Ticks first, so changes made since the last tick are in the list.
    const DrawList2D& frame() {
        engine.tick(1.0 / 60.0);
        return ui().drawList();
    }

    Engine engine;
};

}  // namespace rs::test
