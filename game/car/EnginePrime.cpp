/*
 * Gives the current car a looping engine hum and moves its pitch as the car speeds up or slows
 * down. onEnable picks the clip for the car type and starts at the lowest pitch. PitchUp raises it
 * and sets a deadline, after which update lets it settle to neutral, while PitchDown cancels that
 * deadline. These glides share changeTween, so a new one replaces the one before.
 */
#include "game/car/EnginePrime.h"

#include <algorithm>
#include <string>

#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/core/DataManager.h"
#include "game/core/Timer.h"

namespace {
// Every partial completes whole cycles in the loop (multiples of 2.5 Hz), so it has no seam.
constexpr double kLoopSeconds = 0.4;
// By car type: Sedan, Truck, Bike, OptimusPrime, Porsche, Jeep, Lamboghini.
constexpr float kBaseHz[] = {110.0f, 82.5f, 147.5f, 72.5f, 130.0f, 95.0f, 160.0f};

// The fundamental carries the note; the second and third harmonics stay small enough that the
// wave still crosses zero twice a cycle, which keeps the note measurable from a recording.
std::vector<float> hum(float hz) {
    using namespace rs::synth;
    // 110 Hz over 0.4 seconds is 44 whole cycles and 82.5 Hz is 33, so the end of the loop meets
    // its start.
    Buffer out = tone(Waveform::Sine, hz, kLoopSeconds);
    mixInto(out, tone(Waveform::Sine, 2 * hz, kLoopSeconds), 0.32f);
    mixInto(out, tone(Waveform::Sine, 3 * hz, kLoopSeconds), 0.08f);
    // A slow throb: the cylinders firing unevenly.
    const Buffer throb = tone(Waveform::Sine, 12.5f, kLoopSeconds);
    // The throb runs from -1 to 1, so the gain moves between 0.64 and 1.0 and never flips the
    // wave. At 12.5 Hz it fits the loop five times.
    for (size_t i = 0; i < out.size() && i < throb.size(); ++i) out[i] *= 0.82f + 0.18f * throb[i];
    // Done last, because the mixing and the throb both change the level.
    normalize(out, 0.55f);
    return out;
}
}  // namespace

float EnginePrime::BaseFrequency(int carType) {
    const int n = static_cast<int>(std::size(kBaseHz));
    // Types outside the table use its nearest end: -1 gives 110 Hz and 9 gives 160 Hz.
    return kBaseHz[std::clamp(carType, 0, n - 1)];
}

std::vector<std::shared_ptr<const rs::AudioClip>> EnginePrime::MakeEngineSounds() {
    std::vector<std::shared_ptr<const rs::AudioClip>> clips;
    for (size_t k = 0; k < std::size(kBaseHz); ++k) {
        const float hz = kBaseHz[k];
        // The clip gets a function that makes its samples, so hz is captured by value to outlive
        // the loop. Clip order follows the table and so the car type.
        clips.push_back(std::make_shared<rs::AudioClip>("engine_" + std::to_string(k), [hz] { return hum(hz); }));
    }
    return clips;
}

void EnginePrime::awake() {
    Cur = rs::Ref<EnginePrime>(this);
    // Clips and a source that are already set are kept; the generated ones only fill gaps.
    if (carEngineSound.empty()) carEngineSound = MakeEngineSounds();
    if (!audioSource) {
        rs::GameObject& child = engine().createGameObject("EngineSource", &transform());
        audioSource = rs::Ref<rs::AudioSource>(&child.addComponent<rs::AudioSource>());
    }
    audioSource->setLoop(true);
}

void EnginePrime::onDestroy() {
    // A newer instance may have taken Cur by now and must keep it.
    if (Cur.get() == this) Cur = {};
}

double EnginePrime::now() const { return engine().time().time; }

void EnginePrime::onEnable() {
    if (!audioSource) return;
    const GameData* record = DataManager::ins ? &DataManager::ins->gameData : nullptr;
    // Without saved data the car counts as a Sedan with sound on.
    const auto type = static_cast<size_t>(record ? record->curCarType : CarType::Sedan);
    if (!carEngineSound.empty()) audioSource->setClip(carEngineSound[std::min(type, carEngineSound.size() - 1)]);
    audioSource->setEnabled(record ? record->isSoundOn : true);
    audioSource->setPitch(minMaxPitch.x);
    timeChangePoint = kNoChange;
    // Brings back the settling that HardResetPitch turns off.
    isNeutralize = true;
    rs::Ref<EnginePrime> self(this);
    Timer::ScheduleFrame([self] {
        // The start is put off through Timer, so the object may be gone or inactive by then.
        if (self && self->gameObject().activeInHierarchy() && self->audioSource) self->audioSource->play();
    });
}

void EnginePrime::update() {
    if (!isNeutralize || timeChangePoint == kNoChange || now() <= timeChangePoint) return;
    // Cleared first, so the settling glide starts once and not again on every frame.
    timeChangePoint = kNoChange;
    changeTween.kill();
    changeTween = pitchTo(neutralPitch, kSettleSeconds, rs::Ease::OutSine);
}

// Starts from the current pitch, so cutting into another glide makes no jump. The caller has to
// store the tween if it wants to stop it later.
rs::Tween EnginePrime::pitchTo(float target, float seconds, rs::Ease ease) {
    rs::Ref<EnginePrime> self(this);
    return engine()
        .system<rs::TweenManager>()
        .fromTo<float>(Pitch(), target, seconds,
                       [self](float p) {
                           if (self) self->SetPitch(p);
                       })
        .setEase(ease)
        .setLink(gameObject());
}

void EnginePrime::PitchUp() {
    // Each call moves the deadline on, so repeated calls keep the pitch up.
    timeChangePoint = static_cast<float>(now()) + kSettleDelaySeconds;
    changeTween.kill();
    changeTween = pitchTo(minMaxPitch.y, kRiseSeconds, rs::Ease::OutSine);
}

void EnginePrime::PitchDown(bool isOffCompletely) {
    // Otherwise a pending settle would lift the pitch again after the fall.
    timeChangePoint = kNoChange;
    changeTween.kill();
    rs::Ref<EnginePrime> self(this);
    changeTween = pitchTo(minMaxPitch.x, kFallSeconds, rs::Ease::Linear).onComplete([self, isOffCompletely] {
        if (self && isOffCompletely && self->audioSource) self->audioSource->stop();
    });
}

void EnginePrime::SetPitch(float value) {
    if (audioSource) audioSource->setPitch(value);
}

void EnginePrime::MaxPitch() {
    const float p = Pitch();
    // Time grows with the distance left, so the glide has the same speed from any pitch. The max
    // avoids a negative time when the pitch is already above the top.
    pitchTo(minMaxPitch.y, std::max(0.0f, (minMaxPitch.y - p) * kGlideSecondsPerPitch), rs::Ease::Linear);
}

void EnginePrime::HardResetPitch() {
    // Keeps update from gliding back to neutral until the next onEnable.
    isNeutralize = false;
    SetPitch(0.0f);
    if (audioSource) audioSource->play();
}
