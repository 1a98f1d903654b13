/*
 * Turns scene objects about the vertical axis, animates widgets, fits rects to the screen, draws
 * quads over render targets and formats times and names. Immediate and per-frame turns end in
 * SetYaw; the per-frame ones compute one step from the current forward vector and the frame time,
 * so the caller repeats them every frame. Timed animations build a tween on the tween manager and
 * return it for further chaining, and fades, popups and shrinks put their start value in place
 * before the tween runs. The only state kept between calls is one quad mesh, built on first use.
 */
#include "game/core/ExtensionMethodUltimate.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using rs::Tween;
using rs::Vec2;
using rs::Vec3;

// Takes the manager from the engine that owns the transform's object, whereas frameDelta reads the
// current engine.
rs::TweenManager& ExtensionMethodUltimate::tweens(rs::Transform& t) {
    return t.gameObject().engine().system<rs::TweenManager>();
}

void ExtensionMethodUltimate::SetYaw(rs::Transform& transform, float yaw) {
    transform.setEulerAngles({0.0f, yaw, 0.0f});
}

// --- Turning ---------------------------------------------------------------------------------

namespace {
// The yaw towards a point; a point straight above or below keeps the present yaw, since there is
// no way to face it about the vertical axis.
float yawTowards(const rs::Transform& t, const Vec3& target) {
    const Vec3 d = target - t.position();
    if (d.x == 0.0f && d.z == 0.0f) return t.eulerAngles().y;
    // An offset of (1, 0, 0) gives 90 degrees and (0, 0, -1) gives 180. Height plays no part.
    return ExtensionMethodUltimate::YawOf(d);
}

// Unit length, or zero for anything shorter than 1e-5.
Vec3 normalizedOrZero(const Vec3& v) {
    const float len = glm::length(v);
    // Dividing by a zero length would put NaN into the blend and from there into the yaw.
    return len > 1e-5f ? v / len : Vec3(0.0f);
}

float frameDelta() { return static_cast<float>(rs::Engine::current().time().deltaTime); }
}  // namespace

void ExtensionMethodUltimate::LookAtSupreme(rs::Transform& transform, const Vec3& target) {
    SetYaw(transform, yawTowards(transform, target));
}

void ExtensionMethodUltimate::LookAtSupremeDir(rs::Transform& transform, const Vec3& dir) {
    // Without this case atan2(0, 0) would swing the object to yaw 0. SetYaw is still called so
    // that pitch and roll are cleared here too.
    if (dir.x == 0.0f && dir.z == 0.0f) return SetYaw(transform, transform.eulerAngles().y);
    SetYaw(transform, YawOf(dir));
}

// The yaw is worked out once, at the call, so a target that moves during the tween is not
// followed.
Tween ExtensionMethodUltimate::LookAtSupreme(rs::Transform& transform, const Vec3& target, float duration) {
    return tweens(transform)
        .rotate(transform, Vec3(0.0f, yawTowards(transform, target), 0.0f), duration, rs::RotateMode::Shortest)
        .setEase(rs::Ease::OutSine);
}

// Asks for Fast where the overload without a task asks for Shortest, so adding a task to a call
// also changes the rotate mode.
Tween ExtensionMethodUltimate::LookAtSupreme(rs::Transform& transform, const Vec3& target, float duration,
                                             Timer::Task task) {
    Tween t = tweens(transform)
                  .rotate(transform, Vec3(0.0f, yawTowards(transform, target), 0.0f), duration, rs::RotateMode::Fast)
                  .setEase(rs::Ease::OutSine);
    if (task) t.onComplete(std::move(task));
    return t;
}

void ExtensionMethodUltimate::LookAtSupremeLerp(rs::Transform& transform, const Vec3& target, float speed) {
    const Vec3 dir = normalizedOrZero(target - transform.position());
    // With a deltaTime of 0.02 and a speed of 5 the blend is 0.1. The clamp makes a long frame
    // land on the target direction instead of beyond it. A target at the object's own position
    // gives a zero `dir`, which leaves the yaw as it is.
    const float k = std::clamp(frameDelta() * speed, 0.0f, 1.0f);
    LookAtSupremeDir(transform, glm::mix(transform.forward(), dir, k));
}

void ExtensionMethodUltimate::LookAtSupSLerp(rs::Transform& transform, const Vec3& target, float angularSpeed) {
    // The offset can stay unnormalised: the slerp handles length apart from direction, and the yaw
    // does not depend on length.
    LookAtSupSLerpDir(transform, target - transform.position(), angularSpeed);
}

void ExtensionMethodUltimate::LookAtSupSLerpDir(rs::Transform& transform, const Vec3& dir, float angularSpeed) {
    // The turn is measured in three dimensions but only its yaw is applied, so a target above or
    // below spends part of each step on pitch that SetYaw then drops.
    LookAtSupremeDir(transform, SlerpDirSupreme(transform.forward(), dir, angularSpeed));
}

Vec3 ExtensionMethodUltimate::SlerpDirSupreme(const Vec3& from, const Vec3& to, float angularSpeed) {
    return SlerpDirSupreme(from, to, angularSpeed, frameDelta());
}

// Works on the angle between the vectors: find it in degrees, take the fraction this step covers,
// rotate about the axis square to both, then scale to the blended length.
Vec3 ExtensionMethodUltimate::SlerpDirSupreme(const Vec3& from, const Vec3& to, float angularSpeed, float deltaTime) {
    const float la = glm::length(from), lb = glm::length(to);
    float angle = 0.0f;
    // The clamp keeps rounding from pushing the cosine past 1, where acos gives NaN. If either
    // vector is zero the angle stays 0 and `to` is returned at once.
    if (la * lb >= 1e-15f) angle = std::acos(std::clamp(glm::dot(from, to) / (la * lb), -1.0f, 1.0f)) * Rad2Deg;
    // Already aligned (or nothing to turn): the fraction would divide by zero.
    if (angle <= 0.0f) return to;
    // For (0, 0, 1) towards (1, 0, 0), 90 degrees apart, at 180 degrees per second over 0.1 s, the
    // step is 18 degrees and t is 0.2. The upper clamp stops the turn at `to`; the lower one makes
    // a negative speed stand still.
    const float t = std::clamp(deltaTime * angularSpeed / angle, 0.0f, 1.0f);
    // Reached only when one vector is tiny and the other long enough for their product to pass the
    // test above. The tiny one has no usable direction, so the two are blended in a straight line.
    if (la < 1e-15f || lb < 1e-15f) return glm::mix(from, to, t);

    // Turn the direction, blend the length.
    const Vec3 a = from / la, b = to / lb;
    // Back to radians, which glm::angleAxis expects.
    const float theta = angle / Rad2Deg;
    Vec3 axisOfTurn = glm::cross(a, b);
    if (glm::length(axisOfTurn) < 1e-6f) {
        // Opposite directions: any axis square to `a` will do; take the one nearest the vertical,
        // so a level direction turns level.
        axisOfTurn = rs::axis::up - a * glm::dot(a, rs::axis::up);
        // `a` is itself vertical here, so removing its share from the up axis left nothing; the
        // right axis is square to it.
        if (glm::length(axisOfTurn) < 1e-6f) axisOfTurn = rs::axis::right - a * glm::dot(a, rs::axis::right);
    }
    const Vec3 dir = glm::angleAxis(theta * t, glm::normalize(axisOfTurn)) * a;
    // Lengths 1 and 3 at t = 0.5 give a result of length 2, whatever the angle turned.
    return dir * (la + (lb - la) * t);
}

// --- Widget and object animations ------------------------------------------------------------

Tween ExtensionMethodUltimate::FadeColorAlpha(rs::Graphic& image, float start, float end, float time, rs::Ease ease,
                                              Timer::Task task) {
    // Shows the start value now, so the old alpha is not left visible until the tween's first
    // update.
    image.setAlpha(start);
    // The setter runs on later frames, so it holds a Ref and tests it before touching the graphic.
    rs::Ref<rs::Graphic> ref(&image);
    Tween t = image.engine()
                  .system<rs::TweenManager>()
                  .fromTo<float>(start, end, time,
                                 [ref](float a) {
                                     if (ref) ref->setAlpha(a);
                                 })
                  .setEase(ease)
                  .setLink(image.gameObject());
    if (task) t.onComplete(std::move(task));
    return t;
}

void ExtensionMethodUltimate::SetAlpha(rs::Graphic& image, float value) { image.setAlpha(value); }

namespace {
Tween popup(rs::Transform& transform, float duration, float scale, rs::TweenManager& tm) {
    transform.setLocalScale(Vec3(0.0f));
    return tm.scale(transform, scale, duration).onComplete([&transform] { transform.setLocalScale(Vec3(1.0f)); });
}
Tween shrink(rs::Transform& transform, float duration, float scale, rs::TweenManager& tm) {
    // The present scale is ignored, so pass the scale the object already has if it must not jump
    // at the start.
    transform.setLocalScale(Vec3(scale));
    return tm.scale(transform, 0.0f, duration).onComplete([&transform] { transform.setLocalScale(Vec3(0.0f)); });
}
}  // namespace

Tween ExtensionMethodUltimate::Popup(rs::Transform& transform, float duration, float scale) {
    return popup(transform, duration, scale, tweens(transform)).setEase(rs::Ease::OutSine);
}

Tween ExtensionMethodUltimate::Popup(rs::Transform& transform, float duration, float scale,
                                     const rs::AnimationCurve& curve) {
    return popup(transform, duration, scale, tweens(transform)).setEase(curve);
}

Tween ExtensionMethodUltimate::Shrink(rs::Transform& transform, float duration, float scale) {
    return shrink(transform, duration, scale, tweens(transform)).setEase(rs::Ease::OutSine);
}

Tween ExtensionMethodUltimate::Shrink(rs::Transform& transform, float duration, float scale,
                                      const rs::AnimationCurve& curve) {
    return shrink(transform, duration, scale, tweens(transform)).setEase(curve);
}

namespace {
// Runs between 0 and 1 whatever alpha the group had: 1 - from is the opposite end, so fading in
// goes 0 to 1 and fading out 1 to 0. The choice of unscaled time is left to the callers.
Tween fadeGroup(rs::CanvasGroup& group, bool isFadeToOne, float duration) {
    const float from = isFadeToOne ? 0.0f : 1.0f;
    group.alpha = from;
    rs::Ref<rs::CanvasGroup> ref(&group);
    return group.engine()
        .system<rs::TweenManager>()
        .fromTo<float>(from, 1.0f - from, duration,
                       [ref](float a) {
                           if (ref) ref->alpha = a;
                       })
        .setEase(isFadeToOne ? rs::Ease::OutSine : rs::Ease::InSine)
        .setLink(group.gameObject());
}
}  // namespace

Tween ExtensionMethodUltimate::Fade(rs::CanvasGroup& group, bool isFadeToOne, float duration) {
    return fadeGroup(group, isFadeToOne, duration).setUnscaled();
}

Tween ExtensionMethodUltimate::Fade(rs::CanvasGroup& group, bool isFadeToOne, float duration, Timer::Task task) {
    // No setUnscaled here, and that holds even when an empty task is passed: choosing this
    // overload is what ties the fade to game time.
    Tween t = fadeGroup(group, isFadeToOne, duration);
    if (task) t.onComplete(std::move(task));
    return t;
}

Tween ExtensionMethodUltimate::DropDownTo(rs::RectTransform& rectTransform, float targetHeight, float duration) {
    rs::Ref<rs::RectTransform> ref(&rectTransform);
    return rectTransform.engine()
        .system<rs::TweenManager>()
        .to<float>([ref] { return ref ? ref->size().y : 0.0f; },
                   [ref](float h) {
                       // The width is read again on each step, so a width changed by other code
                       // during the animation is kept.
                       if (ref) ref->setSize({ref->size().x, h});
                   },
                   targetHeight, duration)
        .setEase(rs::Ease::OutSine)
        .setLink(rectTransform.gameObject());
}

Tween ExtensionMethodUltimate::PopingCHange(rs::Transform& transform, Timer::Task task) {
    // The scale at the call counts as the resting scale that the way up returns to, so call this
    // while no other scale animation runs on the object. A scale of 2 goes to 1.88 in 0.24 s, the
    // task runs, then it returns to 2 in 0.18 s.
    const Vec3 stored = transform.localScale();
    rs::Ref<rs::GameObject> object(&transform.gameObject());
    return tweens(transform)
        .scale(transform, stored * 0.94f, 0.24)
        .setEase(rs::Ease::Linear)
        .onComplete([object, stored, task = std::move(task)] {
            if (task) task();
            // The task may have destroyed the object.
            if (!object || object->destroying()) return;
            rs::Transform& t = object->transform();
            tweens(t).scale(t, stored, 0.18).setEase(rs::Ease::OutSine);
        });
}

Tween ExtensionMethodUltimate::FuckingDissapear(rs::Transform& transform, Timer::Task task) {
    rs::GameObject& object = transform.gameObject();
    return tweens(transform)
        .scale(transform, 0.0f, DISAPPEAR_TIME)
        .setEase(rs::Ease::Linear)
        .onComplete([&object, task = std::move(task)] {
            // Deactivating comes before the task, so a task that activates the object again is not
            // undone. The scale stays at 0, so reusing the object needs its scale set again.
            object.setActive(false);
            if (task) task();
        });
}

Tween ExtensionMethodUltimate::FuckingDissapear(rs::GameObject& object, Timer::Task task) {
    return FuckingDissapear(object.transform(), std::move(task));
}

Tween ExtensionMethodUltimate::FuckingDissapear(rs::Component& component, Timer::Task task) {
    return FuckingDissapear(component.transform(), std::move(task));
}

void ExtensionMethodUltimate::ClearAllChild(rs::Transform& transform) {
    // The loop ends only because destroyImmediate removes the child before childCount is read
    // again; a deferred destroy would keep it running forever.
    rs::Engine& e = transform.gameObject().engine();
    while (transform.childCount() > 0) e.destroyImmediate(transform.child(transform.childCount() - 1)->gameObject());
}

void ExtensionMethodUltimate::SetPositionAndRotationPrime(rs::Transform& transform, const rs::Transform& target) {
    transform.setPositionAndRotation(target.position(), target.rotation());
}

void ExtensionMethodUltimate::SetParentWithMultiParetn(rs::Transform& transform, rs::Transform& target,
                                                       bool isWorldPositionStay) {
    std::vector<rs::Transform*> chain{&target};
    // The limit of 11 counts `target` itself, so a deeper hierarchy loses its outermost ancestors,
    // not the nearest ones.
    for (rs::Transform* p = target.parent(); p && chain.size() < 11; p = p->parent()) chain.push_back(p);
    // With `target` C under B under A, the parent is set to A, then B, then C.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) transform.setParent(*it, isWorldPositionStay);
}

// --- Screen ----------------------------------------------------------------------------------

float ExtensionMethodUltimate::GetSafeAreaLength(const rs::Canvas& canvas) {
    const rs::Screen& screen = canvas.engine().system<rs::Screen>();
    const float scale = canvas.scaleFactor();
    // A canvas with no scale yet would cause a division by zero. Otherwise, a screen height of
    // 2400, a safeArea().w of 2280 and a scale of 2 give 60 units.
    if (scale <= 0.0f) return 0.0f;
    return (static_cast<float>(screen.height()) - screen.safeArea().w) / scale;
}

void ExtensionMethodUltimate::SafeAreaAdaption(rs::RectTransform& rect, const rs::Canvas& canvas) {
    // Relative to the present position, so every call moves the rect further down: apply it once
    // per layout.
    rect.anchoredPosition.y -= GetSafeAreaLength(canvas);
}

void ExtensionMethodUltimate::SafeAreaParentAdoption(rs::RectTransform& rect, const rs::Canvas& canvas) {
    // Sets the top offset outright, so unlike SafeAreaAdaption it can be repeated, but it replaces
    // any top offset set before.
    rect.setOffsetMax({rect.offsetMax().x, -GetSafeAreaLength(canvas)});
}

float ExtensionMethodUltimate::GetNewScreenRatioToRootScreenOffset(float offset) {
    constexpr float kRootRatio = 1.7777778f;
    const rs::Screen& screen = rs::Engine::current().system<rs::Screen>();
    if (screen.width() <= 0) return 0.0f;
    const float ratio = static_cast<float>(screen.height()) / static_cast<float>(screen.width());
    // A 1080 by 2400 screen has ratio 2.222, so an offset of 100 becomes 125. At exactly 16:9 the
    // result is 0, and just above it starts at about the full offset instead of growing from 0.
    return ratio > kRootRatio ? ratio / kRootRatio * offset : 0.0f;
}

Vec2 ExtensionMethodUltimate::ToCanvasPos(const rs::RectTransform& canvasRect, const Vec3& worldPos) {
    // The camera tagged "MainCamera" if there is one, else the first enabled camera.
    const rs::Camera* camera = nullptr;
    for (const rs::Camera* c : canvasRect.engine().system<rs::Renderer>().cameras()) {
        if (!camera) camera = c;
        if (c->gameObject().compareTag("MainCamera")) {
            camera = c;
            break;
        }
    }
    if (!camera) return {0, 0};
    const Vec3 vp = camera->worldToViewportPoint(worldPos);
    // For a 1000 by 2000 canvas, viewport point (0.75, 0.25) becomes (750, 1500) from the bottom
    // left, then (250, 500) from the centre.
    const Vec2 size = canvasRect.size();
    // Viewport y runs down from the top; canvas y runs up.
    return Vec2(vp.x, 1.0f - vp.y) * size - size * 0.5f;
}

namespace {
void fillQuad(rs::Mesh& mesh, bool indexInDepth) {
    // Corners in drawing order with their texture coordinates; the index variant tags them 2, 0, 1, 3.
    static constexpr Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static constexpr float cornerIndex[4] = {2, 0, 1, 3};
    // Everything the mesh held is replaced, so the same mesh can be filled again on each draw
    // without growing.
    mesh.vertices.clear();
    for (int i = 0; i < 4; ++i) {
        rs::Vertex v;
        v.position = Vec3(corners[i], indexInDepth ? cornerIndex[i] : 0.0f);
        v.normal = Vec3(0, 0, -1);
        v.uv = corners[i];
        mesh.vertices.push_back(v);
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    mesh.indices = {0, 1, 2, 0, 2, 3};
    // Ranges left from earlier contents would no longer match these six indices.
    mesh.submeshes.clear();
    mesh.touch();
}

void drawQuad(const std::shared_ptr<rs::RenderTexture>& target, const rs::Material& material, const rs::Mesh& mesh) {
    // The unit square fills the target; the depth range leaves room for the corner indices.
    const rs::Mat4 projection = glm::orthoLH_NO(0.0f, 1.0f, 0.0f, 1.0f, -10.0f, 10.0f);
    // The other two matrices are identity, so the 0 to 1 corners reach the projection unchanged.
    // It divides depth by 10: corner index 3 arrives as 0.3.
    rs::Engine::current().system<rs::Renderer>().drawMeshNow(target, mesh, material, rs::Mat4(1.0f), 0,
                                                             rs::Mat4(1.0f), projection);
}
}  // namespace

void ExtensionMethodUltimate::DrawFullQuad(const std::shared_ptr<rs::RenderTexture>& target,
                                           const rs::Material& material) {
    // Built on the first call and shared by all later ones, which works because its contents never
    // depend on the arguments.
    static const std::shared_ptr<rs::Mesh> quad = [] {
        auto m = std::make_shared<rs::Mesh>();
        fillQuad(*m, false);
        return m;
    }();
    drawQuad(target, material, *quad);
}

void ExtensionMethodUltimate::DrawFullQuadIndex(const std::shared_ptr<rs::RenderTexture>& target,
                                                const rs::Material& material, rs::Mesh& mesh) {
    // Refilled on every call, so pass a mesh kept for this purpose: its earlier contents are lost.
    fillQuad(mesh, true);
    drawQuad(target, material, mesh);
}

// --- Text ------------------------------------------------------------------------------------

std::string ExtensionMethodUltimate::ToTimeFormatPro(std::chrono::seconds span) {
    // A countdown that has run out reads zero rather than a negative time.
    const long long s = std::max<long long>(0, span.count());
    char buf[48];
    // 3725 seconds reads "1:02:05" and 90000 reads "25:00:00".
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

std::string ExtensionMethodUltimate::ToTimeFormatSpin(std::chrono::seconds span) {
    const long long s = std::max<long long>(0, span.count());
    char buf[48];
    // 3725 seconds reads "62m05s". Two digits are a minimum, so 100 minutes or more simply widens
    // the text.
    std::snprintf(buf, sizeof buf, "%02lldm%02llds", s / 60, s % 60);
    return buf;
}

std::string ExtensionMethodUltimate::ToFormattedText(std::string_view value) {
    std::string out;
    // The worst case is all capitals, where each character brings one space, so twice the size
    // avoids regrowth.
    out.reserve(value.size() * 2);
    for (char c : value) {
        // The cast matters because isupper is undefined for negative char values. Each capital
        // gets its own space, so "HPBar" reads "H P Bar"; the space before a leading capital is
        // trimmed below.
        if (std::isupper(static_cast<unsigned char>(c))) out += ' ';
        out += c;
    }
    const auto first = out.find_first_not_of(" \t\n\r");
    // Empty or blank input ends here; substr would throw if given npos as its start.
    if (first == std::string::npos) return {};
    const auto last = out.find_last_not_of(" \t\n\r");
    return out.substr(first, last - first + 1);
}
