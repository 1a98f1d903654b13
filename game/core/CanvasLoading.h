#pragma once
#include <memory>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

// The boot scene's loading screen: waits for the save record, loads the managers' scene while the
// bar fills, then switches to the gameplay scene.
class CanvasLoading : public rs::Component {
public:
    static constexpr float kFillRate = 0.194212f;  // bar per second of game time
    static constexpr int kManagersScene = 1;
    static constexpr int kGameplayScene = 2;

    rs::Ref<rs::UiImage> fill;
    std::shared_ptr<rs::Material> mat;
    float i = 0;
    rs::Ref<rs::RectTransform> carRect;
    // The icon's positions at empty and full (content names them "start" and "end").
    rs::Vec2 startPos{0, 0};
    rs::Vec2 endPos{0, 0};

    static void describe(rs::FieldList<CanvasLoading>& f) {
        f.field("fill", &CanvasLoading::fill)
            .field("carRect", &CanvasLoading::carRect)
            .field("start", &CanvasLoading::startPos)
            .field("end", &CanvasLoading::endPos);
    }

    void start() override;
    void update() override;

    enum class Step { WaitRecord, FillBar, WaitAppOpenAds, WaitGameFlow, Done };
    Step step() const { return step_; }

    // Moments are kept as local-clock seconds modulo 2^22, to the quarter second below, so they
    // are exact in a float setting; a first load longer than 48 days would be reported short.
    static float LoadMoment(double localSeconds);
    static double SecondsSince(float storedMoment, double localSecondsNow);
    static double NowLocalSeconds();

private:
    void showProgress();
    Step step_ = Step::WaitRecord;
    std::shared_ptr<rs::AsyncOperation> managersLoad_;
};

// Draws a material's "_Float" as the fill amount of the image it sits on.
class MaterialFloatFill : public rs::Component {
public:
    std::shared_ptr<rs::Material> material;
    void lateUpdate() override;
};
