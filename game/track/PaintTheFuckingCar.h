#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

// The paint station: the car that reaches it stops, and the camera flies to the car's sticker
// view for the paint screen; when the player is done the camera flies back and the run goes on.
class PaintTheFuckingCar : public rs::Component {
public:
    static constexpr float kFlightSeconds = 1.0f;
    static constexpr float kOpenDelay = 1.0f;
    static constexpr float kResumeDelay = 1.12f;

    inline static rs::Ref<PaintTheFuckingCar> cur;

    bool isTriiger = false;
    rs::Vec3 originPos{0, 0, 0};
    rs::Vec3 originRot{0, 0, 0};
    rs::Vec3 triggerCenter{0, 1.2f, 0};
    rs::Vec3 triggerSize{2.6f, 2.4f, 1.0f};
    bool isPainting = false;  // between EnterPaint and ExitPaint

    static void describe(rs::FieldList<PaintTheFuckingCar>& f);

    void awake() override;
    void onDestroy() override;
    void onTriggerEnter(rs::Component& other) override;

    void EnterPaint();
    void ExitPaint();
    void UnPause();

private:
    void OpenPaintScreen();
};
