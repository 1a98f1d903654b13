#include "game/endings/RaceEngineNote.h"

#include <algorithm>

#include "game/audio/AudioManager.h"

namespace {
// The note at rest and at full revs in first gear; each gear lifts both a little.
constexpr float kIdlePitch = 0.8f;
constexpr float kRevRange = 0.75f;
constexpr float kGearLift = 0.07f;

int gear = 0;
float revs = 0.0f;
float last = 1.0f;

void apply() {
    last = kIdlePitch + static_cast<float>(gear) * kGearLift + std::clamp(revs, 0.0f, 1.0f) * kRevRange;
    if (rs::AudioSource* source = AudioManager::engineAudioSource.get()) source->setPitch(last);
}
}  // namespace

namespace RaceEngineNote {

void HardResetPitch() {
    gear = 0;
    revs = 0.0f;
    apply();
}

void SetPitch(float value) {
    revs = value;
    apply();
}

void PitchUp() {
    ++gear;
    apply();
}

void MaxPitch() {
    revs = 1.0f;
    apply();
}

float LastPitch() { return last; }

}  // namespace RaceEngineNote
