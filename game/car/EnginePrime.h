#pragma once
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

// The engine hum of the player's car on its own source: its pitch rises when the car accelerates,
// falls when it slows and, two seconds after an acceleration, settles to a cruising pitch. The
// source follows the sound switch.
class EnginePrime : public rs::Component {
public:
    inline static rs::Ref<EnginePrime> Cur;

    static constexpr float kRiseSeconds = 0.36f;
    static constexpr float kFallSeconds = 0.76f;
    static constexpr float kSettleDelaySeconds = 2.0f;
    static constexpr float kSettleSeconds = 2.96f;
    // Seconds per unit of pitch of the glide to full pitch.
    static constexpr float kGlideSecondsPerPitch = 4.12f;
    static constexpr float kNoChange = std::numeric_limits<float>::max();

    // Made as a child "EngineSource" when the content names none.
    rs::Ref<rs::AudioSource> audioSource;
    rs::Vec2 minMaxPitch{0.0f, 1.0f};
    float neutralPitch = 0.6f;
    float timeChangePoint = kNoChange;
    rs::Tween changeTween;
    // One clip per car type; made by the game when the content gives none.
    std::vector<std::shared_ptr<const rs::AudioClip>> carEngineSound;
    bool isNeutralize = true;

    static void describe(rs::FieldList<EnginePrime>& f) {
        f.field("audioSource", &EnginePrime::audioSource)
            .field("minMaxPitch", &EnginePrime::minMaxPitch)
            .field("neutralPitch", &EnginePrime::neutralPitch);
    }

    // The hum of each car type: a looped note whose fundamental dominates, lower for the heavy
    // cars and higher for the light ones.
    static std::vector<std::shared_ptr<const rs::AudioClip>> MakeEngineSounds();
    // The note's fundamental at pitch 1 for a car type's clip.
    static float BaseFrequency(int carType);

    void awake() override;
    void onEnable() override;
    void update() override;
    void onDestroy() override;

    void PitchUp();
    void PitchDown(bool isOffCompletely);
    void SetPitch(float value);
    void MaxPitch();
    void HardResetPitch();

    float Pitch() const { return audioSource ? audioSource->pitch() : 0.0f; }

private:
    rs::Tween pitchTo(float target, float seconds, rs::Ease ease);
    double now() const;
};
