#pragma once

// The race's calls into the engine sound, kept together so the full engine sound can take them
// over: a reset at the start, the note following the needle (0 at rest, 1 at full revs), a step
// up with every gear and the held top note. Until then they play through the audio manager's
// engine source, when one exists.
namespace RaceEngineNote {
void HardResetPitch();
void SetPitch(float value);
void PitchUp();
void MaxPitch();
// The pitch the engine source was last given (for the checks; 1 before the race).
float LastPitch();
}  // namespace RaceEngineNote
