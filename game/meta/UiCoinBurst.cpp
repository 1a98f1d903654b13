/*
 * Builds a ring of short-lived coin images under this object and gives each its own tween, which
 * moves, scales and fades it and finally destroys it. Since no coin is kept in a member,
 * overlapping bursts do not disturb each other.
 */
#include "game/meta/UiCoinBurst.h"

#include <cmath>

#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"

void UiCoinBurst::Play() {
    // Counted before the checks, so calls that show nothing are included.
    ++plays_;
    if (!gameObject().activeInHierarchy() || count <= 0) return;
    rs::Engine& e = engine();
    rs::TweenManager& tweens = e.system<rs::TweenManager>();
    for (int i = 0; i < count; ++i) {
        rs::RectTransform& coin = rs::createRect(e, "Coin", &transform());
        coin.sizeDelta = {size, size};
        auto& image = coin.gameObject().addComponent<rs::UiImage>();
        image.setSprite(this->image.get());
        image.raycastTarget = false;
        // Each coin keeps to its own slice of the circle: with 8 coins a slice is 45 degrees, and
        // the random part uses at most 36 of them, so neighbours never swap places.
        const float angle = (i + e.random().range(0.0f, 0.8f)) * 6.2831853f / count;
        const float reach = spread * e.random().range(0.55f, 1.0f);
        const rs::Vec2 to{std::cos(angle) * reach, std::sin(angle) * reach};
        coin.transform().setLocalScale(rs::Vec3(0.4f));
        rs::Ref<rs::RectTransform> rect(&coin);
        rs::Ref<rs::UiImage> img(&image);
        tweens.fromTo<float>(0.0f, 1.0f, duration, [rect, img, to](float t) {
                  if (!rect || !img) return;
                  rect->anchoredPosition = to * t;
                  // The two halves meet at scale 1 when t is 0.3; from there the coin shrinks to
                  // 0.72 at the end.
                  const float pop = t < 0.3f ? 0.4f + 2.0f * t : 1.0f - 0.4f * (t - 0.3f);
                  rect->transform().setLocalScale(rs::Vec3(pop));
                  img->color.a = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
              })
            .setEase(rs::Ease::OutCubic)
            .setLink(coin.gameObject())
            .onComplete([rect] {
                if (rect) rect->engine().destroy(rect->gameObject());
            });
    }
}
