#pragma once
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Timer.h"

namespace rs {
class CanvasGroup;
class Graphic;
class Canvas;
class RectTransform;
class Material;
class Mesh;
class RenderTexture;
}  // namespace rs

// Shared constant vectors, plus two scratch ones.
struct Vector3Pot {
    static inline const rs::Vec3 one{1, 1, 1};
    static inline const rs::Vec3 zero{0, 0, 0};
    static inline const rs::Vec3 up{0, 1, 0};
    static inline const rs::Vec3 right{1, 0, 0};
    static inline const rs::Vec3 forward{0, 0, 1};
    static inline rs::Vec3 tempVector3{0, 0, 0};
    static inline rs::Vec3 freeVec{0, 0, 0};

    static rs::Vec3 GetVector3(float x, float y, float z) {
        tempVector3 = {x, y, z};
        return tempVector3;
    }
};

// One array of content, so that arrays of arrays can be authored.
template <class T>
struct ArrayPrime {
    std::vector<T> parts;

    static void describe(rs::FieldList<ArrayPrime>& f) { f.field("parts", &ArrayPrime::parts); }

    T& operator[](int index) { return parts.at(index); }
    const T& operator[](int index) const { return parts.at(index); }
};

// Rows of ArrayPrime; m(x, y) reads cars[x].parts[y].
template <class T>
struct MatrixPrime {
    std::vector<ArrayPrime<T>> cars;

    static void describe(rs::FieldList<MatrixPrime>& f) { f.field("cars", &MatrixPrime::cars); }

    T& operator()(int x, int y) { return cars.at(x).parts.at(y); }
    const T& operator()(int x, int y) const { return cars.at(x).parts.at(y); }
    // Dimension 0 is the number of rows; any other is the length of row 0.
    int GetLength(int dimension) const {
        if (dimension == 0) return static_cast<int>(cars.size());
        return cars.empty() ? 0 : static_cast<int>(cars[0].parts.size());
    }
};

// Small operations on scene objects, widgets and numbers. Animated ones run on the engine's tween
// manager and run their task, when given one, as the animation completes.
class ExtensionMethodUltimate {
public:
    static constexpr float Rad2Deg = 57.29578f;

    // --- Turning about the vertical axis (pitch and roll become 0) -------------------------------

    // Yaw that faces along `dir`: atan2(dx, dz) in degrees.
    static float YawOf(const rs::Vec3& dir) { return std::atan2(dir.x, dir.z) * Rad2Deg; }

    static void LookAtSupreme(rs::Transform& transform, const rs::Vec3& target);
    static void LookAtSupremeDir(rs::Transform& transform, const rs::Vec3& dir);
    // Shortest way round, out-sine.
    static rs::Tween LookAtSupreme(rs::Transform& transform, const rs::Vec3& target, float duration);
    // Each Euler axis the short way round, out-sine; `task` runs on completion.
    static rs::Tween LookAtSupreme(rs::Transform& transform, const rs::Vec3& target, float duration,
                                   Timer::Task task);
    // One frame of a blend of the forward vector towards the target by deltaTime × speed.
    static void LookAtSupremeLerp(rs::Transform& transform, const rs::Vec3& target, float speed);
    // One frame of a turn towards the target at `angularSpeed` degrees per second.
    static void LookAtSupSLerp(rs::Transform& transform, const rs::Vec3& target, float angularSpeed);
    static void LookAtSupSLerpDir(rs::Transform& transform, const rs::Vec3& dir, float angularSpeed);
    // `from` turned towards `to` by deltaTime × angularSpeed degrees (never past `to`).
    static rs::Vec3 SlerpDirSupreme(const rs::Vec3& from, const rs::Vec3& to, float angularSpeed);
    // The same with the step's seconds given.
    static rs::Vec3 SlerpDirSupreme(const rs::Vec3& from, const rs::Vec3& to, float angularSpeed, float deltaTime);

    // --- Widget and object animations -----------------------------------------------------------

    static rs::Tween FadeColorAlpha(rs::Graphic& image, float start, float end, float time, rs::Ease ease,
                                    Timer::Task task = nullptr);
    static void SetAlpha(rs::Graphic& image, float value);
    // From scale 0 to `scale`, then exactly (1,1,1).
    static rs::Tween Popup(rs::Transform& transform, float duration, float scale);
    static rs::Tween Popup(rs::Transform& transform, float duration, float scale, const rs::AnimationCurve& curve);
    // From `scale` to exactly 0.
    static rs::Tween Shrink(rs::Transform& transform, float duration, float scale);
    static rs::Tween Shrink(rs::Transform& transform, float duration, float scale, const rs::AnimationCurve& curve);
    // Fading in (to one) eases out-sine, fading out in-sine. Without a task it runs on unscaled
    // time, so it plays while the game is paused.
    static rs::Tween Fade(rs::CanvasGroup& group, bool isFadeToOne, float duration);
    static rs::Tween Fade(rs::CanvasGroup& group, bool isFadeToOne, float duration, Timer::Task task);
    static rs::Tween DropDownTo(rs::RectTransform& rectTransform, float targetHeight, float duration);
    // A press: down to 94 % of the scale, `task`, back up. Returns the way down.
    static rs::Tween PopingCHange(rs::Transform& transform, Timer::Task task);
    // Scales a used object to nothing in 0.32 s, then deactivates it and runs `task`.
    static rs::Tween FuckingDissapear(rs::Transform& transform, Timer::Task task = nullptr);
    static rs::Tween FuckingDissapear(rs::GameObject& object, Timer::Task task = nullptr);
    static rs::Tween FuckingDissapear(rs::Component& component, Timer::Task task = nullptr);
    static constexpr float DISAPPEAR_TIME = 0.32f;

    static void ResetAllAnimatorTriggers(rs::Animator& animator) { animator.ResetAllTriggers(); }
    // Destroys every child at once, last first.
    static void ClearAllChild(rs::Transform& transform);
    static void SetPositionAndRotationPrime(rs::Transform& transform, const rs::Transform& target);
    // Re-parents through `target`'s ancestors (up to 10), outermost first, ending on `target`.
    static void SetParentWithMultiParetn(rs::Transform& transform, rs::Transform& target, bool isWorldPositionStay);

    // --- Screen ---------------------------------------------------------------------------------

    // What the safe area leaves out of the screen's height, in canvas units.
    static float GetSafeAreaLength(const rs::Canvas& canvas);
    static void SafeAreaAdaption(rs::RectTransform& rect, const rs::Canvas& canvas);
    static void SafeAreaParentAdoption(rs::RectTransform& rect, const rs::Canvas& canvas);
    // Taller than 16:9: offset × (height/width ÷ 16/9); otherwise 0.
    static float GetNewScreenRatioToRootScreenOffset(float offset);
    // A world point through the main camera into `canvasRect`'s local units, centred; (0, 0)
    // without a camera.
    static rs::Vec2 ToCanvasPos(const rs::RectTransform& canvasRect, const rs::Vec3& worldPos);
    // One quad over the whole of `target`, texture coordinates (0,0) to (1,1).
    static void DrawFullQuad(const std::shared_ptr<rs::RenderTexture>& target, const rs::Material& material);
    // The same, with each corner's index (2, 0, 1, 3 in drawing order) in its vertex depth; the
    // quad is built into `mesh`.
    static void DrawFullQuadIndex(const std::shared_ptr<rs::RenderTexture>& target, const rs::Material& material,
                                  rs::Mesh& mesh);

    // --- Text and collections -------------------------------------------------------------------

    // "H:MM:SS", hours unpadded (whole days count as hours).
    static std::string ToTimeFormatPro(std::chrono::seconds span);
    // "MMmSSs" (whole hours count as minutes).
    static std::string ToTimeFormatSpin(std::chrono::seconds span);
    // "CarBodyPart" reads "Car Body Part".
    static std::string ToFormattedText(std::string_view value);
    template <rs::NamedEnum E>
    static std::string ToFormattedText(E value) {
        for (const auto& n : enumNames(value))
            if (n.value == value) return ToFormattedText(n.name);
        return {};
    }
    // A uniformly random element; the list must not be empty.
    template <class T>
    static T& GetRandom(std::vector<T>& list) {
        return list.at(rs::Engine::current().random().range(0, static_cast<int>(list.size())));
    }
    template <class T>
    static const T& GetRandom(const std::vector<T>& list) {
        return list.at(rs::Engine::current().random().range(0, static_cast<int>(list.size())));
    }

    template <class T, size_t N>
    static T& GetRandom(std::array<T, N>& array) {
        static_assert(N > 0, "no element to pick");
        return array[rs::Engine::current().random().range(0, static_cast<int>(N))];
    }

private:
    static rs::TweenManager& tweens(rs::Transform& t);
    static void SetYaw(rs::Transform& transform, float yaw);
};
