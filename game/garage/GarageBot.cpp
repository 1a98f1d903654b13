#include "game/garage/GarageBot.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/car/Car.h"
#include "game/core/DataManager.h"
#include "game/core/UIManager.h"
#include "game/garage/CanvasBrush.h"
#include "game/garage/CanvasPaintColor.h"
#include "game/garage/CanvasSticker.h"
#include "game/garage/Garage.h"
#include "game/runner/CameraCon.h"

namespace {

// Finger speed while scrubbing and dragging, in screen heights per second.
constexpr float kScrubHeightsPerSecond = 1.4f;
constexpr float kDragHeightsPerSecond = 0.8f;
constexpr int kScrubRows = 7;
constexpr double kBeat = 0.35;
// How long the bot waits for a rewarded button to become usable before it goes on without it.
constexpr double kAdPatience = 3.0;
// A look at a screen that has just opened, before the first move.
constexpr double kLook = 0.8;

// The rect holds a corner in x and y and the size in z and w: {100, 200, 60, 40} has its centre at
// {130, 220}.
rs::Vec2 centreOf(const rs::RectTransform& rect) {
    const rs::Vec4 r = rect.screenRect();
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

class GarageBot : public BotSkill {
public:
    bool act(Autoplayer& bot, double now) override {
        UIManager* ui = UIManager::ins.get();
        if (!ui) return false;
        const int open = ui->IsUICanvasOpened<CanvasBrush>() ? 1 : ui->IsUICanvasOpened<CanvasPaintColor>() ? 2
                         : ui->IsUICanvasOpened<CanvasSticker>() ? 3 : 0;
        if (open != screen_) {
            screen_ = open;
            scrubbing_ = dragging_ = false;
            stickerStep_ = 0;
            adWaitSince_ = -1.0;
            waitUntil_ = now + kLook;
        }
        if (open == 0) return false;
        if (now < waitUntil_) {
            if (bot.fingerDown()) bot.release();
            return true;
        }
        if (open == 1) return scrub(bot, *ui->GetUICanvas<CanvasBrush>(), now);
        if (open == 2) return paint(bot, *ui->GetUICanvas<CanvasPaintColor>(), now);
        return sticker(bot, *ui->GetUICanvas<CanvasSticker>(), now);
    }

private:
    // The overlay being scrubbed, as a box on the screen.
    static bool overlayOnScreen(rs::Vec2& lo, rs::Vec2& hi) {
        const Car* car = Car::cur.get();
        const Garage* garage = Garage::cur.get();
        CameraCon* rig = CameraCon::ins.get();
        if (!car || !rig || !rig->cam) return false;
        // Must pick the same overlay that Garage::Enter made drawable, or the finger would rub a
        // part that holds no dirt to erase.
        rs::GameObject* overlay = garage && garage->isGlassCleaning ? car->glassObject.get() : car->needToBrushObject.get();
        rs::MeshRenderer* r = overlay ? overlay->getComponent<rs::MeshRenderer>() : nullptr;
        if (!r || !r->mesh) return false;
        const rs::Mat4& m = overlay->transform().localToWorldMatrix();
        bool any = false;
        // Projects every vertex rather than the corners of a bounding box, which gives a tight box
        // around the shape as the camera sees it. The caller passes lo and hi without values, so
        // the first vertex sets both.
        for (const rs::Vertex& v : r->mesh->vertices) {
            const rs::Vec3 s = rig->cam->worldToScreenPoint(rs::Vec3(m * rs::Vec4(v.position, 1.0f)));
            const rs::Vec2 p(s.x, s.y);
            lo = any ? glm::min(lo, p) : p;
            hi = any ? glm::max(hi, p) : p;
            any = true;
        }
        // A box with no width or height offers no path to scrub and counts as not found.
        return any && hi.x > lo.x && hi.y > lo.y;
    }

    // Back and forth across the overlay, a row lower each pass, then back up.
    bool scrub(Autoplayer& bot, CanvasBrush& brush, double now) {
        if (!brush.dirtMask || brush.isFinishing) {
            if (bot.fingerDown()) bot.release();
            return bot.fingerDown();
        }
        rs::Vec2 lo, hi;
        if (!overlayOnScreen(lo, hi)) return false;
        // Pulls each side in by 4 percent of the box, which keeps the path off the outermost edge
        // of the overlay.
        const rs::Vec2 margin = (hi - lo) * 0.04f;
        lo += margin;
        hi -= margin;
        const float height = static_cast<float>(bot.engine().system<rs::Screen>().height());
        if (!scrubbing_) {
            // The finger still held from the road lifts first: a new stroke needs a new press.
            if (bot.fingerDown()) {
                bot.release();
                return true;
            }
            scrubbing_ = true;
            pathT_ = 0.0f;
            last_ = now;
            bot.press(pointOnPath(lo, hi, 0.0f));
            return true;
        }
        const float rowLength = hi.x - lo.x;
        // Turns finger speed into rows: at a height of 1000 pixels, 0.1 s covers 140 pixels, which
        // is 0.2 of a row 700 pixels wide. The lower bound of 1 keeps a very narrow box from
        // blowing up the quotient.
        pathT_ += static_cast<float>(now - last_) * kScrubHeightsPerSecond * height / std::max(rowLength, 1.0f);
        last_ = now;
        bot.moveTo(pointOnPath(lo, hi, pathT_));
        return true;
    }

    // t counts rows: row k runs left to right when k is even; after the last row it climbs back.
    static rs::Vec2 pointOnPath(rs::Vec2 lo, rs::Vec2 hi, float t) {
        // With 7 rows the cycle is 12 long. At t = 6.5, k is 6 and f is 0.5, so the finger is
        // halfway across, between row 6 and row 5 on the way up. Pass 11 ends at the left of row
        // 0, exactly where pass 0 begins, so the wrap makes no jump.
        const int rows = 2 * (kScrubRows - 1);
        const float cycle = std::fmod(t, static_cast<float>(rows));
        const int k = static_cast<int>(cycle);
        const float f = cycle - static_cast<float>(k);
        const int row = k < kScrubRows ? k : rows - k;
        const int nextRow = k + 1 < kScrubRows ? k + 1 : rows - k - 1;
        const float x = k % 2 == 0 ? lo.x + (hi.x - lo.x) * f : hi.x - (hi.x - lo.x) * f;
        const float y0 = lo.y + (hi.y - lo.y) * static_cast<float>(row) / (kScrubRows - 1);
        const float y1 = lo.y + (hi.y - lo.y) * static_cast<float>(nextRow) / (kScrubRows - 1);
        // Drifts to the next row along the way, so each pass is a slanted line.
        return {x, y0 + (y1 - y0) * f};
    }

    // One blob at a time from its slot to the box, then the paint button.
    bool paint(Autoplayer& bot, CanvasPaintColor& screen, double now) {
        if (now < waitUntil_) return true;
        if (dragging_) {
            const float height = static_cast<float>(bot.engine().system<rs::Screen>().height());
            const rs::Vec2 to = dragTo_;
            const rs::Vec2 d = to - finger_;
            const float step = static_cast<float>(now - last_) * kDragHeightsPerSecond * height;
            last_ = now;
            // Lands on the target once it is within one step, so the finger cannot overshoot. This
            // also catches a distance of zero before the division below.
            if (glm::length(d) <= step) {
                finger_ = to;
                bot.moveTo(finger_);
                bot.release();
                dragging_ = false;
                waitUntil_ = now + kBeat;
                return true;
            }
            finger_ += d / glm::length(d) * step;
            bot.moveTo(finger_);
            return true;
        }
        if (!screen.pickBox || !screen.pickBox->rect) return false;
        // A finger still down is lifted in a frame of its own, so the drag begins with a fresh
        // press on the blob.
        if (bot.fingerDown()) {
            bot.release();
            return true;
        }
        // Takes the first box still visible. One that stays visible after its drop is dragged
        // again; the paint button is tried only when none is left.
        for (const auto& box : screen.colorBoxList)
            if (box && box->IsVisible && box->gameObject().activeInHierarchy() && box->rect) {
                // Both ends are fixed at the press; finger_ then tracks the position between
                // frames.
                finger_ = centreOf(*box->rect);
                dragTo_ = centreOf(*screen.pickBox->rect);
                bot.press(finger_);
                dragging_ = true;
                last_ = now;
                return true;
            }
        return bot.tapButton(screen.paintButton.get(), now);
    }

    bool sticker(Autoplayer& bot, CanvasSticker& screen, double now) {
        if (now < waitUntil_) return true;
        auto button = [&](size_t i) { return i < screen.buttons.size() ? screen.buttons[i].get() : nullptr; };
        if (stickerStep_ == 0) {
            const DataManager* dm = DataManager::ins.get();
            const bool canPay = dm && dm->gameData.money >= CanvasSticker::kPrice;
            if (bot.tapButton(button(canPay ? 1 : 2), now)) {
                stickerStep_ = 1;
                waitUntil_ = now + kBeat * 3;
                return true;
            }
            // A video that is not ready yet is waited for a while, then the sticker is left.
            if (!canPay && !Autoplayer::usable(button(2))) {
                if (adWaitSince_ < 0) adWaitSince_ = now;
                if (now - adWaitSince_ >= kAdPatience) {
                    stickerStep_ = 1;
                    adWaitSince_ = -1.0;
                }
            }
            return true;
        }
        return bot.tapButton(button(3), now);
    }

    bool scrubbing_ = false;
    float pathT_ = 0.0f;
    double last_ = 0.0;
    bool dragging_ = false;
    rs::Vec2 finger_{0, 0}, dragTo_{0, 0};
    double waitUntil_ = -1.0;
    double adWaitSince_ = -1.0;
    int stickerStep_ = 0;
    int screen_ = 0;  // the garage screen seen last frame: 0 none, 1 brush, 2 paint, 3 sticker
};

}  // namespace

// Each call builds a new skill with its own progress, owned by the caller.
std::unique_ptr<BotSkill> MakeGarageBot() { return std::make_unique<GarageBot>(); }
