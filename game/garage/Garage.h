#pragma once
#include <memory>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

// A garage on the road. The car that drives in stops, the camera flies to a close-up and one of
// two stations opens: the brush station (scrub the dirt off the body or the windows) or the
// sticker station. When the station ends the camera flies back, the garage shrinks away and the
// run goes on.
class Garage : public rs::Component {
public:
    static constexpr float kShrinkSeconds = 0.28f;
    static constexpr float kFlightSeconds = 1.0f;
    static constexpr float kOpenDelay = 1.112f;
    static constexpr float kResumeDelay = 1.12f;

    inline static rs::Ref<Garage> cur;

    bool isBrush = true;
    bool isGlassCleaning = false;
    bool isTriiger = false;
    bool isBrushing = false;
    rs::Vec3 originPos{0, 0, 0};
    rs::Vec3 originRot{0, 0, 0};
    rs::Vec3 triggerCenter{0, 1.2f, 0};
    rs::Vec3 triggerSize{2.8f, 2.4f, 1.2f};
    // The mask the brush station erases, made at entry.
    std::shared_ptr<rs::RenderTexture> mask;

    static void describe(rs::FieldList<Garage>& f);
    // What a station's camera keeps in view as it flies to the car and back: the car's body.
    static rs::Vec3 CarFocus();

    bool IsGlassCleaning() const { return isGlassCleaning; }

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onTriggerEnter(rs::Component& other) override;

    void Enter();
    void ExitGarage();

private:
    void openStation(int moneyIndex, int adsIndex);
    void resume();
    void shrink();
    bool exited_ = false;
};
