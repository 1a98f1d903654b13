#pragma once
#include "engine/audio/AudioClip.h"

// Small clips built with the synthesis toolkit; they show its use and serve tests and tools.
namespace rs::clips {

// A short, bright tick for a button.
AudioClip click();
// Two bell partials ringing out over about 0.8 s.
AudioClip chime();
// 0.4 s of low engine rumble that loops without a seam; play it looped and bend its pitch.
AudioClip engineHumLoop();
// Two bars at 120 bpm of melody, bass and hats that loop without a seam.
AudioClip tuneLoop();

}  // namespace rs::clips
