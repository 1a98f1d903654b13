#pragma once
#include "engine/services/EventLog.h"

namespace rs {

// The device's vibration motor, as a small set of impact kinds.
enum class HapticKind { MediumImpact, HeavyImpact };

// "medium" or "heavy": how a kind is written in the events log.
const char* hapticName(HapticKind kind);

class HapticsService {
public:
    virtual ~HapticsService() = default;
    // Readies the motor; a device may drop impacts asked for before this.
    virtual void prepare() = 0;
    // One impact of the kind.
    virtual void play(HapticKind kind) = 0;
};

// Local haptics: every impact becomes a line {"haptic": "medium"} or {"haptic": "heavy"}.
class LocalHaptics : public HapticsService {
public:
    explicit LocalHaptics(EventLog& log) : log_(log) {}
    void prepare() override { prepared_ = true; }
    void play(HapticKind kind) override;
    bool prepared() const { return prepared_; }

private:
    EventLog& log_;
    bool prepared_ = false;
};

}  // namespace rs
