/*
 * Spawns paper pieces as children of its own rect and moves each with one linear tween that sets
 * position, spin, flip and alpha. Random values are drawn at spawn and captured by value, so
 * overlapping bursts don't disturb each other. A piece is destroyed when its tween completes.
 */
#include "game/screens/UiConfetti.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

void UiConfetti::Play() {
    ++plays_;
    // plays() also counts calls that stop here. An empty colors would make the modulo below divide
    // by zero.
    if (!gameObject().activeInHierarchy() || count <= 0 || colors.empty()) return;
    rs::Engine& e = engine();
    rs::TweenManager& tweens = e.system<rs::TweenManager>();
    const rs::RectTransform* area = gameObject().getComponent<rs::RectTransform>();
    const rs::Vec2 size = area ? area->size() : rs::Vec2(1080, 1920);
    for (int i = 0; i < count; ++i) {
        rs::RectTransform& piece = rs::createRect(e, "Paper", &transform());
        piece.sizeDelta = {e.random().range(18.0f, 30.0f), e.random().range(30.0f, 46.0f)};
        auto& image = piece.gameObject().addComponent<rs::UiImage>();
        image.color = colors[static_cast<size_t>(i) % colors.size()];
        image.raycastTarget = false;
        // From the lower corners up and inwards, then down with a flutter.
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        // With the fallback size, piece 0 starts at (-540, -960) and drifts right, piece 1 at
        // (540, -960) and drifts left.
        const rs::Vec2 from{side * size.x * 0.5f, -size.y * 0.5f};
        const float rise = size.y * e.random().range(0.55f, 0.95f);
        const float across = -side * size.x * e.random().range(0.1f, 0.75f);
        const float spin = e.random().range(360.0f, 900.0f) * side;
        const float wobble = e.random().range(4.0f, 8.0f);
        const float life = duration * e.random().range(0.75f, 1.0f);
        rs::Ref<rs::RectTransform> rect(&piece);
        rs::Ref<rs::UiImage> img(&image);
        const rs::Vec4 color = image.color;
        // The height peaks at t = 0.6 with 0.72 of rise and is still 0.4 of it at t = 1, so the
        // fade ends in mid-air.
        tweens.fromTo<float>(0.0f, 1.0f, life, [=](float t) {
                  if (!rect || !img) return;
                  // Up fast, then falling slower than it rose.
                  const float h = rise * (2.4f * t - 2.0f * t * t);
                  const float x = across * std::sqrt(t) + 30.0f * std::sin(t * wobble * 3.1416f);
                  rect->anchoredPosition = from + rs::Vec2(x, h);
                  rect->transform().setLocalEulerAngles({0, 0, spin * t});
                  rect->transform().setLocalScale({std::cos(t * wobble * 2.0f), 1.0f, 1.0f});
                  img->color = color;
                  // Opaque until t = 0.8, then linear to zero: 0.5 at t = 0.9.
                  img->color.a = t < 0.8f ? 1.0f : 1.0f - (t - 0.8f) / 0.2f;
              })
            .setEase(rs::Ease::Linear)
            .setLink(piece.gameObject())
            .onComplete([rect] {
                if (rect) rect->engine().destroy(rect->gameObject());
            });
    }
}
