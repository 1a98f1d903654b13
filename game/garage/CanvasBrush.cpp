/*
 * Runs a wash in which finger positions become brush stamps in a dirt mask, while the mask's
 * remaining alpha decides when the wash is over. Pointer events reach BrushSurface, pass to the
 * CanvasBrush above it, and go through Paint and StampAt into dirtMask. Separately, update reads
 * the mask back, evaluate sums it, moveBar animates the progress and finish ends the station. Both
 * OnOpenCanvas and Bake are needed for a wash: the first arms isCheck, the second supplies the
 * mask and the time of the first check. OnCloseCanvas drops the mask, which stops painting and
 * checking alike.
 */
#include "game/garage/CanvasBrush.h"

#include "game/meta/CanvasFloatingCurrency.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MaskStamp.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/car/Car.h"
#include "game/core/AssetHolder.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/Timer.h"
#include "game/garage/Cloth.h"
#include "game/garage/Garage.h"
#include "game/runner/CameraCon.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/services/AdsManager.h"
#include "game/track/ProjectileManager.h"

void CanvasBrush::describe(rs::FieldList<CanvasBrush>& f) {
    f.inherit<UICanvasPrime>()
        .field("brushWidth", &CanvasBrush::brushWidth)
        .field("brudhHeight", &CanvasBrush::brudhHeight)
        .field("maxPix", &CanvasBrush::maxPix)
        .field("maxBrushTime", &CanvasBrush::maxBrushTime)
        .field("progImage", &CanvasBrush::progImage)
        .field("bannerRect", &CanvasBrush::bannerRect)
        .field("rootPos", &CanvasBrush::rootPos)
        .field("tarPos", &CanvasBrush::tarPos)
        .field("handObject", &CanvasBrush::handObject);
}

namespace {
// Null when there is no rig or the rig has no camera; callers test for it and skip their work.
rs::Camera* rigCamera() {
    CameraCon* rig = CameraCon::ins.get();
    return rig && rig->cam ? rig->cam.get() : nullptr;
}
rs::RectTransform* soloCard() {
    CanvasGamePlay* hud = CanvasGamePlay::cur.get();
    return hud && hud->soloQRect ? hud->soloQRect.get() : nullptr;
}
// Starts from the card's present scale, so a reversal halfway through carries on without a jump.
// Only x is read, and the result is applied to all axes, so the card is taken to be scaled evenly.
// Without a card an empty tween comes back.
rs::Tween scaleBrushCard(rs::TweenManager& tweens, float to, float seconds) {
    rs::RectTransform* card = soloCard();
    if (!card) return {};
    rs::Ref<rs::RectTransform> ref(card);
    return tweens.fromTo<float>(card->transform().localScale().x, to, seconds, [ref](float s) {
        if (ref) ref->transform().setLocalScale(rs::Vec3(s));
    });
}
}  // namespace

// The banner clears a notch by growing by the unsafe strip.
void CanvasBrush::awake() {
    if (handObject) handObject->setActive(false);
    // This adds to the authored height, so it belongs in awake: repeated in OnOpenCanvas, it would
    // make the banner taller with every opening.
    if (bannerRect && bannerRect->canvas())
        bannerRect->sizeDelta.y += ExtensionMethodUltimate::GetSafeAreaLength(*bannerRect->canvas());
}

void CanvasBrush::onDestroy() { checkPix = {}; }

void CanvasBrush::OnOpenCanvas() {
    // The result is kept so that OnCloseCanvas brings the caption back only if this call reported
    // it as shown.
    levelTextWasShown_ = CanvasFloatingCurrency::ShowLevelText(false);
    // This flag alone starts no check: update also waits for a mask and for timePoint, which Bake
    // sets.
    isCheck = true;
    request_.reset();
    isFinishing = false;
    barValue = 0.0f;
    if (progImage) progImage->fillAmount = 0.0f;
    const Garage* garage = Garage::cur.get();
    // The garage's mode picks the overlay the sponge starts at: the glass or the body dirt.
    const bool glass = garage && garage->isGlassCleaning;
    Cloth* sponge = Cloth::Ensure(engine());
    if (const Car* car = Car::cur.get(); car && sponge)
        if (rs::GameObject* overlay = glass ? car->glassObject.get() : car->needToBrushObject.get())
            if (rs::Camera* camera = rigCamera()) {
                // A point slightly below the overlay's origin is projected to the screen, because
                // SetPos takes the same screen coordinates here as it does from the finger.
                const rs::Vec3 p = camera->worldToScreenPoint(overlay->transform().position() - rs::Vec3(0, kSpongeBelow, 0));
                sponge->Enable(true);
                sponge->SetPos(rs::Vec2(p.x, p.y));
            }
    // The time limit holds the garage of this visit instead of looking up the current one when it
    // fires, so it cannot end a later visit to another garage.
    rs::Ref<Garage> station(Garage::cur.get());
    Timer::ScheduleSupreme(maxBrushTime, [station] {
        if (station) station->ExitGarage();
    });
    // The hint hand waits for the banner: isHandOn turns true when the slide-in completes, and
    // OnDrag hides the hand only while it is true.
    isHandOn = false;
    if (handObject) handObject->setActive(false);
    auto& tweens = engine().system<rs::TweenManager>();
    if (bannerRect) {
        bannerRect->anchoredPosition = rootPos;
        rs::Ref<CanvasBrush> self(this);
        // The previous slide is killed first, since a slide-out still running would write the same
        // anchoredPosition.
        bannerTween_.kill();
        bannerTween_ = tweens.fromTo<rs::Vec2>(rootPos, tarPos, kBannerIn, [self](rs::Vec2 v) {
                                 if (self && self->bannerRect) self->bannerRect->anchoredPosition = v;
                             })
                           .setEase(rs::Ease::OutSine)
                           .setLink(gameObject())
                           .onComplete([self] {
                               if (!self) return;
                               self->isHandOn = true;
                               if (self->handObject) self->handObject->setActive(true);
                           });
    }
    // The solo card shrinks to nothing for the length of the wash; OnCloseCanvas grows it back to
    // 1.
    cardTween_ = scaleBrushCard(tweens, 0.0f, kCardSeconds);
    if (AdsManager* ads = AdsManager::Ins.get()) ads->ShowBanner(false);
    // The wash's water sound loops under the finger; it starts silent on the next frame.
    const AssetHolder* assets = AssetHolder::ins.get();
    const auto index = static_cast<size_t>(SoundType::Watergate);
    // The sound list may be shorter than the enum or hold an empty entry, so both are tested
    // before the clip is used.
    if (assets && index < assets->audioClipSO.soundDatas.size() && assets->audioClipSO.soundDatas[index]) {
        // The source is added on the first opening and reused afterwards; otherwise each opening
        // would leave another one on the object.
        if (!audioSource) audioSource = rs::Ref<rs::AudioSource>(&gameObject().addComponent<rs::AudioSource>());
        audioSource->setClip(assets->audioClipSO.soundDatas[index]);
        audioSource->setLoop(true);
        // Quiet with the rest of the game's sounds when the player turned them off.
        const AudioManager* am = AudioManager::ins.get();
        // The mute state is copied at this moment, so a change made during the wash does not reach
        // this source.
        audioSource->setMute(am && am->SoundAudioSource && am->SoundAudioSource->mute());
        scrubVolume(0.0f);
        rs::Ref<rs::AudioSource> source(audioSource.get());
        Timer::ScheduleFrame([source] {
            if (source) source->play();
        });
    }
}

// The loop keeps playing between strokes and only its volume changes, so a new drag continues the
// sound instead of restarting it.
void CanvasBrush::scrubVolume(float volume) {
    if (audioSource) audioSource->setVolume(volume);
}

void CanvasBrush::Close() {
    // The sponge leaves with the finger; left in the air it would float in front of the camera
    // flying back to the road.
    if (Cloth* sponge = Cloth::cur.get()) sponge->Enable(false);
    // With no banner to slide, or with the screen inactive, there is nothing to wait for and the
    // base class closes it at once.
    if (!bannerRect || !gameObject().activeInHierarchy()) {
        UICanvasPrime::Close();
        return;
    }
    rs::Ref<CanvasBrush> self(this);
    bannerTween_.kill();
    // The slide starts from wherever the banner is, so closing during the slide-in does not jump.
    // The base Close is put off until the slide completes, 0.42 seconds later.
    bannerTween_ = engine()
                       .system<rs::TweenManager>()
                       .fromTo<rs::Vec2>(bannerRect->anchoredPosition, rootPos, kBannerOut,
                                         [self](rs::Vec2 v) {
                                             if (self && self->bannerRect) self->bannerRect->anchoredPosition = v;
                                         })
                       .setEase(rs::Ease::Linear)
                       .setLink(gameObject())
                       .onComplete([self] {
                           if (self) self->UICanvasPrime::Close();
                       });
}

void CanvasBrush::OnCloseCanvas() {
    if (levelTextWasShown_) CanvasFloatingCurrency::ShowLevelText(true);
    cardTween_ = scaleBrushCard(engine().system<rs::TweenManager>(), 1.0f, kCardSeconds);
    // Dropping the mask makes Paint and StampAt return early, and dropping the request leaves
    // update nothing to poll. The next wash therefore needs a new Bake.
    dirtMask.reset();
    request_.reset();
    checkPix = {};
    isCheck = false;
    // A press while the banner slides out can show the sponge again through OnPointerDown, so it
    // is hidden here as well as in Close.
    if (Cloth* sponge = Cloth::cur.get()) sponge->Enable(false);
    if (audioSource) audioSource->stop();
}

// --- Baking ---------------------------------------------------------------------------------

void CanvasBrush::Bake(std::shared_ptr<rs::RenderTexture> dirtTex, std::shared_ptr<rs::Texture> rootTex) {
    dirtMask = std::move(dirtTex);
    // The first check comes 0.242 + 1 = 1.242 seconds after baking; later ones follow
    // checkInterval after the previous result.
    timePoint = engine().time().time + checkInterval + kFirstCheckExtra;
    dirtMaskWidth = dirtMask ? dirtMask->width() : 0;
    dirtMaskHeight = dirtMask ? dirtMask->height() : 0;
    // With the default values a stamp is 64 * 1.72 = 110.08 mask pixels wide and high.
    blitMat = rs::MaskStamp::material(rs::Vec2(brushWidth, brudhHeight) * brushMultiple,
                                      rs::Vec2(static_cast<float>(dirtMaskWidth), static_cast<float>(dirtMaskHeight)));
    meshToDraw = rs::MaskStamp::quad();
    // The longest gap between stamps uses the height before brushMultiple: 64 * 0.25 = 16 pixels.
    // That is far less than the stamp's size, so neighbouring stamps overlap and a stroke has no
    // gaps.
    maxDragDist = brudhHeight * maxBrushDistOnDragPercent;
    // Four bytes per pixel. The size has to equal that of the read-back image, because update
    // ignores an image of any other size.
    checkPix.assign(static_cast<size_t>(dirtMaskWidth) * dirtMaskHeight * 4, 0);
    isSetLAstPos = true;
    // Unset, the bar's full scale is the untouched mask's own dirt.
    if (maxPix <= 0 && rootTex && rootTex->image()) maxPix = static_cast<int>(rs::MaskStamp::alphaSum(*rootTex->image()));
}

// --- The finger -----------------------------------------------------------------------------

void CanvasBrush::OnPointerDown(rs::Vec2 screenPos) {
    // The next stamp begins a new stroke; without this, a line would be drawn from where the
    // finger last lifted. A press alone paints nothing, as stamping starts with OnDrag.
    isSetLAstPos = true;
    if (Cloth* sponge = Cloth::cur.get()) {
        sponge->Enable(true);
        sponge->SetPos(screenPos);
    }
}

void CanvasBrush::OnDrag(rs::Vec2 screenPos) {
    Paint(screenPos);
    scrubVolume(rootVolume);
    if (Cloth* sponge = Cloth::cur.get()) {
        sponge->SetPos(screenPos);
        sponge->Scrub(true);
    }
    if (isHandOn) {
        isHandOn = false;
        if (handObject) handObject->setActive(false);
    }
}

void CanvasBrush::OnEndDrag() {
    scrubVolume(0.0f);
    if (Cloth* sponge = Cloth::cur.get()) sponge->Scrub(false);
}

void CanvasBrush::Paint(rs::Vec2 screenPos) {
    rs::Camera* camera = rigCamera();
    if (!camera || !dirtMask) return;
    const rs::Ray ray = camera->screenPointToRay(screenPos);
    // The mask 1 << 7 restricts the ray to the drawable layer, so other colliders in front of the
    // car do not block the brush.
    const auto hit = engine().system<rs::PhysicsWorld>().raycast(ray.origin, ray.direction,
                                                                 std::numeric_limits<float>::infinity(), 1u << LAYER_DRAWABLE);
    if (hit) {
        StampAt(hit->textureCoord);
        return;
    }
    // A miss matters only while a stroke is open. SlideOff closes the stroke, so further misses
    // draw nothing until the finger is back on the surface.
    if (!isSetLAstPos) SlideOff();
}

void CanvasBrush::SlideOff() {
    rs::Vec2 border;
    // The flag must still be false here, so that StampAt joins the last point to the border. Set
    // earlier, it would leave a lone stamp at the edge. After a single stamp both coordinates are
    // equal, BorderPoint finds no direction and nothing is added.
    if (BorderPoint(lastCoord, curCoord, border)) StampAt(border);
    isSetLAstPos = true;
}

// Left edge for a stroke moving left, right edge moving right (or straight up or down), then the
// bottom edge moving down and the top edge moving up.
bool CanvasBrush::BorderPoint(rs::Vec2 last, rs::Vec2 cur, rs::Vec2& out) {
    // The line is continued past cur in steps of d, and t counts those steps; a negative t would
    // lie behind the finger. From (0.7, 0.7) to (0.8, 0.95), d is (0.1, 0.25). The right edge
    // needs t = 2, where y is 1.45 and outside, so it is rejected. The top edge needs t = 0.2,
    // where x is 0.82, so the result is (0.82, 1).
    const rs::Vec2 d = cur - last;
    auto along = [&](float t) { return cur + d * t; };
    auto inside = [](float v) { return v >= 0.0f && v <= 1.0f; };
    if (d.x < 0.0f && !(last.x < 0.0f && cur.x < 0.0f)) {
        const float t = (0.0f - cur.x) / d.x;
        if (t >= 0.0f && inside(along(t).y)) return out = along(t), true;
    }
    // The test for zero keeps a vertical stroke from dividing by zero; it falls through to the top
    // and bottom edges.
    if (d.x >= 0.0f && d.x != 0.0f && !(last.x > 1.0f && cur.x > 1.0f)) {
        const float t = (1.0f - cur.x) / d.x;
        if (t >= 0.0f && inside(along(t).y)) return out = along(t), true;
    }
    if (d.y > 0.0f && !(last.y > 1.0f && cur.y > 1.0f)) {
        const float t = (1.0f - cur.y) / d.y;
        if (t >= 0.0f && inside(along(t).x)) return out = along(t), true;
    }
    if (d.y < 0.0f && !(last.y < 0.0f && cur.y < 0.0f)) {
        const float t = (0.0f - cur.y) / d.y;
        if (t >= 0.0f && inside(along(t).x)) return out = along(t), true;
    }
    return false;
}

// The texture coordinate is scaled to mask pixels, the unit of lastPos, maxDragDist and the stamp
// position. The 0..1 coordinates are kept beside it for BorderPoint.
int CanvasBrush::StampAt(rs::Vec2 uv) {
    if (!dirtMask || !blitMat) return 0;
    const rs::Vec2 p(uv.x * static_cast<float>(dirtMaskWidth), uv.y * static_cast<float>(dirtMaskHeight));
    // A new stroke starts with lastPos on the point itself, so the distance is 0 and exactly one
    // stamp is drawn.
    if (isSetLAstPos) {
        isSetLAstPos = false;
        lastPos = p;
        curCoord = lastCoord = uv;
    } else {
        lastCoord = curCoord;
        curCoord = uv;
    }
    rs::Renderer& renderer = engine().system<rs::Renderer>();
    // The number of steps is rounded up so that no gap exceeds maxDragDist. For 40 pixels at 16
    // apart, 2.5 becomes 3: stamps fall at one third, two thirds and the end, about 13.3 pixels
    // apart.
    const int n = static_cast<int>(std::ceil(glm::distance(lastPos, p) / maxDragDist));
    int drawn = 0;
    auto draw = [&](rs::Vec2 at) {
        blitMat->setVector(rs::MaskStamp::posId(), rs::Vec4(at, 0, 0));
        renderer.drawMeshNow(dirtMask, *meshToDraw, *blitMat);
        ++drawn;
    };
    for (int i = 1; i < n; ++i) draw(lastPos + (p - lastPos) * (static_cast<float>(i) / static_cast<float>(n)));
    // The end point is drawn outside the loop, so a finger that has not moved, with n = 0, still
    // leaves a stamp.
    draw(p);
    lastPos = p;
    return drawn;
}

// --- Coverage -------------------------------------------------------------------------------

void CanvasBrush::update() {
    // The read-back is polled once a frame instead of waited for, so painting goes on while the
    // copy is under way.
    if (request_) {
        engine().system<rs::Renderer>().device().pollReadbacks();
        if (request_->state() != rs::ReadbackRequest::State::Pending) {
            if (request_->done() && request_->image().pixels.size() == checkPix.size()) checkPix = request_->image().pixels;
            request_.reset();
            evaluate();
        }
    }
    if (isCheck && dirtMask && engine().time().time > timePoint) {
        // An infinite timePoint together with a cleared isCheck keeps to one request at a time.
        // Even if StartCheck sets the flag meanwhile, no second request begins until evaluate sets
        // a new time.
        timePoint = std::numeric_limits<double>::infinity();
        isCheck = false;
        requestCheck();
    }
}

// Needs a mask; update tests for one before calling.
void CanvasBrush::requestCheck() { request_ = engine().system<rs::Renderer>().requestReadback(*dirtMask); }

// The share of dirt removed: with maxPix 10,000,000 and a sum of 127,099 it is about 0.987, which
// is past kBarDone. The subtraction is signed, so a sum above maxPix gives a negative value
// instead of wrapping round. Without a full scale the wash counts as complete.
float CanvasBrush::ProgressFor(uint64_t sum) const {
    if (maxPix <= 0) return 1.0f;
    return static_cast<float>(static_cast<double>(maxPix - static_cast<int64_t>(sum)) / static_cast<double>(maxPix));
}

void CanvasBrush::evaluate() {
    uint64_t sum = 0;
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
    for (size_t i = 3; i < checkPix.size(); i += 4) sum += checkPix[i];
    lastSum = sum;
    // The limit equals roughly 498 fully opaque pixels: 498 * 255 = 126,990 is clean, 499 * 255 =
    // 127,245 is not. While dirt remains, the next check is armed.
    if (sum >= kCleanSum && !checkPix.empty()) {
        isCheck = true;
        timePoint = engine().time().time + checkInterval;
        moveBar(ProgressFor(sum));
        return;
    }
    isCheck = false;
    moveBar(ProgressFor(sum));
    finish();
}

void CanvasBrush::moveBar(float per) {
    barTween_.kill();
    const float from = barValue;
    rs::Ref<CanvasBrush> self(this);
    // averageSpeed is in seconds for a full bar, not a speed: at 2, a change of 0.25 takes 0.5
    // seconds. Starting from the shown value lets a new result take over in mid-movement.
    barTween_ = engine()
                    .system<rs::TweenManager>()
                    .fromTo<float>(0.0f, 1.0f, averageSpeed * std::abs(per - from),
                                   [self, from, per](float v) {
                                       if (!self) return;
                                       self->barValue = from + (per - from) * std::clamp(v, 0.0f, 1.0f);
                                       if (self->progImage) self->progImage->fillAmount = self->barValue;
                                   })
                    .setLink(gameObject());
}

void CanvasBrush::finish() {
    // One wait per opening; a second one would repeat the sound and the sparkles. OnOpenCanvas
    // clears the flag.
    if (isFinishing) return;
    isFinishing = true;
    rs::Ref<CanvasBrush> self(this);
    rs::Ref<Garage> station(Garage::cur.get());
    // A screen closed meanwhile (the time limit) ends the wait without a celebration.
    Timer::ScheduleCondition([self] { return !self || !self->IsOpening() || self->barValue > kBarDone; },
                             [self, station] {
                                 // The wait also ends when the screen is gone or closed, so the
                                 // cause is checked again before celebrating.
                                 if (!self || !self->IsOpening()) return;
                                 if (AudioManager* a = AudioManager::ins.get()) a->PlaySound(SoundType::BlingBling);
                                 // Scrubbed clean, the car's own mud goes with the overlay.
                                 Car::SetDirt(false);
                                 // Sparkles along the clean car, front to back.
                                 if (ProjectileManager* fx = ProjectileManager::ins.get(); fx && Car::cur) {
                                     const rs::Transform& t = Car::cur->transform();
                                     // Offsets in world units along the car's forward axis,
                                     // starting behind its position; the flares sit 1.3 units
                                     // above it.
                                     for (float along : {-1.1f, 0.0f, 1.1f})
                                         fx->Pop(ProjectileType::RayFlare, t.position() + t.forward() * along + rs::Vec3(0, 1.3f, 0));
                                 }
                                 Timer::Schedule(self.get(), kExitAfterBling, [station] {
                                     if (station) station->ExitGarage();
                                 });
                             });
}

// --- The surface ----------------------------------------------------------------------------

CanvasBrush* BrushSurface::screen() const { return gameObject().getComponentInParent<CanvasBrush>(); }

// The screen is looked up on each event instead of being stored, and an event with no CanvasBrush
// above the surface is dropped.
void BrushSurface::onPointerDown(const rs::PointerEventData& e) {
    if (CanvasBrush* s = screen()) s->OnPointerDown(e.position);
}
void BrushSurface::onDrag(const rs::PointerEventData& e) {
    if (CanvasBrush* s = screen()) s->OnDrag(e.position);
}
void BrushSurface::onEndDrag(const rs::PointerEventData&) {
    if (CanvasBrush* s = screen()) s->OnEndDrag();
}
// Release and end of drag share one handler. It only silences the sound and stops the scrubbing,
// so receiving both for one gesture changes nothing more.
void BrushSurface::onPointerUp(const rs::PointerEventData&) {
    if (CanvasBrush* s = screen()) s->OnEndDrag();
}
