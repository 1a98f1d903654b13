/*
 * Records each impact as a line in the events log instead of driving a motor.
 */
#include "engine/services/Haptics.h"

namespace rs {

const char* hapticName(HapticKind kind) { return kind == HapticKind::HeavyImpact ? "heavy" : "medium"; }

void LocalHaptics::play(HapticKind kind) { log_.write({{"haptic", hapticName(kind)}}); }

}  // namespace rs
