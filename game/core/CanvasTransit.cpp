/*
 * Hides the view behind a patterned material, runs a callback while it is covered, then reveals
 * the view again. Opening the canvas resets the cover and fits the pattern to the screen; the
 * transit then chains two tweens through completion callbacks, both driving the same material
 * value. The material must exist before either step, so it is created on waking unless one was
 * already set.
 */
#include "game/core/CanvasTransit.h"

#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Timer.h"
#include "game/core/Variables.h"

void CanvasTransit::awake() {
    if (!transitMat) transitMat = rs::Material::create("Unlit");
}

// Finds the greatest common divisor by repeated subtraction: 1080 by 1920 reaches 120 in six steps
// and gives a tiling of 9 by 16. A zero or negative side leaves no divisor and returns false.
bool CanvasTransit::TilingFor(int width, int height, rs::Vec4& st) {
    int a = width, b = height;
    int steps = 0;
    while (a != b && a > 0 && b > 0) {
        if (++steps > 100) return false;
        if (a > b)
            a -= b;
        else
            b -= a;
    }
    const int g = (a > 0 && b > 0) ? a : 0;
    if (g == 0) return false;
    rs::Vec4 v = st;
    v.x = static_cast<float>(rs::roundHalfEven(static_cast<double>(width) / g));
    v.y = static_cast<float>(rs::roundHalfEven(static_cast<double>(height) / g));
    // At most two doublings: 768 by 1024 reduces to 3 by 4, then becomes 6 by 8 and 12 by 16.
    for (int doubling = 0; doubling < 2 && (v.y < 12 || v.x < 7); ++doubling) v *= 2.0f;
    st = v;
    return true;
}

void CanvasTransit::OnOpenCanvas() {
    transitMat->setFloat(Variables::FLOAT, 0.0f);
    const rs::Screen& screen = engine().system<rs::Screen>();
    if (!TilingFor(screen.width(), screen.height(), defalutST)) return;
    transitMat->setVector(Variables::MAIN_TEX_ST, defalutST);
}

void CanvasTransit::MakeTransit(std::function<void()> onDone) {
    transitMat->setFloat(Variables::FLOAT_2, 0.0f);
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    std::shared_ptr<rs::Material> mat = transitMat;
    rs::Ref<CanvasTransit> self(this);
    cover_ = tweens.fromTo<float>(0.0f, kCovered, 0.78, [mat](float v) { mat->setFloat(Variables::FLOAT, v); })
                 .setEase(rs::Ease::Linear)
                 .setLink(gameObject())
                 .onComplete([self, mat, onDone] {
                     mat->setFloat(Variables::FLOAT_2, 1.0f);
                     if (onDone) onDone();
                     // The callback may destroy this canvas, so it is checked again a frame later;
                     // the material is held by its own shared pointer.
                     Timer::ScheduleFrame([self, mat] {
                         if (!self) return;
                         self->engine()
                             .system<rs::TweenManager>()
                             .fromTo<float>(kCovered, 0.0f, 0.72, [mat](float v) { mat->setFloat(Variables::FLOAT, v); })
                             .setEase(rs::Ease::Linear)
                             .setLink(self->gameObject())
                             .onComplete([self] {
                                 if (self) self->Close();
                             });
                     });
                 });
}
